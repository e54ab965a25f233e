#pragma once
// The display values of received account data, computed from the stored fields (never
// stored): the hyphenated accounts, the net amount and count of a document, the code names of
// its transactions, and the passbook's signed balance and receipt/payment columns.
//
// Where a code is not in its table, the detail screens show the code itself (the notes'
// CodeAName and CodeBName stay empty); the list screen's detail values, which feed the text
// export, stay empty.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "client/db/Sql.h"
#include "client/inquiry/InquiryFamily.h"

class AccountChecks;

namespace inquiry {

// The code tables the inquiry screens look names up in: BankCode and CodeE to CodeK, read once
// when a screen opens. The printed reports read the tables they name the same way.
class CodeBook {
 public:
  db::Status load(db::Connection& connection);
  // Reads the given code tables (each with the fields Id and Name).
  db::Status load(db::Connection& connection, const QStringList& tables);
  // The name of a code; nothing when the table does not hold it.
  std::optional<QString> name(const QString& table, const QString& code) const;
  // As name(); a code of two or more characters that is not found is looked up again as its
  // whole-number value written as text ("05" as "5").
  std::optional<QString> nameWithRetry(const QString& table, const QString& code) const;

 private:
  QHash<QString, QHash<QString, QString>> names_;
};

enum class Place { DetailScreen, ListScreen };
using FieldValue = std::function<QVariant(const QString& field)>;

// A stored value as the screens show it: null as "", money with thousands separators, every
// other value as stored.
QString storedText(const QString& table, const QString& field, const QVariant& value);

// A header's value by name: "bankname", "MBankNo", "Money", "No", or a stored field.
QString headerValue(Family family, const QString& name, const FieldValue& value, const AccountChecks* accounts);

// A detail's value by name (the display values of the family, or a stored field).
QString detailValue(Family family, const QString& name, const FieldValue& value, const CodeBook& codes,
                    const AccountChecks* accounts, Place place);

// True for values shown as amounts (right-aligned): money fields and the passbook's receipt,
// payment and balance.
bool isAmount(Family family, const QString& name);

// The passbook's receipt and payment: Trade_mon is a receipt when Gubun read as a number is 10,
// 15, 21 or 26, or is not a number; otherwise a payment.
bool isReceipt(const QString& gubun);

}  // namespace inquiry
