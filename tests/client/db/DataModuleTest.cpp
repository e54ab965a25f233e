// The data module: identifiers, the shared tables, moving rows between databases.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "client/db/TDM1.h"
#include "client/db/Upgrade.h"
#include "tests/client/db/DbFixture.h"

namespace {

using db::Connection;
using db::TDM1;

// Each test gets its own temporary home whose Data folder has been upgraded from the blank
// archive, with every shared table open. Members are initialized in declaration order: home exists
// before data is derived from it, and data exists before module is built with it.
class DbDataModule : public ::testing::Test {
 protected:
  void SetUp() override {
    const db::Status s = module.openAndUpgrade(data);
    ASSERT_TRUE(s.ok) << s.text().toStdString();
    ASSERT_TRUE(module.openAllTables().ok);
  }
  QTemporaryDir home;
  // The trailing slash matters, because other folders are formed by appending to it, as with data
  // + Temp/ below.
  QString data = home.filePath(QStringLiteral("Data/"));
  TDM1 module{data, blankArchive()};
};

TEST_F(DbDataModule, NextIdentifierIsTheLargestPlusOne) {
  struct Op {
    const char* table;
    const char* field;
    // Points to the TDM1 member that hands out this table's next key; it is called as
    // (module.*op.next)().
    qint64 (TDM1::*next)();
  };
  const Op ops[] = {
      {"Tong1", "TongID", &TDM1::nextDepositHeader},       {"Tong21", "TongID", &TDM1::nextWithdrawalHeader},
      {"Apt1", "AptID", &TDM1::nextApartmentHeader},        {"Hyun1", "Hyun_id", &TDM1::nextCollectionSummary},
      {"Eum1", "Note_id", &TDM1::nextNotesSummary},         {"Ilban1", "Ilban_id", &TDM1::nextPassbookSummary},
      {"GroupTo1", "TongID", &TDM1::nextDepositTemplate},   {"GroupTo3", "TongID", &TDM1::nextWithdrawalTemplate},
      {"GroupAp1", "AptID", &TDM1::nextApartmentTemplate},
  };
  Connection& c = module.connection();
  for (const Op& op : ops) {
    const QString t = QString::fromUtf8(op.table), f = QString::fromUtf8(op.field);
    // An empty table starts at 1.
    EXPECT_EQ((module.*op.next)(), 1) << op.table;
    for (int id : {1, 2, 9})
      ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (:id)").arg(t, f), {{QStringLiteral(":id"), id}}).ok);
    // With keys 1, 2 and 9 the result is the largest plus one, 10, not the row count plus one, so
    // the gap from 3 to 8 is not reused.
    EXPECT_EQ((module.*op.next)(), 10) << op.table;
    // The identifier of a deleted highest row is handed out again.
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 9").arg(t, f)).ok);
    // With 9 deleted the largest key is 2, so 3 is handed out.
    EXPECT_EQ((module.*op.next)(), 3) << op.table;
    // The generic lookup by table and field name gives the same answer as the named method.
    EXPECT_EQ(module.nextIdentifier(t, f), 3);
  }
  // The call throws db::DbError both for a table name carrying a second statement and for a table
  // that does not exist.
  EXPECT_THROW(module.nextIdentifier(QStringLiteral("Tong1; DROP TABLE Tong1"), QStringLiteral("TongID")), db::DbError);
  EXPECT_THROW(module.nextIdentifier(QStringLiteral("NoSuchTable"), QStringLiteral("TongID")), db::DbError);
}

TEST_F(DbDataModule, SharedTablesOpenRefreshAndClose) {
  // There are fourteen shared tables. The lookup accepts bankcode for BankCode, which holds the 25
  // seeded banks, and Tong1, which is not among them, throws.
  EXPECT_EQ(TDM1::sharedTableNames().size(), 14);
  db::Table& banks = module.table(QStringLiteral("bankcode"));
  EXPECT_TRUE(banks.isOpen());
  EXPECT_EQ(banks.count(), 25);
  ASSERT_TRUE(banks.locate({QStringLiteral("Id")}, {QStringLiteral("16")}));
  EXPECT_EQ(banks.text(QStringLiteral("Name")), QStringLiteral("축협"));
  EXPECT_THROW(module.table(QStringLiteral("Tong1")), db::DbError);

  // A code dialog adds a bank through its own table; the shared one sees it after the refresh.
  ASSERT_TRUE(module.connection().exec(QStringLiteral("INSERT INTO BankCode (Id, Name) VALUES ('99', '시험')")).ok);
  // The insert went through the connection, not through the shared table. Its row count therefore
  // stays at 25 until refreshAllTables runs, after which it reads 26.
  EXPECT_EQ(banks.count(), 25);
  ASSERT_TRUE(module.refreshAllTables().ok);
  EXPECT_EQ(banks.count(), 26);
  EXPECT_TRUE(banks.locate({QStringLiteral("Id")}, {QStringLiteral("16")}));  // the current row stays

  // closeConnection also closes the shared tables. openAllTables reopens them, and the added row
  // is still there.
  module.closeConnection();
  EXPECT_FALSE(module.connection().isOpen());
  EXPECT_FALSE(banks.isOpen());
  ASSERT_TRUE(module.openAllTables().ok);
  EXPECT_EQ(banks.count(), 26);
}

// Shared tables open in sharedTableNames order, and opening stops at the first failure. With CodeJ
// dropped, the status carries kOpenError with CodeJ in its detail. Tables listed before CodeJ are
// open, while CodeJ and those after it stay closed.
TEST_F(DbDataModule, OpenAllTablesStopsAtTheFirstMissingTable) {
  ASSERT_TRUE(module.connection().exec(QStringLiteral("DROP TABLE CodeJ")).ok);
  module.closeConnection();
  const db::Status s = module.openAllTables();
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.message, TDM1::kOpenError);
  EXPECT_TRUE(s.detail.contains(QStringLiteral("CodeJ"))) << s.detail.toStdString();
  for (const QString& name : TDM1::sharedTableNames()) {
    const qsizetype order = TDM1::sharedTableNames().indexOf(name);
    EXPECT_EQ(module.table(name).isOpen(), order < TDM1::sharedTableNames().indexOf(QStringLiteral("CodeJ")))
        << name.toStdString();
  }
}

// Upgrading a work folder builds a separate FbTarn.db there. The main connection keeps pointing at
// the data folder's file, and the shared tables can still open.
TEST_F(DbDataModule, UpgradeOnAnotherFolderKeepsTheMainConnectionOnTheDataFolder) {
  const QString work = data + QStringLiteral("Temp/");
  ASSERT_TRUE(module.openAndUpgrade(work).ok);
  EXPECT_TRUE(QFileInfo::exists(TDM1::databaseFile(work)));
  EXPECT_EQ(QFileInfo(module.connection().file()), QFileInfo(TDM1::databaseFile(data)));
  ASSERT_TRUE(module.openAllTables().ok);
}

// moveAllRows copies every row of a table in another database file into the connection's table.
// Rows whose key already exists are replaced, and the rest are added.
TEST_F(DbDataModule, MoveAllRowsAppendsAndReplacesByKey) {
  // The old data, in a work folder; the fresh tables in the data folder.
  const QString work = data + QStringLiteral("Temp/");
  ASSERT_TRUE(module.openAndUpgrade(work).ok);
  {
    Connection old(QStringLiteral("old"));
    ASSERT_TRUE(old.open(TDM1::databaseFile(work)).ok);
    ASSERT_TRUE(old.exec(QStringLiteral("UPDATE BankCode SET Name = '농협중앙회' WHERE Id = '11'")).ok);
    ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO BankCode (Id, Name, MoneyLaw, JuminCheck, SENDVERSION) VALUES ('45', '새마을', 0, 0, '0')")).ok);
    ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO Tong2 (Tong2ID, TongID, BankNo, IcheMoney) VALUES (7, 1, '111', 5000), (8, 1, '222', 6000)")).ok);
  }
  Connection& c = module.connection();
  ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM BankCode WHERE Id = '88'")).ok);
  ASSERT_TRUE(db::moveAllRows(c, QStringLiteral("BankCode"), TDM1::databaseFile(work), QStringLiteral("BankCode")).ok);
  EXPECT_EQ(rows(c, QStringLiteral("SELECT Name FROM BankCode WHERE Id = '11'")), QStringList{"농협중앙회"});
  // Worked count: the 25 seeded banks minus 88 leave 24 here. The source adds 88 back and the new
  // 45 and replaces 11, giving 26.
  EXPECT_EQ(rows(c, QStringLiteral("SELECT count(*) FROM BankCode")), QStringList{"26"});

  ASSERT_TRUE(db::moveAllRows(c, QStringLiteral("Tong2"), TDM1::databaseFile(work), QStringLiteral("Tong2")).ok);
  EXPECT_EQ(rows(c, QStringLiteral("SELECT Tong2ID, BankNo, IcheMoney FROM Tong2")), (QStringList{"7|111|5000", "8|222|6000"}));
  // The autoincrement counter follows the moved keys: a new detail never takes an old one's key.
  ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO Tong2 (TongID) VALUES (1)")).ok);
  // The largest moved key is 8, so the next automatic key is 9.
  EXPECT_EQ(rows(c, QStringLiteral("SELECT max(Tong2ID) FROM Tong2")), QStringList{"9"});

  // Tong22's fields differ from Tong2's (it has no Salary), and moving from it fails.
  const db::Status different = db::moveAllRows(c, QStringLiteral("Tong2"), TDM1::databaseFile(work), QStringLiteral("Tong22"));
  EXPECT_FALSE(different.ok);
  // Moving from a file that does not exist also fails.
  EXPECT_FALSE(db::moveAllRows(c, QStringLiteral("Tong2"), home.filePath(QStringLiteral("none.db")), QStringLiteral("Tong2")).ok);
  // Nothing stays attached after a failure.
  EXPECT_TRUE(db::moveAllRows(c, QStringLiteral("CodeS"), TDM1::databaseFile(work), QStringLiteral("CodeS")).ok);
}

}  // namespace
