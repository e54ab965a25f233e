#include "tests/client/codes/CodesFixture.h"

#include <gtest/gtest.h>

#include "tests/support/DbRows.h"

CodesFixture::CodesFixture() : data(home.program() + QStringLiteral("Data/"), binFolder() + QStringLiteral("/BlankDB.bin")) {
  const db::Status s = data.openAndUpgrade(data.dataFolder());
  EXPECT_TRUE(s) << s.text().toStdString();
  EXPECT_TRUE(data.openAllTables());
  // The dialogs' tests work on fund kinds of their own, not on a new installation's starter codes.
  for (const char* table : {"CodeV", "CodeT"})
    EXPECT_TRUE(data.connection().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table))).ok);
}

QStringList CodesFixture::logLines() const {
  return logFileLines(log.fileName());
}

QStringList CodesFixture::rows(const QString& sql, const db::Params& params) { return ::rows(data.connection(), sql, params); }
