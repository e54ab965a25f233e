#pragma once
// The conversion of a customer's fixed-width file into the details of the batch (or template)
// whose detail screen is open: every record through the field rules of its batch kind, in their
// order; a record whose field fails is not added but listed, with the reason, in the error
// report Temp/Error.txt. All rows go in in one transaction: a file that cannot be read to its
// end, or a database failure, leaves the batch as it was.
//
// Field rules, per kind (grid rows of the layout in brackets):
//   deposit     은행코드[1] 납부자번호[2] 성명[3] 계좌번호[4] 이체금액[5] 자금구분[6] 급여구분 비고[7]
//   withdrawal  as deposit without the salary kind
//   apartment   동[1] 호[2] 입주자명[3] 은행코드[4] 납부자번호 (동+호; templates: [7]) 계좌번호[5]
//               이체금액[6] 자금구분[9] 예금주명[8]
// An amount is its digits (thousands separators and a unit such as 원 are passed over); one with
// a sign or a decimal fraction is refused, as is a text that does not fit its stored field or
// bytes that are not CP949.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "client/batches/CodeNames.h"
#include "client/import/ImportLayouts.h"

class AccountChecks;
class ActivityLog;
class Messages;
class Shell;

namespace batches {
class BatchDetails;
struct BatchKind;
}
namespace db {
class Connection;
}

namespace imports {

// Where the rows go.
struct ConversionTarget {
  const batches::BatchKind* kind = nullptr;
  qint64 headerId = -1;
  QDate headerDate;          // the IcheDate of every new row
  QString caption;           // heads the log lines: the detail screen's caption
  qint64 amountLimit = 0;    // apartments: the largest amount of one detail (0: none)

  static ConversionTarget of(batches::BatchDetails& details);
};

struct ConversionServices {
  db::Connection& connection;
  Messages& messages;
  const ActivityLog& log;
  const AccountChecks& accounts;
  Shell* shell;        // opens the error report when the user asks to see it
  QString tempFolder;  // the program folder's "Temp/"
};

struct ConversionResult {
  bool ok = false;  // false: nothing was added (said through the messages)
  int converted = 0;
  int errors = 0;
  QString errorReport;  // Temp/Error.txt when records failed
};

// The values of one new detail.
struct DetailValues {
  QString bankCode, payer, name, account, fund, remark, dong, ho;
  qint64 amount = 0;
  int salary = 0;
  bool mergedBank = false;  // the file said 21 or 26, now 88
};

// The field rules of one kind over one layout.
class FieldRules {
 public:
  // `salary` 1 급여, 2 비급여, 3 정부지원 (deposits only). Bank and fund-kind codes from `codes`
  // (loaded for the kind).
  FieldRules(const batches::BatchKind& kind, const Layout& layout, int salary, const batches::CodeNames& codes,
             const AccountChecks& accounts, qint64 amountLimit);
  // The row of a record, or empty and the reason it fails.
  QString apply(const QByteArray& record, DetailValues* row) const;

  enum class Take { Dong, Ho, Resident, Bank, Payer, Name, Account, Amount, Fund, Salary, Remark };
  struct Step {
    Take take;
    int row;  // the layout's grid row; -1: not from the file
  };

 private:
  const batches::BatchKind& kind_;
  Layout layout_;
  int salary_;
  const batches::CodeNames& codes_;
  const AccountChecks& accounts_;
  qint64 amountLimit_;
  QList<Step> steps_;
};

// Converts `file` with `layout` into the target; every message, the wait texts, the log lines,
// the error report and its question, the count and the merged-bank message through `services`.
ConversionResult convertFile(const ConversionServices& services, const ConversionTarget& target, const Layout& layout,
                             const QString& file, int salary);

// The amount of an amount field: its digits; nothing when it has none, a sign or a decimal point,
// or more digits than the bank's records carry.
std::optional<qint64> amountOfField(const QString& text);

// The lines of the error report, as written (CP949, CR LF).
QByteArray errorReportBytes(const QList<QByteArray>& records, const QStringList& reasons);

}  // namespace imports
