#pragma once
// A row of the consent register (TongRegister) as the register's screen, its exports and the
// command line show it, and the rules every writer of a row follows: the account stored as its
// digits, the payer number in upper case, the display account zero-padded to 14.
//
// The register's grid reads its rows through their SQLite rowid: the table's key is four text
// fields, and the rowid of a row never changes while the screen is open.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "client/db/Sql.h"

class AccountChecks;

namespace consent {

inline constexpr char kRegisterTable[] = "TongRegister";
inline constexpr char kRowKey[] = "rowid";

// The banks of BankCode in code order: the entry panel's list, the check of a row's bank code
// and the bank names of the grid. Read when the screen opens.
class BankNames {
 public:
  struct Bank {
    QString id;
    QString name;
  };
  db::Status load(db::Connection& connection);
  const QList<Bank>& banks() const { return banks_; }
  bool hasBank(const QString& code) const { return index_.contains(code); }
  // Empty for an unknown code.
  QString bankName(const QString& code) const { return hasBank(code) ? banks_[index_.value(code)].name : QString(); }
  // -1 for an unknown code.
  int bankIndex(const QString& code) const { return index_.value(code, -1); }

 private:
  QList<Bank> banks_;
  QHash<QString, int> index_;
};

// The stored fields the register's views read, in this order.
const QStringList& registerFields();

// A register row's key: institution, bank code, account (digits) and payer number.
struct RegisterKey {
  QString institution;
  QString bank;
  QString account;
  QString payer;
};

// The account as stored: every "-" and blank removed.
QString storedAccount(const QString& typed);
// The payer number as stored: trimmed, upper case.
QString storedPayer(const QString& typed);
// DisplayBankno: the stored account zero-padded on the left to 14 characters; a longer account
// keeps its first 14 (the bank's results find the row again under this value).
QString displayAccount(const QString& account);
// The resident number as lists show it to anyone reading over a shoulder: the first six digits,
// "-", the seventh and six '*' ("800101-1******"); shorter numbers keep what they have.
QString maskedResidentNumber(const QString& number);

// Display values of a row: "cStatus" (the status name, "미등록" outside 0-7), "cBankName",
// "MBankNo" (the account with the bank's hyphens), "cResultCD" (the result text), "SendDay" and
// "ReceiveDay" (the dates of Senddate and Receivedate), "RequestDay"; any other name is the
// stored field as text (null as "").
QString registerDisplay(const QString& name, const std::function<QVariant(const QString&)>& value,
                        const BankNames& banks, const AccountChecks& accounts);

// The list export of the register: the headings of row 1 and the display values each row
// writes, in this order.
const QStringList& exportHeadings();
QStringList exportCells(const std::function<QVariant(const QString&)>& value, const BankNames& banks,
                        const AccountChecks& accounts);

}  // namespace consent
