/*
 * Fills CodeNames from four code tables, each read in Id order by one helper that refills a name
 * map and, when given one, a list. Banks are read first and cut down to the kind's range when it
 * has one; that cut list becomes the offered set, while the bank name map keeps every bank. A
 * failing read returns its status at once, so the tables after it are not read again.
 */
#include "client/batches/CodeNames.h"

#include "client/batches/BatchKind.h"

namespace batches {
namespace {

db::Status read(db::Connection& connection, const QString& table, QList<CodeItem>* list, QHash<QString, QString>& names) {
  db::Query q(connection, QStringLiteral("SELECT Id, Name FROM %1 ORDER BY Id").arg(table));
  if (db::Status s = q.exec(); !s) return s;
  names.clear();
  if (list) list->clear();
  while (q.next()) {
    const QString id = q.value(0).toString();
    const QString name = q.value(1).toString();
    names.insert(id, name);
    if (list) list->append({id, name});
  }
  return db::Status::success();
}

}  // namespace

db::Status CodeNames::load(db::Connection& connection, const BatchKind& kind) {
  if (db::Status s = read(connection, QStringLiteral("BankCode"), &banks_, bankNames_); !s) return s;
  // Only the list is filtered, so bankName() still answers for a code outside the range while
  // hasBank() refuses it.
  if (kind.hasBankRange())
    banks_.removeIf([&kind](const CodeItem& b) { return !kind.acceptsBank(b.id); });
  offered_.clear();
  for (const CodeItem& b : banks_) offered_.insert(b.id);
  if (db::Status s = read(connection, kind.fundTable, &funds_, fundNames_); !s) return s;
  if (db::Status s = read(connection, QStringLiteral("CodeP"), nullptr, resultNames_); !s) return s;
  return read(connection, QStringLiteral("CodeS"), nullptr, flagNames_);
}

// A linear scan in list order; the first equal id wins.
int CodeNames::indexIn(const QList<CodeItem>& list, const QString& code) {
  for (int i = 0; i < list.size(); ++i)
    if (list[i].id == code) return i;
  return -1;
}

}  // namespace batches
