/*
 * Turns query results into pipe-joined text rows, and strips the stamp from each line of a CP949
 * monthly log, so tests compare plain strings.
 */
#include "tests/support/DbRows.h"

#include <QFile>
#include <QSqlRecord>

#include "common/Cp949.h"

QStringList rows(db::Connection& c, const QString& sql, const db::Params& params) {
  QStringList out;
  db::Query q(c, sql);
  q.bind(params);
  if (const db::Status s = q.exec(); !s) return {QStringLiteral("ERROR: ") + s.text()};
  const int width = q.raw().record().count();
  while (q.next()) {
    QStringList values;
    for (int i = 0; i < width; ++i) values << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
    out << values.join(u'|');
  }
  return out;
}

QStringList logFileLines(const QString& fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) return {};
  // Lines are split on CRLF after lossy CP949 decoding, and the first 17 characters of each line,
  // the stamp and its marker, are dropped.
  QStringList out;
  for (const QString& line : cp949::decodeLossy(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    out << line.mid(17);  // "dd hh:mm:ss" and the six-character marker
  return out;
}
