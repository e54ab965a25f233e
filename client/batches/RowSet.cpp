/*
 * Implements RowSet. reload reads only the ordered keys of the selection into ids_, and rowOf
 * builds a key-to-row hash on first use. value fetches whole pages of kPageRows rows on demand
 * through one prepared statement, keeping at most kKeptPages pages. setCondition and setOrder
 * change the keys only at the next reload; forget drops a cached page so that its next read comes
 * from the store.
 */
#include "client/batches/RowSet.h"

namespace batches {
namespace {

// At most 64 pages of 128 rows are kept, that is 8,192 rows of fields.
constexpr int kKeptPages = 64;

}  // namespace

RowSet::RowSet(db::Connection& connection, QString table, QString key, QStringList fields)
    : connection_(connection), table_(std::move(table)), key_(std::move(key)), fields_(std::move(fields)) {}

RowSet::~RowSet() = default;

void RowSet::setCondition(const QString& condition, const db::Params& params) {
  condition_ = condition;
  params_ = params;
}

void RowSet::setOrder(const QStringList& fields) { order_ = fields; }

QString RowSet::selectSql(const QString& what) const {
  QString sql = QStringLiteral("SELECT %1 FROM %2").arg(what, table_);
  if (!condition_.isEmpty()) sql += QStringLiteral(" WHERE ") + condition_;
  QStringList order = order_;
  // For example, order {"BankCode"} with key "Id" gives "ORDER BY BankCode, Id", so rows with
  // equal bank codes keep a stable order.
  if (!order.contains(key_, Qt::CaseInsensitive)) order << key_;
  sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
  return sql;
}

db::Status RowSet::reload() {
  // Every cache is emptied first, so a failed reload leaves an empty selection rather than stale
  // pages.
  pages_.clear();
  pageAge_.clear();
  positions_.clear();
  positionsValid_ = false;
  ids_.clear();
  db::Query q(connection_, selectSql(key_));
  q.bind(params_);
  last_ = q.exec();
  if (!last_) return last_;
  while (q.next()) ids_.push_back(q.value(0).toLongLong());
  return last_;
}

void RowSet::forget(qint64 id) {
  const int row = rowOf(id);
  if (row < 0) return;
  // The page is dropped without re-reading it; the next value() on any of its rows reloads the
  // whole page.
  const int index = row / kPageRows;
  pages_.remove(index);
  pageAge_.removeAll(index);
}

int RowSet::rowOf(qint64 id) const {
  // The position hash is built on the first lookup after a reload and then reused until the keys
  // change again.
  if (!positionsValid_) {
    positions_.clear();
    positions_.reserve(static_cast<qsizetype>(ids_.size()));
    for (size_t i = 0; i < ids_.size(); ++i) positions_.insert(ids_[i], static_cast<int>(i));
    positionsValid_ = true;
  }
  return positions_.value(id, -1);
}

int RowSet::fieldIndex(const QString& field) const {
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant RowSet::value(int row, const QString& field) { return value(row, fieldIndex(field)); }

QVariant RowSet::value(int row, int field) {
  if (row < 0 || row >= count() || field < 0 || field >= fields_.size()) return {};
  const std::vector<QVariant>* rows = page(row / kPageRows);
  if (!rows) return {};
  // For example, with 5 fields, row 130 and field 2 lie in page 1 at offset (130 % 128) * 5 + 2 =
  // 12.
  const size_t at = static_cast<size_t>(row % kPageRows) * static_cast<size_t>(fields_.size()) + static_cast<size_t>(field);
  return at < rows->size() ? (*rows)[at] : QVariant();
}

const std::vector<QVariant>* RowSet::page(int pageIndex) {
  if (const auto it = pages_.constFind(pageIndex); it != pages_.constEnd()) return &it.value();
  // The statement always has exactly kPageRows placeholders, so one prepared query serves every
  // page, including a short last one.
  if (!pageQuery_) {
    QStringList marks;
    for (int i = 0; i < kPageRows; ++i) marks << QStringLiteral(":k%1").arg(i);
    pageQuery_ = std::make_unique<db::Query>(
        connection_, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)")
                         .arg(key_, fields_.join(QStringLiteral(", ")), table_, marks.join(QStringLiteral(", "))));
  }
  const int first = pageIndex * kPageRows;
  const int rows = std::min(kPageRows, count() - first);
  // The store may return rows in any order, so each key is mapped back to its slot within the
  // page.
  QHash<qint64, int> slot;
  for (int i = 0; i < kPageRows; ++i) {
    const QString mark = QStringLiteral(":k%1").arg(i);
    if (i < rows) {
      pageQuery_->bind(mark, ids_[static_cast<size_t>(first + i)]);
      slot.insert(ids_[static_cast<size_t>(first + i)], i);
    } else {
      pageQuery_->bind(mark, QVariant());  // NULL matches no key
    }
  }
  last_ = pageQuery_->exec();
  if (!last_) return nullptr;
  const size_t width = static_cast<size_t>(fields_.size());
  // Rows whose key is no longer in the table keep null values in their slots.
  std::vector<QVariant> values(static_cast<size_t>(rows) * width);
  while (pageQuery_->next()) {
    const int at = slot.value(pageQuery_->value(0).toLongLong(), -1);
    if (at < 0) continue;
    for (size_t f = 0; f < width; ++f) values[static_cast<size_t>(at) * width + f] = pageQuery_->value(static_cast<int>(f) + 1);
  }
  pageQuery_->finish();
  // Pages are evicted in the order they were first read; reading a kept page does not make it
  // younger.
  if (pages_.size() >= kKeptPages && !pageAge_.isEmpty()) pages_.remove(pageAge_.takeFirst());
  pageAge_ << pageIndex;
  return &pages_.insert(pageIndex, std::move(values)).value();
}

}  // namespace batches
