/*
 * Presents one table on a shared Connection as a cached cursor. open reads the field list and key
 * order, and ensureLoaded reads every matching row, rowid plus all fields, into memory. Navigation
 * moves a current-row index within that cache. Filter and order changes only mark the cache stale;
 * the next access reloads it and tries to stay on the same rowid. Writes go through insert or
 * edit, setValue and post, which writes only changed fields and patches the cache in place; remove
 * deletes by rowid the same way.
 */
#include "client/db/Table.h"

#include <QSqlQuery>

#include "client/db/Schema.h"
#include "common/Texts.h"

namespace db {

Table::Table(Connection& connection, QString name) : connection_(connection), name_(std::move(name)) {}

// close() first resets cache and cursor; after open no rows are read until the first access.
Status Table::open() {
  close();
  if (!connection_.isOpen())
    return last_ = Status::failure(QStringLiteral("데이터베이스가 열려 있지 않습니다 (%1).").arg(connection_.role()));
  if (!connection_.hasTable(name_)) return last_ = Status::failure(QStringLiteral("테이블이 없습니다: %1").arg(name_));
  fields_ = connection_.fieldNames(name_);
  columns_.clear();
  // Keys are lower case so column() can look fields up without regard to case.
  for (int i = 0; i < fields_.size(); ++i) columns_.insert(fields_[i].toLower(), i);
  // The primary key's fields give the table's natural order; tables without one follow rowid.
  primaryOrder_.clear();
  // pk numbers key fields in key order: for PRIMARY KEY (A, B), A is 1, B is 2, and other fields
  // are 0.
  Query pk(connection_, QStringLiteral("SELECT name FROM pragma_table_info(:t) WHERE pk > 0 ORDER BY pk"));
  pk.bind(QStringLiteral(":t"), name_);
  if (const Status s = pk.exec(); !s) return last_ = s;
  while (pk.next()) primaryOrder_ << pk.value(0).toString();
  if (primaryOrder_.isEmpty()) primaryOrder_ << QStringLiteral("rowid");
  open_ = true;
  return last_ = Status::success();
}

// Field list, filter and order survive; only the cache, the cursor and any pending edit are
// dropped.
void Table::close() {
  open_ = false;
  loaded_ = false;
  rowIds_.clear();
  rows_.clear();
  positions_.clear();
  current_ = -1;
  mode_ = Mode::Browse;
  pending_.clear();
}

int Table::column(const QString& field) const { return columns_.value(field.toLower(), -1); }

void Table::setFilter(const QString& condition, const Params& params) {
  filter_ = condition.trimmed();
  // Params are dropped with an empty condition because no placeholders remain, and binding a name
  // the statement lacks makes Query::exec fail.
  filterParams_ = filter_.isEmpty() ? Params{} : params;
  loaded_ = false;
}

// Every name is checked before anything changes, so one unknown field leaves the old order in
// place.
Status Table::setOrder(const QStringList& fields) {
  for (const QString& f : fields)
    if (!hasField(f)) return last_ = Status::failure(QStringLiteral("%1 테이블에 없는 필드입니다: %2").arg(name_, f));
  order_ = fields;
  loaded_ = false;
  return last_ = Status::success();
}

// An empty name returns to the primary-key order; otherwise the schema definitions are asked
// before the database itself.
Status Table::setIndex(const QString& indexName) {
  if (indexName.trimmed().isEmpty()) return setOrder({});
  QStringList fields = indexFields(name_, indexName);
  if (fields.isEmpty()) {
    // An index made outside the schema definitions: ask the store.
    Query q(connection_, QStringLiteral("SELECT ii.name FROM pragma_index_list(:t) il, pragma_index_info(il.name) ii "
                                        "WHERE il.name = :i COLLATE NOCASE ORDER BY ii.seqno"));
    q.bind(QStringLiteral(":t"), name_).bind(QStringLiteral(":i"), indexName);
    if (q.exec())
      while (q.next()) fields << q.value(0).toString();
  }
  if (fields.isEmpty()) return last_ = Status::failure(QStringLiteral("%1 테이블에 없는 인덱스입니다: %2").arg(name_, indexName));
  return setOrder(fields);
}

// A filter "X = :a" with order (Name) gives "SELECT what FROM T WHERE (X = :a) ORDER BY Name,
// rowid"; rowid breaks ties so equal keys keep one order across reloads.
QString Table::selectSql(const QString& what) const {
  QString sql = QStringLiteral("SELECT %1 FROM %2").arg(what, name_);
  if (!filter_.isEmpty()) sql += QStringLiteral(" WHERE (%1)").arg(filter_);
  QStringList order = order_.isEmpty() ? primaryOrder_ : order_;
  if (!order.contains(QStringLiteral("rowid"))) order << QStringLiteral("rowid");
  return sql + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
}

bool Table::ensureLoaded() {
  if (loaded_) return true;
  if (!open_) {
    last_ = Status::failure(QStringLiteral("테이블이 열려 있지 않습니다: %1").arg(name_));
    return false;
  }
  // The current rowid and position are saved before the cache is cleared, so the cursor can return
  // to the same row.
  const qint64 keep = (current_ >= 0 && current_ < static_cast<int>(rowIds_.size())) ? rowIds_[current_] : -1;
  const int keepPosition = current_;
  rowIds_.clear();
  rows_.clear();
  positions_.clear();
  positionsDirty_ = true;
  Query q(connection_, selectSql(QStringLiteral("rowid, *")));
  q.bind(filterParams_);
  if (const Status s = q.exec(); !s) {
    last_ = s;
    current_ = -1;
    return false;
  }
  const int width = static_cast<int>(fields_.size());
  while (q.next()) {
    rowIds_.push_back(q.value(0).toLongLong());
    QVariantList row;
    row.reserve(width);
    for (int i = 0; i < width; ++i) row << q.value(i + 1);
    rows_.push_back(std::move(row));
  }
  loaded_ = true;
  last_ = Status::success();
  current_ = -1;
  if (rows_.empty()) return true;
  // loaded_ is already set, so moveToRowId's own ensureLoaded returns at once and only the dirty
  // position index is rebuilt.
  if (keep >= 0 && moveToRowId(keep)) return true;
  // If that row is gone, the old position is clamped into range: position 9 with 5 rows left lands
  // on 4, and -1 lands on 0.
  current_ = std::clamp(keepPosition, 0, static_cast<int>(rows_.size()) - 1);
  return true;
}

// A pending insert or edit is discarded first; the returned Status is the reload's.
Status Table::refresh() {
  if (mode_ != Mode::Browse) cancel();
  loaded_ = false;
  ensureLoaded();
  return last_;
}

int Table::count() {
  ensureLoaded();
  return static_cast<int>(rows_.size());
}

bool Table::moveTo(int row) {
  if (!ensureLoaded() || row < 0 || row >= static_cast<int>(rows_.size())) return false;
  current_ = row;
  return true;
}

// next fails when there is no current row; prior fails on the first row.
bool Table::next() { return current_ >= 0 && moveTo(current_ + 1); }
bool Table::prior() { return current_ > 0 && moveTo(current_ - 1); }

// positions_ maps rowid to cache index; it is rebuilt lazily because inserts and removals shift
// every later index.
void Table::rebuildIndex() {
  positions_.clear();
  positions_.reserve(static_cast<qsizetype>(rowIds_.size()));
  for (size_t i = 0; i < rowIds_.size(); ++i) positions_.insert(rowIds_[i], static_cast<int>(i));
  positionsDirty_ = false;
}

bool Table::moveToRowId(qint64 id) {
  if (!ensureLoaded()) return false;
  if (positionsDirty_) rebuildIndex();
  const auto it = positions_.constFind(id);
  if (it == positions_.constEnd()) return false;
  current_ = it.value();
  return true;
}

qint64 Table::rowId() const {
  return (current_ >= 0 && current_ < static_cast<int>(rowIds_.size())) ? rowIds_[current_] : -1;
}

// Asks the database, not the cache: the active filter plus "field IS value", in the cache's order
// with LIMIT 1, so the first match in that order wins, and IS lets NULL match NULL.
bool Table::locate(const QStringList& fields, const QVariantList& values) {
  if (fields.size() != values.size() || fields.isEmpty() || !ensureLoaded()) return false;
  QStringList terms;
  Params params = filterParams_;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (!hasField(fields[i])) {
      last_ = Status::failure(QStringLiteral("%1 테이블에 없는 필드입니다: %2").arg(name_, fields[i]));
      return false;
    }
    const QString p = QStringLiteral(":locate_%1_").arg(i);
    terms << QStringLiteral("%1 IS %2").arg(fields[i], p);
    params.emplace_back(p, values[i]);
  }
  QString sql = selectSql(QStringLiteral("rowid"));
  const QString condition = terms.join(QStringLiteral(" AND "));
  // The condition goes before ORDER BY: after an existing WHERE (filter) it is joined with AND,
  // otherwise a WHERE is inserted.
  const qsizetype orderAt = sql.lastIndexOf(QStringLiteral(" ORDER BY "));
  sql.insert(orderAt, filter_.isEmpty() ? QStringLiteral(" WHERE ") + condition : QStringLiteral(" AND ") + condition);
  Query q(connection_, sql + QStringLiteral(" LIMIT 1"));
  q.bind(params);
  if (const Status s = q.exec(); !s) {
    last_ = s;
    return false;
  }
  if (!q.next()) return false;
  const qint64 found = q.value(0).toLongLong();
  q.finish();
  if (moveToRowId(found)) return true;
  // Written by someone else since the rows were read.
  loaded_ = false;
  return moveToRowId(found);
}

QVariant Table::value(const QString& field) const {
  const int c = column(field);
  if (c < 0) return {};
  // While inserting or editing, reads come from the pending row, so a screen sees its own unposted
  // values; a new row reads as invalid values.
  if (mode_ != Mode::Browse) return pending_.value(c);
  if (current_ < 0 || current_ >= static_cast<int>(rows_.size())) return {};
  return rows_[current_].value(c);
}

QString Table::text(const QString& field) const { return value(field).toString(); }
qint64 Table::integer(const QString& field) const { return value(field).toLongLong(); }
// Dates and times are stored as ISO text through storedValue and parsed back here.
QDate Table::date(const QString& field) const { return texts::fromIsoDate(text(field)); }
QTime Table::time(const QString& field) const { return texts::fromIsoTime(text(field)); }
QDateTime Table::timestamp(const QString& field) const { return texts::fromIsoTimestamp(text(field)); }
bool Table::logical(const QString& field) const { return value(field).toLongLong() != 0; }

// The new row starts with invalid values and nothing marked changed, so fields never set are left
// out of the INSERT and take their column defaults.
Status Table::insert() {
  if (!ensureLoaded()) return last_;
  if (mode_ != Mode::Browse) return last_ = Status::failure(QStringLiteral("편집 중인 행이 있습니다: %1").arg(name_));
  pending_ = QVariantList(fields_.size());
  changed_.assign(fields_.size(), false);
  mode_ = Mode::Insert;
  return last_ = Status::success();
}

Status Table::edit() {
  if (!ensureLoaded()) return last_;
  // Calling edit while already inserting or editing succeeds and keeps the pending values.
  if (mode_ != Mode::Browse) return last_ = Status::success();
  if (current_ < 0) return last_ = Status::failure(QStringLiteral("고칠 행이 없습니다: %1").arg(name_));
  pending_ = rows_[current_];
  changed_.assign(fields_.size(), false);
  mode_ = Mode::Edit;
  return last_ = Status::success();
}

Status Table::setValue(const QString& field, const QVariant& v) {
  if (mode_ == Mode::Browse) return last_ = Status::failure(QStringLiteral("편집 중이 아닙니다: %1").arg(name_));
  const int c = column(field);
  if (c < 0) return last_ = Status::failure(QStringLiteral("%1 테이블에 없는 필드입니다: %2").arg(name_, field));
  // Converted as it will be bound, so the cache fallback in post holds the same form the database
  // receives.
  pending_[c] = storedValue(v);
  changed_[c] = true;
  return last_ = Status::success();
}

// Re-reads a row after a write so the cache holds what the database stored, defaults included;
// nullopt when the row is gone or the read fails.
std::optional<QVariantList> Table::readRow(qint64 id) {
  Query q(connection_, QStringLiteral("SELECT * FROM %1 WHERE rowid = :rid").arg(name_));
  q.bind(QStringLiteral(":rid"), id);
  if (!q.exec() || !q.next()) return std::nullopt;
  QVariantList row;
  for (int i = 0; i < fields_.size(); ++i) row << q.value(i);
  return row;
}

Status Table::post() {
  if (mode_ == Mode::Browse) return last_ = Status::success();
  QStringList names, holders;
  Params params;
  for (int i = 0; i < fields_.size(); ++i) {
    if (!changed_[i]) continue;
    const QString p = QStringLiteral(":v%1_").arg(i);
    names << fields_[i];
    holders << p;
    params.emplace_back(p, pending_[i]);
  }
  if (mode_ == Mode::Insert) {
    // With no changed field, DEFAULT VALUES inserts a row made wholly of column defaults.
    const QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(name_)
                                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(name_, names.join(QStringLiteral(", ")), holders.join(QStringLiteral(", ")));
    Query q(connection_, sql);
    q.bind(params);
    if (const Status s = q.exec(); !s) return last_ = s;
    const qint64 id = q.lastInsertId().toLongLong();
    const auto row = readRow(id);
    // The new row goes after the current one, or first when there is none; it is not moved into
    // the table's order until the next reload.
    const int at = current_ < 0 ? 0 : current_ + 1;
    rowIds_.insert(rowIds_.begin() + at, id);
    rows_.insert(rows_.begin() + at, row.value_or(pending_));
    current_ = at;
  } else {
    // An edit with no changed field writes nothing but still returns to browse mode.
    if (!names.isEmpty()) {
      QStringList sets;
      for (qsizetype i = 0; i < names.size(); ++i) sets << names[i] + QStringLiteral(" = ") + holders[i];
      Query q(connection_, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = :rid").arg(name_, sets.join(QStringLiteral(", "))));
      q.bind(params).bind(QStringLiteral(":rid"), rowIds_[current_]);
      if (const Status s = q.exec(); !s) return last_ = s;
      // A changed INTEGER PRIMARY KEY is the row's new rowid.
      qint64 id = rowIds_[current_];
      // If the old rowid finds nothing and the single key field was changed, the row has moved:
      // with key 5 changed to 12, the cached rowid becomes 12.
      if (primaryOrder_.size() == 1 && !readRow(id)) {
        const int key = column(primaryOrder_.first());
        if (key >= 0 && changed_[key]) id = pending_[key].toLongLong();
      }
      rowIds_[current_] = id;
      rows_[current_] = readRow(id).value_or(pending_);
    }
  }
  positionsDirty_ = true;
  mode_ = Mode::Browse;
  pending_.clear();
  return last_ = Status::success();
}

// Nothing was written yet, so dropping the pending values is enough; the cache is untouched.
void Table::cancel() {
  mode_ = Mode::Browse;
  pending_.clear();
}

Status Table::remove() {
  if (mode_ != Mode::Browse) cancel();
  if (!ensureLoaded()) return last_;
  if (current_ < 0) return last_ = Status::failure(QStringLiteral("지울 행이 없습니다: %1").arg(name_));
  if (const Status s = connection_.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = :rid").arg(name_),
                                        {{QStringLiteral(":rid"), rowIds_[current_]}});
      !s)
    return last_ = s;
  rowIds_.erase(rowIds_.begin() + current_);
  rows_.erase(rows_.begin() + current_);
  positionsDirty_ = true;
  // The cursor keeps its index, now the following row, or moves to the new last row; a table left
  // empty gets -1.
  if (current_ >= static_cast<int>(rows_.size())) current_ = static_cast<int>(rows_.size()) - 1;
  return last_ = Status::success();
}

}  // namespace db
