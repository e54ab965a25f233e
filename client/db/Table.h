#pragma once
// A table by name, as the screens use one: a selection (filter and order) read into memory, a
// current row, field access by name, locate, and row editing (insert or edit, set values, post
// or cancel, delete). Rows are read on first use, so opening a table costs nothing until it is
// looked at.
//
// Bulk work (copies, imports, generation, results) does not go through a Table: it runs
// prepared statements (db::Query) in one transaction.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <optional>
#include <vector>

#include "client/db/Sql.h"

namespace db {

class Table {
 public:
  enum class Mode { Browse, Edit, Insert };

  Table(Connection& connection, QString name);

  // Checks that the table exists and reads its field names. Fails with the engine's message.
  Status open();
  void close();
  bool isOpen() const { return open_; }
  const QString& name() const { return name_; }
  const QStringList& fieldNames() const { return fields_; }
  bool hasField(const QString& field) const { return column(field) >= 0; }

  // The selection. A filter is a condition on the table's fields in SQL ("status = 3",
  // "TOID10 <> ''", "(ID >= '10') and (ID <= '15')"); values from the user go in as parameters.
  // An empty condition removes the filter. The rows are read again on next use.
  void setFilter(const QString& condition, const Params& params = {});
  const QString& filter() const { return filter_; }
  // Orders by a named index of the table ("TOIDIX", "TongRegister_PK_IDX1", "TongID2"); an
  // empty name returns to primary-key order. Fails for a name the table does not have.
  Status setIndex(const QString& indexName);
  // Orders by a list of fields ("Status", "Bankcd", "Bankno").
  Status setOrder(const QStringList& fields);
  // Reads the selection again; the current row stays current when it is still selected.
  Status refresh();

  int count();
  bool isEmpty() { return count() == 0; }
  int position() const { return current_; }  // -1 without a row
  bool moveTo(int row);
  bool first() { return moveTo(0); }
  bool last() { return moveTo(count() - 1); }
  bool next();
  bool prior();
  bool moveToRowId(qint64 rowId);
  qint64 rowId() const;  // of the current row; -1 without one

  // Moves to the first selected row, in the current order, whose fields equal the values
  // (through the table's indexes). False leaves the current row as it was.
  bool locate(const QStringList& fields, const QVariantList& values);

  // Field values of the current row (of the pending row while editing). Null without a row.
  QVariant value(const QString& field) const;
  QString text(const QString& field) const;  // null as ""
  qint64 integer(const QString& field) const;
  QDate date(const QString& field) const;
  QTime time(const QString& field) const;
  QDateTime timestamp(const QString& field) const;
  bool logical(const QString& field) const;

  // Editing. insert() starts a new row with every field null; edit() the current row.
  Mode mode() const { return mode_; }
  Status insert();
  Status edit();
  Status setValue(const QString& field, const QVariant& value);
  // Writes the pending row; the table stays in its mode when the store refuses it.
  Status post();
  void cancel();
  // Deletes the current row.
  Status remove();

  // The last failure of a read (count(), moveTo() cannot return one).
  const Status& lastStatus() const { return last_; }

 private:
  int column(const QString& field) const;
  bool ensureLoaded();
  QString selectSql(const QString& what) const;
  std::optional<QVariantList> readRow(qint64 rowId);
  void rebuildIndex();

  Connection& connection_;
  QString name_;
  bool open_ = false;
  QStringList fields_;
  QHash<QString, int> columns_;  // lower-case name -> column
  QStringList primaryOrder_;

  QString filter_;
  Params filterParams_;
  QStringList order_;

  bool loaded_ = false;
  std::vector<qint64> rowIds_;
  std::vector<QVariantList> rows_;
  QHash<qint64, int> positions_;
  bool positionsDirty_ = true;
  int current_ = -1;

  Mode mode_ = Mode::Browse;
  QVariantList pending_;
  std::vector<bool> changed_;
  Status last_;
};

}  // namespace db
