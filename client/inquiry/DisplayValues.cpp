/*
 * Turns stored received-data values into display text. CodeBook reads the Id/Name pairs of code
 * tables into memory and answers name lookups. headerValue and detailValue take a field accessor;
 * for the names they compute, they combine stored fields, code names and account formatting, and
 * they fall back to storedText for every other name. Money fields come from the schema, and summed
 * or negated amounts use 128-bit arithmetic with their own digit formatting.
 */
#include "client/inquiry/DisplayValues.h"

#include <QSet>

#include "client/app/calendar/AccountChecks.h"
#include "client/db/Schema.h"
#include "common/Texts.h"

namespace inquiry {
namespace {

// "table.field" of every money field of the received-data tables, lower case.
const QSet<QString>& moneyFields() {
  // Built once, on the first call, from the schema's blank table definitions. Keys are
  // lower-cased, so lookups ignore the case of table and field names.
  static const QSet<QString> fields = [] {
    QSet<QString> out;
    for (const db::TableDef& t : db::blankTables())
      for (const db::FieldDef& f : t.fields)
        if (f.type == db::FieldType::Money) out.insert((t.name + u'.' + f.name).toLower());
    return out;
  }();
  return fields;
}

// Null becomes an empty string or 0, so a missing field neither fails nor changes a sum.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
qint64 number(const QVariant& v) { return v.isNull() ? 0 : v.toLongLong(); }

// Sums and negations of stored amounts are worked out on 128 bits: a damaged or crafted row
// with amounts near the 64-bit limits shows its true total rather than a wrapped one.
using Wide = __int128;

QString wideText(Wide value, bool grouped) {
  const bool negative = value < 0;
  // The magnitude is taken in unsigned arithmetic, so even the most negative 128-bit value
  // converts without overflow.
  unsigned __int128 rest = negative ? -static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
  QString digits;
  do {
    digits.prepend(QChar(u'0' + static_cast<int>(rest % 10)));
    rest /= 10;
  } while (rest > 0);
  // Separators are inserted every three digits from the right: for 1234567, a comma goes at 4 and
  // then at 1, giving 1,234,567.
  if (grouped)
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, u',');
  return negative ? u'-' + digits : digits;
}

QString account(const AccountChecks* accounts, const QString& bank, const QString& stored) {
  return accounts ? accounts->accountDisplay(bank, stored) : stored;
}

// A received account: hyphenated for bank "11" when it has 11 characters, else for "12".
QString receivedAccount(const AccountChecks* accounts, const QString& stored) {
  return account(accounts, stored.size() == 11 ? QStringLiteral("11") : QStringLiteral("12"), stored);
}

}  // namespace

db::Status CodeBook::load(db::Connection& connection) {
  return load(connection, {QStringLiteral("BankCode"), QStringLiteral("CodeE"), QStringLiteral("CodeF"), QStringLiteral("CodeG"),
                           QStringLiteral("CodeH"), QStringLiteral("CodeI"), QStringLiteral("CodeJ"), QStringLiteral("CodeK")});
}

db::Status CodeBook::load(db::Connection& connection, const QStringList& tables) {
  // Clearing first makes a load replace every table. If a query fails midway, the tables read
  // before it stay and the rest are absent, so name() finds nothing in them.
  names_.clear();
  for (const QString& table : tables) {
    db::Query q(connection, QStringLiteral("SELECT Id, Name FROM %1").arg(table));
    if (const db::Status s = q.exec(); !s) return s;
    // When an Id repeats, the Name of the later row is kept, because insert replaces.
    QHash<QString, QString>& names = names_[table];
    while (q.next()) names.insert(q.value(0).toString(), q.value(1).toString());
  }
  return db::Status::success();
}

std::optional<QString> CodeBook::name(const QString& table, const QString& code) const {
  const auto t = names_.constFind(table);
  if (t == names_.constEnd()) return std::nullopt;
  const auto n = t->constFind(code);
  if (n == t->constEnd()) return std::nullopt;
  return *n;
}

std::optional<QString> CodeBook::nameWithRetry(const QString& table, const QString& code) const {
  if (std::optional<QString> n = name(table, code)) return n;
  // Single-character codes are not retried. A longer code is trimmed and read as a number, so
  // "007" is tried again as "7"; a code that is not a number gives nothing.
  if (code.size() < 2) return std::nullopt;
  bool ok = false;
  const qint64 whole = code.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return name(table, QString::number(whole));
}

QString storedText(const QString& table, const QString& field, const QVariant& value) {
  if (value.isNull()) return {};
  // A money value is read through toLongLong and formatted by texts::money. The lower-cased
  // table.field key matches the set's keys.
  if (moneyFields().contains((table + u'.' + field).toLower())) return texts::money(value.toLongLong());
  return value.toString();
}

bool isAmount(Family family, const QString& name) {
  // The passbook's computed receipt, payment and balance columns count as amounts even though none
  // of them is a stored money field.
  if (family == Family::Passbook &&
      (name == QLatin1String("Ipgum") || name == QLatin1String("Jigup") || name == QLatin1String("Janeck")))
    return true;
  const FamilyDescription& d = description(family);
  return moneyFields().contains((d.detailTable + u'.' + name).toLower()) ||
         moneyFields().contains((d.headerTable + u'.' + name).toLower());
}

bool isReceipt(const QString& gubun) {
  bool ok = false;
  const int n = gubun.trimmed().toInt(&ok);
  // For example, " 15 " trims to 15 and is a receipt, while 11 is a payment.
  return !ok || n == 10 || n == 15 || n == 21 || n == 26;
}

QString headerValue(Family family, const QString& name, const FieldValue& value, const AccountChecks* accounts) {
  const bool passbook = family == Family::Passbook;
  if (name == QLatin1String("bankname")) return QStringLiteral("가온");
  // Passbook headers show no main account. The other families format Bank_no as an account of bank
  // 11.
  if (name == QLatin1String("MBankNo"))
    return passbook ? QString() : account(accounts, QStringLiteral("11"), text(value(QStringLiteral("Bank_no"))));
  // Adds and subtracts the named fields in 128 bits, so large stored values cannot wrap.
  auto sum = [&](std::initializer_list<const char*> plus, std::initializer_list<const char*> minus) {
    Wide total = 0;
    for (const char* f : plus) total += number(value(QString::fromLatin1(f)));
    for (const char* f : minus) total -= number(value(QString::fromLatin1(f)));
    return total;
  };
  if (name == QLatin1String("Money")) {
    // The passbook net is its four receipt-side amounts minus its four payment-side ones. The CMS
    // net is normal receipts plus cancelled payments, minus cancelled receipts and normal
    // payments.
    const Wide net = passbook ? sum({"Day_ip_mon", "Kis_Ip_mon", "Dang_mo_mon", "Kis_jino_mon"},
                                      {"Day_mo_mon", "Kis_no_mon", "Dang_ji_mon", "Kis_ji_mon"})
                                : sum({"Tot_ok_in_pay", "Tot_no_out_pay"}, {"Tot_no_in_pay", "Tot_ok_out_pay"});
    return wideText(net, true);
  }
  // Only the passbook has a count: all eight counts summed and shown without separators. The CMS
  // families leave it empty.
  if (name == QLatin1String("No"))
    return passbook ? wideText(sum({"Day_ip_no", "Kis_ip_no", "Dang_mo_no", "Kis_jino_no", "Day_mo_no", "Kis_no_no",
                                     "Dang_ji_no", "Kis_ji_no"},
                                    {}),
                                false)
                    : QString();
  return storedText(description(family).headerTable, name, value(name));
}

QString detailValue(Family family, const QString& name, const FieldValue& value, const CodeBook& codes,
                    const AccountChecks* accounts, Place place) {
  const bool detailScreen = place == Place::DetailScreen;
  // The name of the code in `field`; a missing one as the place wants it.
  auto codeName = [&](const char* table, const char* field, bool retry = false, bool rawWhenMissing = true) {
    const QString code = text(value(QString::fromLatin1(field)));
    const QString t = QString::fromLatin1(table);
    const std::optional<QString> n = retry ? codes.nameWithRetry(t, code) : codes.name(t, code);
    if (n) return *n;
    return detailScreen && rawWhenMissing ? code : QString();
  };
  auto money = [&](const char* field) { return texts::money(number(value(QString::fromLatin1(field)))); };

  switch (family) {
    case Family::Collections:
      if (name == QLatin1String("MBankNo")) return receivedAccount(accounts, text(value(QStringLiteral("Bank_no"))));
      if (name == QLatin1String("TradeName")) return codeName("CodeE", "Trade_id");
      if (name == QLatin1String("CancelName")) return codeName("CodeF", "Cancel_id");
      break;
    case Family::Notes:
      // The notes' transaction and cancel kinds are retried as whole numbers and stay empty when
      // not found, even on the detail screen.
      if (name == QLatin1String("CodeAName")) return codeName("CodeG", "CodeA", true, false);
      if (name == QLatin1String("CodeBName")) return codeName("CodeH", "CodeB", true, false);
      if (name == QLatin1String("Note_Out_BankName")) return codeName("BankCode", "Note_out_bank");
      // The other-bank cheque kinds of the three cheque columns.
      if (name == QLatin1String("TBankName1")) return codeName("CodeI", "Tbank_id1");
      if (name == QLatin1String("TBankName2")) return codeName("CodeI", "Tbank_id2");
      if (name == QLatin1String("TBankName3")) return codeName("CodeI", "Tbank_id3");
      break;
    case Family::Passbook:
      if (name == QLatin1String("MBankNo")) {
        const QString stored = text(value(QStringLiteral("Bank_no")));
        // The detail screen picks the bank from the account's length, while the list screen
        // formats the account with the row's own paying-bank code.
        return detailScreen ? receivedAccount(accounts, stored)
                            : account(accounts, text(value(QStringLiteral("Ji_Bank_id"))), stored);
      }
      if (name == QLatin1String("gubunname")) return codeName("CodeJ", "Gubun");
      if (name == QLatin1String("MagamName")) return codeName("CodeK", "Magam", true);
      if (name == QLatin1String("BankName")) return codeName("BankCode", "Ji_Bank_id");
      if (name == QLatin1String("Ta_Name1")) return codeName("CodeI", "Ta_id1");
      if (name == QLatin1String("Ta_Name2")) return codeName("CodeI", "Ta_id2");
      if (name == QLatin1String("Janeck")) {
        const Wide balance = number(value(QStringLiteral("Af_Jan")));
        // The balance is negated when its sign field is "-". Widening first keeps even the
        // negation of the smallest 64-bit value exact.
        return wideText(text(value(QStringLiteral("Af_Jan_bu"))) == QLatin1String("-") ? -balance : balance, true);
      }
      if (name == QLatin1String("Ipgum") || name == QLatin1String("Jigup")) {
        const bool receipt = isReceipt(text(value(QStringLiteral("Gubun"))));
        // Ipgum gets Trade_mon for a receipt and Jigup gets it for a payment, and the other column
        // stays empty, so each row fills exactly one of them.
        return receipt == (name == QLatin1String("Ipgum")) ? money("Trade_mon") : QString();
      }
      break;
  }
  // Any name not handled above falls back to the stored detail field, as does any name in a
  // handled family that matched no case.
  return storedText(description(family).detailTable, name, value(name));
}

}  // namespace inquiry
