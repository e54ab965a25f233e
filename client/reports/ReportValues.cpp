/*
 * Turns the raw field values of a report row into printed text, one rule per Value. load() must
 * run first: it fills the code book and an institution map from the database. After that, text()
 * only reads the row through the FieldValue callback and looks up cached names. The rule decides
 * whether a field prints as stored, as money, as a looked-up name or reshaped. The free functions
 * hold the rules that need no look-up.
 */
#include "client/reports/ReportValues.h"

#include "client/app/calendar/AccountChecks.h"
#include "client/batches/BatchTables.h"
#include "common/Texts.h"

namespace reports {
namespace {

// In plain and moneyText a null field prints as an empty string, and number counts it as 0.
QString plain(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
qint64 number(const QVariant& v) { return v.isNull() ? 0 : v.toLongLong(); }
QString moneyText(const QVariant& v) { return v.isNull() ? QString() : texts::money(v.toLongLong()); }

}  // namespace

db::Status ReportValues::load(db::Connection& connection, const ReportDescription& description) {
  // The code tables load first, and any failure is returned at once, before institutions_ is
  // cleared.
  if (const db::Status s = codes_.load(connection, description.codeTables()); !s) return s;
  institutions_.clear();
  for (const QString& column : description.institutionColumns) {
    // The column name is spliced into the SQL text rather than bound, so each entry of
    // institutionColumns must name a column of UserCode.
    db::Query q(connection, QStringLiteral("SELECT %1, Name FROM UserCode ORDER BY Rec").arg(column));
    if (const db::Status s = q.exec(); !s) return s;
    while (q.next()) {
      const QString code = plain(q.value(0)).trimmed();
      // Codes are trimmed and blank ones are skipped. A code met again keeps the first name read,
      // in Rec order within a column and in the listed order of columns.
      if (!code.isEmpty() && !institutions_.contains(code)) institutions_.insert(code, plain(q.value(1)));
    }
  }
  return db::Status::success();
}

QString ReportValues::institution(const QString& code) const {
  const QString c = code.trimmed();
  const auto it = institutions_.constFind(c);
  // For example, code " 07 " with name N gives "[07] N". An unknown code still prints as "[07]",
  // so the stored code stays visible.
  return it == institutions_.constEnd() ? u'[' + c + u']' : u'[' + c + QStringLiteral("] ") + *it;
}

QString ReportValues::codeName(const QString& table, const QString& code, bool retry) const {
  const std::optional<QString> name = retry ? codes_.nameWithRetry(table, code) : codes_.name(table, code);
  // A code missing from its table prints as the code itself.
  return name ? *name : code;
}

QString ReportValues::account(const QString& bank, const QString& stored) const {
  // An empty stored account stays empty even with accounts_ set. Without accounts_, the stored
  // text prints unchanged.
  if (stored.isEmpty()) return {};
  return accounts_ ? accounts_->accountDisplay(bank, stored) : stored;
}

QString residentNumber(const QString& stored) {
  // Only a 13-character value with no hyphen is split 6 + 7, so 1234561234567 becomes
  // 123456-1234567. Anything else prints as stored.
  if (stored.size() == 13 && !stored.contains(u'-')) return stored.left(6) + u'-' + stored.right(7);
  return stored;
}

// The date 1990-01-01 prints blank, and every other value prints as stored.
QString passbookDate(const QString& stored) { return stored == QLatin1String("1990-01-01") ? QString() : stored; }

QString passbookBalance(qint64 balance, const QString& sign) {
  const QString amount = texts::money(balance);
  // A sign of exactly "-" puts "(-)" and two spaces before the formatted amount. Any other sign
  // leaves the amount bare.
  return sign == QLatin1String("-") ? QStringLiteral("(-)  ") + amount : amount;
}

QString ReportValues::text(const Value& value, const FieldValue& row) const {
  // An empty Value prints nothing without reading the row.
  if (value.isEmpty()) return {};
  const QVariant v = row(value.field);
  switch (value.rule) {
    case Rule::Stored: return plain(v);
    case Rule::Count: return v.isNull() ? QString() : texts::money(v.toLongLong());
    case Rule::Money: return moneyText(v);
    case Rule::Institution: return institution(plain(v));
    case Rule::BankName: return codeName(QStringLiteral("BankCode"), plain(v), false);
    // The bank for the account comes from the same row's BankCode field.
    case Rule::BatchAccount: return account(plain(row(QStringLiteral("BankCode"))), plain(v));
    case Rule::ReceivedAccount: {
      const QString stored = plain(v);
      // The stored account's length picks the bank code passed to account(): 11 characters gives
      // "11", and any other length gives "12".
      return account(stored.size() == 11 ? QStringLiteral("11") : QStringLiteral("12"), stored);
    }
    case Rule::CodeName: return codeName(value.table, plain(v), false);
    case Rule::CodeNameRetry: return codeName(value.table, plain(v), true);
    // A state equal to batches::kNoDetails prints blank. Null and every other state go to
    // batches::stateName.
    case Rule::StateName: return !v.isNull() && v.toInt() == batches::kNoDetails ? QString() : batches::stateName(v);
    case Rule::ResultName: {
      // Results of the short format fill only the two-character code.
      QString code = plain(row(QStringLiteral("ResultID4"))).trimmed();
      // ResultID is used only when ResultID4 is blank, and when both are blank nothing prints.
      if (code.isEmpty()) code = plain(row(QStringLiteral("ResultID"))).trimmed();
      return code.isEmpty() ? QString() : codeName(QStringLiteral("CodeP"), code, false);
    }
    case Rule::ResidentNumber: return residentNumber(plain(v));
    case Rule::PassbookDate: return passbookDate(plain(v));
    // A null balance prints blank rather than 0, and the sign is read from the row's Af_Jan_bu
    // field.
    case Rule::PassbookBalance: return v.isNull() ? QString() : passbookBalance(number(v), plain(row(QStringLiteral("Af_Jan_bu"))));
    case Rule::Receipt:
    case Rule::Payment: {
      // Receipt and Payment read the same value: the row's Gubun decides which of the two prints
      // the amount, and the other prints blank.
      const bool receipt = inquiry::isReceipt(plain(row(QStringLiteral("Gubun"))));
      return receipt == (value.rule == Rule::Receipt) ? moneyText(v) : QString();
    }
  }
  // Reached only for a rule value that none of the cases above handles.
  return plain(v);
}

}  // namespace reports
