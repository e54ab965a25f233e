#pragma once
// The civil-servant payroll conversion: the payroll file (a header, then records of exactly 80
// bytes without line breaks) becomes a text file of 78-character lines, CR LF, that a deposit
// import layout reads. The target is replaced whole at the end, or left as it was.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Messages;

namespace db {
class Connection;
}

namespace imports {

inline constexpr int kPayrollRecordLength = 80;
inline constexpr int kPayrollLineLength = 78;

struct PayrollFile {
  int headerLength = 0;
  QByteArray institution;        // header bytes 3 to 36 without blanks
  QList<QByteArray> dataRecords;  // the "22" records, in file order
};

// The file's bytes as a payroll file; nothing when its header is not recognised or a record is
// neither a data record nor a closing record.
std::optional<PayrollFile> parsePayroll(const QByteArray& bytes);

// The target line of one data record (78 bytes, without the line break).
QByteArray payrollLine(const QByteArray& record, const QByteArray& fundCode, const QByteArray& institution);

// The bank code after the rule by account length: a code from 10 to 15 becomes "11" for an
// account of 11 characters, "10" for 12 and "12" for 14; every other code stays.
QByteArray payrollBankCode(const QByteArray& bank, const QByteArray& account);

// The entries of the fund-kind choice: "[" + Id + "] " + Name of every CodeV row in Id order.
// db::DbError when the table cannot be read.
QStringList fundKindEntries(db::Connection& connection);
// The code of an entry: the two characters after its "[".
QString fundKindCode(const QString& entry);

// The fund-kind choice: `choose` shows the entries (the first preselected) and answers the
// chosen index, or nothing when cancelled. Without any CodeV row the choice is not offered and
// "대량입금 자금구분 코드가 등록되어 있지 않습니다." is shown. An empty code when nothing was
// chosen.
QString chooseFundKind(db::Connection& connection, Messages& messages,
                       const std::function<std::optional<int>(const QStringList& entries)>& choose);

// Converts `source` into `target`; `fundKind` is asked after the source was read and checked
// (an empty code ends the conversion without a further message). Every failure is said through
// `messages`; true when the target was written.
bool convertPayroll(const QString& source, const QString& target, Messages& messages,
                    const std::function<QString()>& fundKind);

// The layout dialogs convert a payroll file first when the chosen file is named FJIRO.DAT, in
// any letter case.
bool isPayrollFileName(const QString& path);

}  // namespace imports
