#pragma once
// The rows of a grid over a selection of one table, read lazily: the selection's keys are read
// in order at once (one integer per row), the fields only for the pages the grid shows, a page
// of 128 rows through one prepared statement. A batch of 100,000 details opens in a fraction
// of a second and scrolls without reading more than what is on screen.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "client/db/Sql.h"

namespace batches {

class RowSet {
 public:
  // `key`: the table's integer key; `fields`: the fields the rows are read with.
  RowSet(db::Connection& connection, QString table, QString key, QStringList fields);
  ~RowSet();
  RowSet(const RowSet&) = delete;
  RowSet& operator=(const RowSet&) = delete;

  // The selection: a condition over the table's fields with its parameters (every user value
  // a parameter), and the order (the key is appended so that the order is total).
  void setCondition(const QString& condition, const db::Params& params);
  void setOrder(const QStringList& fields);
  const QString& condition() const { return condition_; }
  const db::Params& params() const { return params_; }
  const QString& table() const { return table_; }
  const QString& key() const { return key_; }
  db::Connection& connection() const { return connection_; }
  // SELECT of `what` over the selection in its order (for exports and searches).
  QString selectSql(const QString& what) const;

  // Reads the keys of the selection again and forgets every page read.
  db::Status reload();
  // Forgets the page of one row (after it was changed).
  void forget(qint64 id);

  int count() const { return static_cast<int>(ids_.size()); }
  qint64 id(int row) const { return row >= 0 && row < count() ? ids_[static_cast<size_t>(row)] : -1; }
  // The row of a key, -1 when it is not selected.
  int rowOf(qint64 id) const;

  // A field of a row (one of the fields given at construction); null when the row cannot be
  // read.
  QVariant value(int row, int field);
  QVariant value(int row, const QString& field);
  int fieldIndex(const QString& field) const;
  // The failure of the last read, if any.
  const db::Status& lastStatus() const { return last_; }

  static constexpr int kPageRows = 128;

 private:
  const std::vector<QVariant>* page(int pageIndex);

  db::Connection& connection_;
  QString table_;
  QString key_;
  QStringList fields_;
  QString condition_;
  db::Params params_;
  QStringList order_;
  std::vector<qint64> ids_;
  mutable QHash<qint64, int> positions_;
  mutable bool positionsValid_ = false;
  // Page index -> the rows' fields, row by row (fields_.size() values per row).
  QHash<int, std::vector<QVariant>> pages_;
  QList<int> pageAge_;  // oldest first
  std::unique_ptr<db::Query> pageQuery_;
  db::Status last_;
};

}  // namespace batches
