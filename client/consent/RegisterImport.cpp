/*
 * Adds the rows of an import preview grid to TongRegister inside one transaction and writes a
 * report line per row. Each non-blank row is keyed with keyOf and checked for a duplicate with
 * rowExists. It is then validated by checkRow and by the date and branch checks here before the
 * prepared insert runs. A failed transaction start, lookup or commit discards the whole import,
 * while a single refused insert only skips its row. The report is encoded with reportBytes, saved
 * under Temp/ and opened through the shell when one is given.
 */
#include "client/consent/RegisterImport.h"

#include <QDir>
#include <QSaveFile>

#include "client/app/ActivityLog.h"
#include "client/batches/BatchSearch.h"
#include "client/batches/BatchHeaders.h"
#include "client/consent/RegisterChecks.h"
#include "client/consent/RegisterContext.h"
#include "client/db/TDM1.h"
#include "common/Clock.h"
#include "common/Cp949.h"
#include "common/Messages.h"
#include "common/Texts.h"
#include "platform/shell/Shell.h"

namespace consent {
namespace {

struct ReportLine {
  QString text;
  QString note;
};

// The report is for reading: a character the code page cannot hold shows as "□".
QByteArray reportBytes(const QList<ReportLine>& lines) {
  QString all;
  for (const ReportLine& l : lines) all += l.text + l.note + QStringLiteral("\r\n");
  if (std::optional<QByteArray> bytes = cp949::encode(all)) return *bytes;
  QString shown;
  for (qsizetype i = 0; i < all.size(); ++i) {
    // A surrogate pair is tested as one character, so an emoji becomes a single □ instead of two.
    const bool pair = all[i].isHighSurrogate() && i + 1 < all.size();
    const QString ch = pair ? all.mid(i, 2) : QString(all[i]);
    if (pair) ++i;
    shown += cp949::canEncode(ch) ? ch : QStringLiteral("□");
  }
  return cp949::encode(shown).value_or(QByteArray());
}

bool allDigits(const QString& text) {
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

}  // namespace

ImportOutcome importRegisterRows(RegisterContext& context, const QList<QStringList>& grid, const QList<int>& rowNumbers,
                                 const QString& layoutName, const QString& caption, const BankNames& banks,
                                 const QList<InstitutionEntry>& institutions) {
  ImportOutcome out;
  Messages& messages = context.messages;
  db::Connection& c = context.data.connection();
  const QDateTime now = context.clock.now();
  const QString progress = QStringLiteral("자료 변환 중...현재 %1건 처리");
  QList<ReportLine> lines;
  // Starts as success; the loop runs only while it stays so, and rowExists and commit overwrite
  // it.
  db::Status failure;
  {
    db::Transaction tx(c);
    if (!tx.active()) {
      failure = tx.beginStatus();
    } else {
      db::Query insert(c, QStringLiteral("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, Status, NAME, Autoichedate, "
                                         "BanksubCD, RequestDate, CheckJumin, JuminNO, DisplayBankno) VALUES (:gigan, :bank, :no, "
                                         ":payer, 0, :name, :day, :branch, :requested, 1, :jumin, :display)"));
      messages.showWait(progress.arg(0));
      // Starts at 1 because grid row 0 holds the headings.
      for (qsizetype i = 1; i < grid.size() && failure; ++i) {
        const QStringList& cells = grid[i];
        auto cell = [&cells](int k) { return cells.value(k).trimmed(); };
        if (cells.join(QString()).trimmed().isEmpty()) continue;  // a blank line of the sheet
        // Maps the preview columns to RowInput's field order: bank 2, account 3, name 0,
        // institution 1, resident number 5, payer 4.
        const RowInput row{cell(2), cell(3), cell(0), cell(1), cell(5), cell(4)};
        const RegisterKey key = keyOf(row);
        const QString text = QStringLiteral("= 기관:") + key.institution + QStringLiteral(", 은행:") + key.bank +
                             QStringLiteral(", 계좌:") + key.account + QStringLiteral(", 납부자:") + key.payer;
        // For grid row 3 with rowNumbers {5, 6, 7} this is "7"; with an empty list it is "3".
        const QString rowText = QString::number(rowNumbers.value(i - 1, int(i)));
        // Refused rows report their raw cells joined by commas, unlike duplicates and missing
        // resident numbers, which report the key summary.
        auto refused = [&](const QString& reason) {
          lines.append({cells.join(u','), QStringLiteral("-->[") + reason + QStringLiteral("]행:[") + rowText + u']'});
          ++out.skipped;
        };
        // Runs inside the open transaction, so rows inserted earlier in this import count as
        // duplicates.
        if (rowExists(c, key, &failure)) {
          lines.append({text, QStringLiteral("-->[중복]행번호:[") + rowText + u']'});
          ++out.skipped;
          continue;
        }
        // rowExists returned false because its query failed, not because the key is new; the loop
        // ends and nothing is committed.
        if (!failure) break;
        // Tested before checkRow so this case gets its own note with the key summary rather than
        // the cells.
        if (row.residentNumber.isEmpty()) {
          lines.append({text, QStringLiteral("-->[주민번호 누락]행번호:[") + rowText + u']'});
          ++out.skipped;
          continue;
        }
        if (const std::optional<Refusal> refusal = checkRow(row, banks, institutions)) {
          refused(refusal->message);
          continue;
        }
        QDateTime requested = now;
        if (!cell(6).isEmpty()) {
          bool valid = false;
          const std::optional<QDate> date = batches::searchDate(cell(6), &valid);
          if (!date) {
            refused(QStringLiteral("신청일자가 적절하지 않습니다."));
            continue;
          }
          requested = QDateTime(*date, QTime(0, 0));
        }
        // An empty branch passes, since allDigits accepts empty text, and is stored as null below.
        if (!allDigits(cell(8)) || cell(8).size() > 3) {
          refused(QStringLiteral("지점코드는 3자리 이내의 숫자로 입력하세요."));
          continue;
        }
        insert.bind({{QStringLiteral(":gigan"), key.institution},
                     {QStringLiteral(":bank"), key.bank},
                     {QStringLiteral(":no"), key.account},
                     {QStringLiteral(":payer"), key.payer},
                     {QStringLiteral(":name"), row.name},
                     // The payment day is not used: a filled column is stored as 0.
                     {QStringLiteral(":day"), cell(7).isEmpty() ? QVariant() : QVariant(0)},
                     {QStringLiteral(":branch"), cell(8).isEmpty() ? QVariant() : QVariant(cell(8))},
                     {QStringLiteral(":requested"), requested},
                     {QStringLiteral(":jumin"), row.residentNumber},
                     {QStringLiteral(":display"), displayAccount(key.account)}});
        if (const db::Status s = insert.exec(); !s) {
          // A row the store refuses is left out; the rows before and after it still go in.
          context.log.log(s.text(), true);
          // The note is postFailureMessage's text for the status when it gives one, otherwise the
          // store's own message.
          refused(batches::postFailureMessage(s).value_or(s.message));
          continue;
        }
        lines.append({text, QStringLiteral("[신규]행번호:[") + rowText + u']'});
        // The wait message is refreshed at 100, 200, 300 stored rows, not at every row.
        if (++out.appended % 100 == 0) messages.showWait(progress.arg(out.appended));
      }
      // Commits only when every lookup succeeded; its status then decides between the failure
      // branch and the report.
      if (failure) failure = tx.commit();
    }
  }
  messages.closeWait();
  if (!failure) {
    // Nothing was stored: the file can be read again once the cause is removed.
    context.log.log(failure.text(), true);
    messages.error(failure.message);
    // Both counts are returned as zero, whatever the loop had counted, since none of the rows was
    // kept.
    return ImportOutcome{0, 0, QString(), true};
  }

  context.log.log(caption + QStringLiteral(" 자료변환") + QStringLiteral(", Name ") + layoutName +
                  QStringLiteral(", Cnt %1, Error %2").arg(out.appended).arg(out.skipped));
  if (!lines.isEmpty()) {
    const QString folder = context.programFolder + QStringLiteral("Temp/");
    out.reportFile = folder + QStringLiteral("출금동의신청.txt");
    QSaveFile file(out.reportFile);
    // QSaveFile writes to a temporary file and replaces the report only on commit, so a failed
    // write leaves any earlier report in place.
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(reportBytes(lines)) < 0 || !file.commit()) {
      messages.error(QStringLiteral("파일 \"%1\"을 저장할 수 없습니다.").arg(QDir::toNativeSeparators(out.reportFile)));
    } else {
      // The total counts every reported row, stored and skipped; blank sheet lines are not in it.
      messages.information(QStringLiteral("총 %1 건의 자료입니다.\r\r자세한 내역은 파일 \"%2\"를 참조하시기 바랍니다.")
                               .arg(lines.size())
                               .arg(QDir::toNativeSeparators(out.reportFile)));
      if (context.shell) context.shell->openDocument(out.reportFile);
    }
  }
  messages.information(QStringLiteral("%1 건의 자료가 변환되었습니다.").arg(out.appended));
  return out;
}

}  // namespace consent
