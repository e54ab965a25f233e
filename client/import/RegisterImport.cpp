/*
 * Writes the checked rows of a consent import grid into TongRegister and then reports the outcome
 * to the user. importConsentRows runs first, inside a single transaction: one prepared SELECT
 * looks for an existing row with the same four keys, and one prepared INSERT adds the new row.
 * Each row ends up with a note in the returned lines. reportConsentImport then takes that result
 * and writes the activity log line, the CP949 log file and the messages.
 */
#include "client/import/RegisterImport.h"

#include <QDir>
#include <QSaveFile>

#include "client/app/AppContext.h"
#include "client/app/calendar/TextOps.h"
#include "client/db/Sql.h"
#include "client/db/Upgrade.h"
#include "client/import/WorkbookExport.h"
#include "common/Cp949.h"
#include "common/Messages.h"
#include "platform/shell/Shell.h"

namespace imports {
namespace {

// The register screen's caption and the layout the consent import dialog keeps current.
const QString kCaption = QStringLiteral("출금동의 등록/해지");
const QString kLayoutName = QStringLiteral("출금동의");

// Only a yyyy-MM-dd date is accepted. For example, "2008-11-21" becomes "2008-11-21 00:00:00". An
// empty value or "20081121" gets `now` stamped with its time of day.
QString requestDate(const QString& date, const QDateTime& now) {
  const QDate d = QDate::fromString(date.trimmed(), QStringLiteral("yyyy-MM-dd"));
  return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")
                     : now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

// Only joins the path. reportConsentImport creates the folder before writing.
QString consentImportLogFile(const QString& tempFolder) { return QDir(tempFolder).filePath(QStringLiteral("출금동의신청.txt")); }

RegisterImport importConsentRows(db::Connection& connection, const ImportGrid& grid, const QDateTime& now,
                                 Messages& messages) {
  RegisterImport out;
  // The transaction is begun before anything is read. If it cannot begin, the result carries the
  // begin status message and zero counts.
  db::Transaction transaction(connection);
  if (!transaction.active()) return {false, transaction.beginStatus().message, 0, 0, {}};
  // Prepared once and rebound for each row. It matches on the same four values that the insert
  // stores, so trimmed and digit-only forms are compared.
  db::Query duplicate(connection, QStringLiteral("SELECT napbuno FROM TongRegister WHERE Giganid = :Giganid AND bankcd = :bankcd "
                                                 "AND bankno = :bankno AND napbuno = :napbuno"));
  // Status 0, Autoichedate 0 and CheckJumin 1 are fixed for every row. Only the other columns come
  // from the grid.
  db::Query insert(connection,
                   QStringLiteral("INSERT INTO TongRegister (NAME, Giganid, Bankcd, Bankno, DisplayBankno, NapbuNO, JuminNO, Status, "
                                  "RequestDate, Autoichedate, BanksubCD, CheckJumin) VALUES (:name, :giganid, :bankcd, :bankno, "
                                  ":display, :napbuno, :jumin, 0, :requested, 0, :branch, 1)"));
  ConvertingText progress(messages);
  for (int r = 0; r < grid.rows.size(); ++r) {
    const QStringList& cells = grid.rows[r];
    // The number shown in the notes is the sheet row. When sheetRows has no entry, it falls back
    // to the grid position plus one; for example, r = 0 gives "1".
    const QString row = QString::number(grid.sheetRows.value(r, r + 1));
    const QString institution = cells.value(1).trimmed();
    const QString bank = cells.value(2).trimmed();
    // Only the digits are kept, so "123-45" and "12345" are stored and checked for duplicates as
    // the same account.
    const QString account = textops::digitsOnly(cells.value(3));
    const QString payer = cells.value(4).trimmed().toUpper();
    const QString text = QStringLiteral("= 기관:%1, 은행:%2, 계좌:%3, 납부자:%4").arg(institution, bank, account, payer);
    duplicate.bind({{QStringLiteral(":Giganid"), institution},
                    {QStringLiteral(":bankcd"), bank},
                    {QStringLiteral(":bankno"), account},
                    {QStringLiteral(":napbuno"), payer}});
    // A failed duplicate query ends the whole import before commit. The rows already inserted are
    // not kept, and the counts come back as zero.
    if (const db::Status s = duplicate.exec(); !s) {
      messages.closeWait();
      return {false, s.message, 0, 0, {}};
    }
    const bool exists = duplicate.next();
    // Releases the result set so the same query can be bound and run again for the next row.
    duplicate.finish();
    // The duplicate test runs before the resident-number test, so a duplicate row that also lacks
    // a resident number is noted as a duplicate.
    if (exists) {
      out.lines << text + QStringLiteral("-->[중복]행번호:[") + row + u']';
      ++out.refused;
      continue;
    }
    if (cells.value(5).trimmed().isEmpty()) {
      out.lines << text + QStringLiteral("-->[주민번호 누락]행번호:[") + row + u']';
      ++out.refused;
      continue;
    }
    insert.bind({{QStringLiteral(":name"), cells.value(0).trimmed()},
                 {QStringLiteral(":giganid"), institution},
                 {QStringLiteral(":bankcd"), bank},
                 {QStringLiteral(":bankno"), account},
                 {QStringLiteral(":display"), db::displayBankno(account)},
                 {QStringLiteral(":napbuno"), payer},
                 {QStringLiteral(":jumin"), textops::digitsOnly(cells.value(5))},
                 {QStringLiteral(":requested"), requestDate(cells.value(6), now)},
                 {QStringLiteral(":branch"), cells.value(8).trimmed()}});
    // A failed insert refuses only this row and the import goes on. Its note is the raw cells
    // joined with commas, not the formatted text.
    if (!insert.exec()) {
      out.lines << cells.join(u',') + QStringLiteral("행:[") + row + u']';
      ++out.refused;
      continue;
    }
    out.lines << text + QStringLiteral("[신규]행번호:[") + row + u']';
    // Passes the number appended before this row. ConvertingText shows counts 0 to 99, and after
    // that only every hundredth.
    progress.show(out.appended);
    ++out.appended;
  }
  // The wait text is closed before committing, so a commit failure is reported without it still
  // showing.
  messages.closeWait();
  // If the commit fails, every note and count is dropped and only the failure message is returned.
  if (const db::Status s = transaction.commit(); !s) return {false, s.message, 0, 0, {}};
  return out;
}

// On failure, logs with the error flag and shows the message, returns 0, and writes no log file
// and no count message.
int reportConsentImport(AppContext& context, const RegisterImport& result) {
  if (!result.ok) {
    context.log.log(kCaption + QStringLiteral(" 자료변환 ") + result.message, true);
    context.messages.error(result.message);
    return 0;
  }
  context.log.log(kCaption + QStringLiteral(" 자료변환") + QStringLiteral(", Name ") + kLayoutName +
                  QStringLiteral(", Cnt %1, Error %2").arg(result.appended).arg(result.refused));
  // The lines are empty only when no row was processed, so an empty grid produces no file.
  if (!result.lines.isEmpty()) {
    QDir().mkpath(context.folders.temp);
    const QString file = consentImportLogFile(context.folders.temp);
    // The lines are joined with CR LF and a final CR LF is added. Text that CP949 cannot encode
    // gives no bytes, which leads to the write error below.
    const std::optional<QByteArray> bytes = cp949::encode(result.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier log file
    // as it was.
    QSaveFile out(file);
    if (bytes && out.open(QIODevice::WriteOnly) && out.write(*bytes) == bytes->size() && out.commit()) {
      context.messages.information(QStringLiteral("총 %1 건의 자료입니다.\r\r자세한 내역은 파일 \"%2\"를 참조하시기 바랍니다.")
                                       .arg(result.lines.size())
                                       .arg(QDir::toNativeSeparators(file)));
      context.shell.openDocument(file);
    } else {
      context.messages.error(QStringLiteral("파일 \"%1\"에 기록할 수 없습니다.").arg(QDir::toNativeSeparators(file)));
    }
  }
  // Shown whether or not the log file was written.
  context.messages.information(QStringLiteral("%1 건의 자료가 변환되었습니다.").arg(result.appended));
  return result.appended;
}

}  // namespace imports
