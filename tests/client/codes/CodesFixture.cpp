#include "tests/client/codes/CodesFixture.h"

#include <QFile>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "common/Cp949.h"

CodesFixture::CodesFixture() : data(home.program() + QStringLiteral("Data/"), binFolder() + QStringLiteral("/BlankDB.bin")) {
  const db::Status s = data.openAndUpgrade(data.dataFolder());
  EXPECT_TRUE(s) << s.text().toStdString();
  EXPECT_TRUE(data.openAllTables());
}

QStringList CodesFixture::logLines() const {
  QFile f(log.fileName());
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList out;
  for (const QString& line : cp949::decodeLossy(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    out << line.mid(17);  // "dd hh:mm:ss" and the six-character marker
  return out;
}

QStringList CodesFixture::rows(const QString& sql, const db::Params& params) {
  QStringList out;
  db::Query q(data.connection(), sql);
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
