/*
 * Helpers shared by the database tests: the path of the built blank archive, a text dump of every
 * schema entry followed by each table's rows in rowid order, and the raw bytes of a file, empty
 * when it cannot be read.
 */
#include "tests/client/db/DbFixture.h"

#include <QFile>

#include "tests/support/TempHome.h"

QString blankArchive() { return binFolder() + QStringLiteral("/BlankDB.bin"); }

QStringList dumpDatabase(db::Connection& c) {
  QStringList out = rows(c, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"));
  for (const QString& table : rows(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
    out << QStringLiteral("== ") + table << rows(c, QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(table));
  return out;
}

QStringList dumpFile(const QString& file) {
  db::Connection c(QStringLiteral("dump"));
  // A file that will not open gives a single ERROR line rather than an empty dump.
  if (const db::Status s = c.open(file); !s) return {QStringLiteral("ERROR: ") + s.text()};
  return dumpDatabase(c);
}

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
