/*
 * Checks each payer row of an imported grid against the consent field rules and keeps the cleaned
 * values in place of the cells as read. The constructor pads each row, runs the columns it checks
 * through ConsentFieldCheck and a CP949 test, and sorts the failures into error lines or account
 * notes; canApply depends only on the error lines. consentFieldCheck builds the check from the
 * UserCode and BankCode tables as they stand when it is called. saveLines writes either list to a
 * text file the user chooses.
 */
#include "client/import/ConsentPreview.h"

#include <QDir>
#include <QSaveFile>

#include "client/app/CodeLists.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/db/Sql.h"
#include "common/Choosers.h"
#include "common/Cp949.h"
#include "common/Messages.h"
#include "platform/shell/Shell.h"

namespace imports {
namespace {

constexpr int kInstitutionColumn = 1;
constexpr int kAccountColumn = 3;
constexpr int kCheckedColumns = 10;

// Each UserCode row gives one TOID210 and APID10 pair for CodeLists::institutionsFrom; a failed
// query throws db::DbError out through consentFieldCheck.
QList<UserCodeIds> userCodes(db::Connection& connection) {
  db::Query q(connection, QStringLiteral("SELECT TOID210, APID10 FROM UserCode"));
  q.execOrThrow();
  QList<UserCodeIds> rows;
  while (q.next()) rows << UserCodeIds{q.value(0).toString(), q.value(1).toString()};
  return rows;
}

QStringList bankCodes(db::Connection& connection) {
  db::Query q(connection, QStringLiteral("SELECT Id FROM BankCode"));
  q.execOrThrow();
  QStringList ids;
  while (q.next()) ids << q.value(0).toString();
  return ids;
}

}  // namespace

// Without `accounts` every account passes the validity test, so only the check's own rules can
// fail the account column.
ConsentFieldCheck consentFieldCheck(db::Connection& connection, const AccountChecks* accounts) {
  return ConsentFieldCheck(CodeLists::institutionsFrom(userCodes(connection)), CodeLists::banksFrom(bankCodes(connection)),
                           [accounts](const QString& bank, const QString& account) {
                             return !accounts || accounts->accountValid(bank, account);
                           });
}

ConsentPreview::ConsentPreview(ImportGrid grid, ConsentFieldCheck check, const QDate& today) : grid_(std::move(grid)) {
  for (int r = 0; r < grid_.rows.size(); ++r) {
    // Short rows get empty cells so that every index up to kCheckedColumns exists, and the row is
    // written back at least that wide.
    QStringList& cells = grid_.rows[r];
    while (cells.size() < kCheckedColumns) cells << QString();
    const bool institutionGiven = !cells[kInstitutionColumn].trimmed().isEmpty();
    QStringList failed;
    QString failedAccount;
    // With a blank institution only columns 1 to 4 are checked; column 0 and columns 5 to 9 keep
    // their text as read.
    for (int c = 0; c < kCheckedColumns; ++c) {
      // The institution, bank, account and payer columns always; the others with an institution.
      if (!institutionGiven && (c < 1 || c > 4)) continue;
      const ConsentFieldCheck::Result result = check.check(c, cells[c], today);
      // A text the bank's code page cannot hold would never reach a document whole.
      const bool accepted = result.accepted && cp949::canEncode(result.value);
      // The cleaned value replaces the cell even when it fails, so the messages and the grid show
      // what the check made of it.
      cells[c] = result.value;
      if (accepted) continue;
      // Columns are reported one-based, so the account (index 3) is noted as column 4; it goes
      // only to the account notes and never blocks canApply.
      if (c == kAccountColumn) failedAccount = QString::number(c + 1);
      else failed << QString::number(c + 1);
    }
    // Example: sheet row 12 with first cell "A" and failures in indexes 1 and 5 gives "[12행[A]:
    // 2,6열]", padded to 30 characters, then "= " and the row's cells joined by commas.
    const QString where = QStringLiteral("[%1행[%2]: ").arg(grid_.sheetRows.value(r)).arg(cells[0]);
    if (!failed.isEmpty())
      errors_ << (where + failed.join(u',') + QStringLiteral("열]")).leftJustified(30) + QStringLiteral("= ") + cells.join(u',');
    if (!failedAccount.isEmpty()) accountNotes_ << where + failedAccount + QStringLiteral("열]=") + cells[kAccountColumn];
  }
}

QString ConsentPreview::statusText() const {
  // At most one error line is added per row, so the error count is a count of failing rows.
  return QStringLiteral(" 전체=[%1],오류=[%2]").arg(grid_.rows.size()).arg(errors_.size());
}

bool ConsentPreview::saveLines(const QStringList& lines, Choosers& choosers, Messages& messages, Shell& shell,
                               const QString& folder) {
  const QString path = choosers.saveFile(QStringLiteral("파일로 저장"), folder, QString(), QStringLiteral("txt(*.txt)|*.txt"),
                                         QStringLiteral("txt"));
  // An empty path means the dialog was cancelled, and nothing is shown to the user.
  if (path.isEmpty()) return false;
  // Every line, the last included, ends in CR LF; a character CP949 cannot hold makes encoding
  // fail and is reported like a failed write.
  const std::optional<QByteArray> bytes = cp949::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  // QSaveFile replaces the target only on a successful commit, so a failed write leaves any
  // earlier file as it was.
  QSaveFile file(path);
  if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
    messages.error(QStringLiteral("파일 \"%1\"에 기록할 수 없습니다.").arg(QDir::toNativeSeparators(path)));
    return false;
  }
  shell.openDocument(path);
  return true;
}

QString ConsentPreview::caption() { return QStringLiteral("미리보기"); }

// The list is built once, on first use, and every call returns the same object.
const QStringList& ConsentPreview::notice() {
  static const QStringList lines{
      QStringLiteral("(주의!)"),
      QStringLiteral("납부자번호 안내:"),
      QStringLiteral("- 표현예   : 201동 1009호 => 2011009 (O) , 201-1009 (X) ,  201동100호 (X)"),
      QStringLiteral("★  출금동의 납부자번호와 이체자료에서의 납부자번호가"),
      QStringLiteral("동일해야 이체가 가능합니다"),
      QStringLiteral("- 입력표현: (한글/특수)문자 입력불가, 자릿수 제한(대량출금:13자리, 아파트:8자리)"),
      QStringLiteral("- 고객신청일자 표현예 : 2001-01-09(O), 20010109(X), 2001-1-9(X),2001109(X)"),
  };
  return lines;
}

}  // namespace imports
