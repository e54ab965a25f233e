// fbtarn-cli db upgrade, run as a script would run it.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "client/db/TDM1.h"
#include "tests/client/db/DbFixture.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TempHome.h"

namespace {

TEST(DbCli, UpgradeCreatesTheDatabaseOnAnEmptyProgramFolder) {
  TempHome home;
  const CliRun first = runFbtarnCli({QStringLiteral("db"), QStringLiteral("upgrade")});
  EXPECT_EQ(first.code, 0) << first.err.toStdString();
  EXPECT_EQ(first.out, QStringLiteral("ok\n"));
  const QString file = home.path(QStringLiteral("Data/FbTarn.db"));
  ASSERT_TRUE(QFileInfo::exists(file));
  const QStringList made = dumpFile(file);
  // The blank schema has no TongRegisterConv, so finding it here shows that the upgrade steps ran
  // after the database was laid down.
  EXPECT_TRUE(made.contains(QStringLiteral("== TongRegisterConv")));
  EXPECT_TRUE(made.contains(QStringLiteral("17|0000|정상처리")));  // CodeP, 17th row
  EXPECT_TRUE(made.contains(QStringLiteral("6|11|가온중앙회|1|1|1")));  // BankCode, 6th row

  const CliRun second = runFbtarnCli({QStringLiteral("db"), QStringLiteral("upgrade")});
  EXPECT_EQ(second.code, 0) << second.err.toStdString();
  EXPECT_EQ(second.out, QStringLiteral("ok\n"));
  // The second run must change nothing. The whole dump, definitions and rows alike, stays
  // identical, so no seed rows are added twice.
  EXPECT_EQ(dumpFile(file), made);
}

TEST(DbCli, UpgradeReportsADamagedDatabaseAndLeavesIt) {
  TempHome home;
  // These bytes are not a database. Upgrade must fail with exit code 1, print nothing on stdout
  // and leave the file byte for byte as it was.
  const QByteArray garbage = QByteArray("PK\x03\x04 this is a zip, not a database").repeated(40);
  home.write(QStringLiteral("Data/FbTarn.db"), garbage);
  const CliRun run = runFbtarnCli({QStringLiteral("db"), QStringLiteral("upgrade")});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.out.isEmpty());
  EXPECT_TRUE(run.err.startsWith(QStringLiteral("자료를 사용할수가 없습니다.\n"))) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains(u'\r'));
  EXPECT_EQ(home.read(QStringLiteral("Data/FbTarn.db")), garbage);
}

TEST(DbCli, UsageErrors) {
  TempHome home;
  // A missing subcommand, an unknown one and an extra argument each give exit code 2 and a usage
  // text naming db upgrade. None of them may create the Data folder.
  for (const QStringList& args : {QStringList{"db"}, QStringList{"db", "create"}, QStringList{"db", "upgrade", "x"}}) {
    const CliRun run = runFbtarnCli(args);
    EXPECT_EQ(run.code, 2) << args.join(u' ').toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("db upgrade")));
  }
  EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("Data"))));
}

}  // namespace
