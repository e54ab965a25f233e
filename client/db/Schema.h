#pragma once
// The tables of the local database as data: names, field order and types, keys and named
// indexes. The installation's blank database is built from these definitions, and the upgrade
// sequence (Upgrade.cpp) adds what an installation gains later.

#include <QString>
#include <QStringList>
#include <vector>

namespace db {

enum class FieldType { Text, Short, Integer, AutoInc, Money, Date, Time, Timestamp, Logical };

struct FieldDef {
  QString name;
  FieldType type;
  int size = 0;           // text: the CP949 byte limit
  bool notNull = false;   // key fields
};

struct IndexDef {
  QString table;
  QString name;           // the name the screens select it by
  QStringList fields;
  bool unique = false;
};

struct TableDef {
  QString name;
  std::vector<FieldDef> fields;   // in stored order
  QStringList primaryKey;         // empty: none beyond an autoincrement field
  QString primaryName;            // the name of the primary index where screens use it

  const FieldDef* field(const QString& name) const;
};

// The tables of an installation before any upgrade (the content of the blank database): every
// table except TongRegister and TongRegisterConv, without the columns the upgrades add.
const std::vector<TableDef>& blankTables();

// Tables the upgrade creates when missing.
const TableDef& tongRegisterTable();
const TableDef& tongRegisterConvTable();

// Every secondary index of the current schema. The blank database holds those whose fields it
// has; the upgrade creates the rest once their columns exist.
const std::vector<IndexDef>& allIndexes();

// The name an index is stored under: its own name, or table + "_" + name for the names that
// several tables share (TongID2, GrpToID2, DefaultNdx).
QString storedIndexName(const IndexDef& index);

// The fields of the named index (or primary index) of `table`, empty when there is none.
QStringList indexFields(const QString& table, const QString& indexName);

// SQL for the definitions.
QString columnSql(const FieldDef& field);
QString createTableSql(const TableDef& table);
QString createIndexSql(const IndexDef& index);  // CREATE [UNIQUE] INDEX IF NOT EXISTS ...

// The database file below a data folder.
inline const char* kDatabaseFileName = "FbTarn.db";

}  // namespace db
