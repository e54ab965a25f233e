/*
 * Turns what the search dialogs hold into SQL conditions and finds the matching grid row.
 * searchDate parses a typed date, and the two list functions fill the dialogs' choices from
 * UserCode and the kind's fund table. headerCondition and detailCondition build a condition from
 * the criteria, with every typed value as a named parameter. findRow combines that condition with
 * the grid's own, then scans the grid from a start row. reportFound turns a miss into the message
 * that fits a first search or a continued one.
 */
#include "client/batches/BatchSearch.h"

#include <QSet>

#include "client/batches/BatchKind.h"
#include "client/batches/RowSet.h"
#include "common/Messages.h"
#include "common/Texts.h"

namespace batches {

// Hyphens are removed before trimming, so only an eight-digit text can parse. Any other length
// gives an invalid QDate and sets `valid` to false. The caller must read `valid`, because a bad
// text and an empty one both return nullopt.
std::optional<QDate> searchDate(const QString& text, bool* valid) {
  QString t = text;
  t.remove(u'-');
  t = t.trimmed();
  *valid = true;
  if (t.isEmpty()) return std::nullopt;
  const QDate d = t.size() == 8 ? texts::fromCompactDate(t) : QDate();
  if (!d.isValid()) *valid = false;
  return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

QList<CodeItem> headerSearchInstitutions(db::Connection& connection, const BatchKind& kind, db::Status* status) {
  // The leading empty entry stands for "any institution".
  QList<CodeItem> out{{QString(), QString()}};
  // The column name comes from the kind and is part of the SQL text, not a parameter. Institutions
  // with an empty code in that column are left out.
  db::Query q(connection, QStringLiteral("SELECT %1, Name FROM UserCode WHERE %1 <> ''").arg(kind.institutionColumn));
  const db::Status s = q.exec();
  // On a failed query the list keeps only the empty entry, and the caller learns why through
  // `status`.
  if (status) *status = s;
  while (s && q.next()) out.append({q.value(0).toString().trimmed(), q.value(1).toString()});
  return out;
}

QStringList detailSearchFundNames(db::Connection& connection, const BatchKind& kind, db::Status* status) {
  QStringList out{QString()};
  // GROUP BY Name lists a name once, even when several fund codes share it.
  db::Query q(connection, QStringLiteral("SELECT Name FROM %1 GROUP BY Name").arg(kind.fundTable));
  const db::Status s = q.exec();
  if (status) *status = s;
  while (s && q.next()) out << q.value(0).toString();
  return out;
}

// The dates arrive already parsed by the caller, so criteria.from and criteria.to are not read
// here. An invalid QDate adds no bound on that side.
Condition headerCondition(const HeaderCriteria& criteria, const QDate& from, const QDate& to) {
  Condition c;
  QStringList parts;
  if (!criteria.institution.isEmpty()) {
    parts << QStringLiteral("GiganID10 = :s_gigan");
    c.params.push_back({QStringLiteral(":s_gigan"), criteria.institution});
  }
  // "Begins with", compared as text: no pattern characters, no case folding.
  if (!criteria.groupName.isEmpty()) {
    // The parameter's length cuts GroupName to a prefix, which is then compared for equality, so
    // the search matches the text's beginning without LIKE. The one named parameter fills both
    // places.
    parts << QStringLiteral("substr(GroupName, 1, length(:s_group)) = :s_group");
    c.params.push_back({QStringLiteral(":s_group"), criteria.groupName});
  }
  if (from.isValid()) {
    parts << QStringLiteral("IcheDate >= :s_from");
    c.params.push_back({QStringLiteral(":s_from"), from});
  }
  if (to.isValid()) {
    parts << QStringLiteral("IcheDate <= :s_to");
    c.params.push_back({QStringLiteral(":s_to"), to});
  }
  c.sql = parts.join(QStringLiteral(" AND "));
  return c;
}

Condition detailCondition(db::Connection& connection, const BatchKind& kind, const DetailCriteria& criteria) {
  Condition c;
  QStringList parts;
  // Apartments compare the name with Bigo, the registration number with NapbuNo and the account
  // with BankNo, each for equality. The fund name is ignored here.
  if (kind.exactDetailSearch()) {
    const std::pair<const char*, QString> fields[] = {
        {"Bigo", criteria.name}, {"NapbuNo", criteria.resident}, {"BankNo", criteria.account}};
    for (const auto& [field, text] : fields) {
      if (text.isEmpty()) continue;
      // The placeholder is built from the field name, e.g. ":s_Bigo".
      const QString mark = QStringLiteral(":s_") + QString::fromLatin1(field);
      parts << QString::fromLatin1(field) + QStringLiteral(" = ") + mark;
      c.params.push_back({mark, text});
    }
    c.sql = parts.join(QStringLiteral(" AND "));
    return c;
  }
  if (!criteria.fundName.isEmpty()) {
    // The code of the chosen name: the first row with that name.
    db::Query q(connection, QStringLiteral("SELECT NAME, ID FROM %1 WHERE NAME = :name").arg(kind.fundTable));
    q.bind(QStringLiteral(":name"), criteria.fundName);
    QString id;
    // When no row has the name, or the lookup fails, `id` stays empty and is still bound, so the
    // Gubun condition remains in the search.
    if (q.exec() && q.next()) id = q.value(1).toString();
    parts << QStringLiteral("Gubun = :s_fund");
    c.params.push_back({QStringLiteral(":s_fund"), id});
  }
  // "Begins with", compared as text: no pattern characters, no case folding.
  if (!criteria.name.isEmpty()) {
    parts << QStringLiteral("substr(Bigo, 1, length(:s_name)) = :s_name");
    c.params.push_back({QStringLiteral(":s_name"), criteria.name});
  }
  QString account = criteria.account;
  account.remove(u'-');  // accounts are stored without hyphens
  if (!account.isEmpty()) {
    // Prefix match as above, after hyphens are removed from the typed account, e.g. "123-45"
    // searches for BankNo beginning "12345".
    parts << QStringLiteral("substr(BankNo, 1, length(:s_acct)) = :s_acct");
    c.params.push_back({QStringLiteral(":s_acct"), account});
  }
  c.sql = parts.join(QStringLiteral(" AND "));
  return c;
}

int findRow(RowSet& rows, const Condition& condition, int startRow, db::Status* status) {
  // A negative start means the first row. A start past the last row finds nothing without
  // querying.
  if (startRow < 0) startRow = 0;
  if (startRow >= rows.count()) return -1;
  // With no condition every row matches, so the start row itself is the answer.
  if (condition.sql.isEmpty()) return startRow;
  QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(rows.key(), rows.table());
  // The grid's own condition is parenthesised before AND, so an OR inside it cannot swallow the
  // search condition. Both parameter lists go on one query, which is why the search placeholders
  // carry the ":s_" prefix.
  if (!rows.condition().isEmpty()) sql += u'(' + rows.condition() + QStringLiteral(") AND ");
  sql += u'(' + condition.sql + u')';
  db::Query q(rows.connection(), sql);
  q.bind(rows.params()).bind(condition.params);
  const db::Status s = q.exec();
  if (status) *status = s;
  if (!s) return -1;
  QSet<qint64> matches;
  while (q.next()) matches.insert(q.value(0).toLongLong());
  // The query only gives the set of matching keys. Walking the grid's rows from startRow makes the
  // grid's order, not the SQL order, decide which match comes first.
  for (int row = startRow; row < rows.count(); ++row)
    if (matches.contains(rows.id(row))) return row;
  return -1;
}

bool reportFound(Messages& messages, int row, bool fromFirst) {
  if (row >= 0) return true;
  messages.information(fromFirst ? QStringLiteral("조건에 해당하는 자료가 없습니다.")
                                 : QStringLiteral("더이상 조건에 해당하는 자료가 없습니다."));
  return false;
}

}  // namespace batches
