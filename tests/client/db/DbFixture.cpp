#include "tests/client/db/DbFixture.h"

#include <QFile>
#include <QSqlRecord>

#include "tests/support/TempHome.h"

QString blankArchive() { return binFolder() + QStringLiteral("/BlankDB.bin"); }

QStringList rows(db::Connection& c, const QString& sql, const db::Params& params) {
  QStringList out;
  db::Query q(c, sql);
  q.bind(params);
  const db::Status s = q.exec();
  if (!s) return {QStringLiteral("ERROR: ") + s.text()};
  const int width = q.raw().record().count();
  while (q.next()) {
    QStringList values;
    for (int i = 0; i < width; ++i) {
      const QVariant v = q.value(i);
      values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    }
    out << values.join(u'|');
  }
  return out;
}

QStringList dumpDatabase(db::Connection& c) {
  QStringList out = rows(c, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"));
  for (const QString& table : rows(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
    out << QStringLiteral("== ") + table << rows(c, QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(table));
  return out;
}

QStringList dumpFile(const QString& file) {
  db::Connection c(QStringLiteral("dump"));
  if (const db::Status s = c.open(file); !s) return {QStringLiteral("ERROR: ") + s.text()};
  return dumpDatabase(c);
}

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
