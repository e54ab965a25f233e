// The reorganisation: an old installation's database with deleted rows (free pages) and a table
// of its own is rebuilt at the current schema with every row; a reorganisation that cannot
// finish leaves the data as they were and says so; the menu asks for a backup first.
#include "client/db/Upgrade.h"
#include "client/maintenance/MaintenanceActions.h"
#include "client/maintenance/Reorganisation.h"
#include "tests/client/maintenance/MaintenanceFixture.h"

using namespace maintenance;

namespace {

class Reorganise : public MaintenanceTest {
 protected:
  bool reorganise(const MaintenanceContext& c) {
    module_.closeConnection();
    return Reorganisation(c).run();
  }
};

TEST_F(Reorganise, AnOldDatabaseWithGapsIsRebuiltWithEveryRow) {
  // An installation that never ran the upgrade: the blank schema, its own rows and a table the
  // blank database does not know.
  module_.closeConnection();
  QFile::remove(database());
  {
    ASSERT_TRUE(db::createBlankDatabase(database()));
    db::Connection old(QStringLiteral("old"));
    ASSERT_TRUE(old.open(database()));
    ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO Tong1 (TongID, GiganID, Comment) VALUES (1, '90000001', '상여'), (2, '90000002', '급여')")));
    ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO GroupTo1 (TongID, GiganID, GroupName, Salary) VALUES (5, '90000001', '본사', 3)")));
    ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO UserCode (TOID, Name) VALUES ('90000001', '가온상사')")));
    db::Transaction tx(old);
    db::Query q(old, QStringLiteral("INSERT INTO Tong2 (TongID, BankNo, IcheMoney, Bigo, ResultID) VALUES (1, :no, :m, '김가온', '00')"));
    for (int i = 0; i < 3000; ++i) {
      q.bind({{QStringLiteral(":no"), QString::number(30100000000LL + i)}, {QStringLiteral(":m"), 1000 + i}});
      ASSERT_TRUE(q.exec());
    }
    ASSERT_TRUE(tx.commit());
    ASSERT_TRUE(old.exec(QStringLiteral("DELETE FROM Tong2 WHERE Tong2ID % 3 <> 0")));
    ASSERT_TRUE(old.exec(QStringLiteral("CREATE TABLE Memo (Id INTEGER PRIMARY KEY, Text TEXT)")));
    ASSERT_TRUE(old.exec(QStringLiteral("CREATE INDEX Memo_Text ON Memo (Text)")));
    ASSERT_TRUE(old.exec(QStringLiteral("INSERT INTO Memo (Id, Text) VALUES (7, '월말 확인')")));
    EXPECT_NE(rows(old, QStringLiteral("PRAGMA freelist_count")), QStringList{"0"});
    old.close();
  }
  const qint64 oldSize = QFileInfo(database()).size();

  ASSERT_TRUE(reorganise(context())) << messages_.log().join(u'\n').toStdString();
  EXPECT_EQ(messages_.texts(QStringLiteral("wait")),
            (QStringList{"자료 재정리를 준비중입니다.", "초기 자료를 생성중입니다.", "자료 재정리를 마무리중입니다."}));
  EXPECT_EQ(messages_.texts(QStringLiteral("progress")), QStringList{"자료 복사중..."});

  db::Connection now(QStringLiteral("now"));
  ASSERT_TRUE(now.open(database()));
  EXPECT_EQ(rows(now, QStringLiteral("PRAGMA freelist_count")), QStringList{"0"});
  EXPECT_LT(QFileInfo(database()).size(), oldSize);
  // Every row, at the current schema.
  EXPECT_EQ(rows(now, QStringLiteral("SELECT TongID, GiganID10, Comment FROM Tong1 ORDER BY TongID")),
            (QStringList{"1|90000001|상여", "2|90000002|급여"}));
  EXPECT_EQ(rows(now, QStringLiteral("SELECT COUNT(*), SUM(IcheMoney), MIN(Tong2ID), MAX(ResultID4) FROM Tong2")),
            QStringList{"1000|2500500|3|00"});
  EXPECT_EQ(rows(now, QStringLiteral("SELECT TongID, GiganID10, GroupName FROM GroupTo1")), QStringList{"5|90000001|본사"});
  EXPECT_EQ(rows(now, QStringLiteral("SELECT TOID10, TRegisterIN FROM UserCode")), QStringList{"90000001|NA150"});
  EXPECT_EQ(rows(now, QStringLiteral("SELECT COUNT(*) FROM CodeP")), QStringList{"59"});
  EXPECT_TRUE(now.hasTable(QStringLiteral("TongRegister")));
  // The table of its own comes along unchanged, with its index.
  EXPECT_EQ(rows(now, QStringLiteral("SELECT Id, Text FROM Memo")), QStringList{"7|월말 확인"});
  EXPECT_EQ(rows(now, QStringLiteral("SELECT name FROM sqlite_master WHERE tbl_name = 'Memo' AND type = 'index'")), QStringList{"Memo_Text"});
  EXPECT_EQ(rows(now, QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
  now.close();
  // The work folder keeps the data as they were before.
  const QString copy = Reorganisation::workFolder(folders_.data) + QStringLiteral("FbTarn.db");
  db::Connection kept(QStringLiteral("kept"));
  ASSERT_TRUE(kept.open(copy));
  EXPECT_EQ(rows(kept, QStringLiteral("SELECT COUNT(*) FROM Tong2")), QStringList{"1000"});
  EXPECT_EQ(rows(kept, QStringLiteral("SELECT Text FROM Memo")), QStringList{"월말 확인"});
  kept.close();
  EXPECT_TRUE(leftovers().isEmpty());
  // And a second run over the rebuilt data changes no row.
  const QStringList once = content();
  ASSERT_TRUE(reorganise(context()));
  EXPECT_EQ(content(), once);
}

TEST_F(Reorganise, WhatCannotFinishLeavesTheDataAndSaysSo) {
  enterPayroll(2, 10);
  // A column the blank database does not have: the rows cannot be moved.
  ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE Tong2 ADD COLUMN Extra TEXT")));
  const QStringList before = content();
  ASSERT_FALSE(reorganise(context()));
  ASSERT_EQ(messages_.texts(QStringLiteral("error")).size(), 1);
  EXPECT_TRUE(messages_.texts(QStringLiteral("error")).front().endsWith(QStringLiteral("\r\r자료는 재정리 전의 상태 그대로입니다.")));
  EXPECT_EQ(content(), before);
  EXPECT_TRUE(leftovers().isEmpty());

  // Without the blank database nothing is touched either, and the user learns why.
  messages_.clear();
  MaintenanceContext c = context();
  c.blankDatabase = home_.program() + QStringLiteral("BlankDB.bin");
  ASSERT_FALSE(reorganise(c));
  EXPECT_EQ(messages_.texts(QStringLiteral("error")),
            QStringList{"초기 자료 파일(BlankDB.bin)이 없어 자료를 재정리할 수 없습니다.\r\r자료는 재정리 전의 상태 그대로입니다."});
  EXPECT_EQ(content(), before);
}

TEST_F(Reorganise, TheMenuAsksForABackupFirstAndReorganisesWhateverTheAnswer) {
  enterPayroll(2, 10);
  const QStringList before = content();
  MaintenanceActions actions(context(), data_, {});
  const QString question = QStringLiteral("box(자료 백업; Yes|No): ") + MaintenanceActions::kBackupFirst;

  messages_.answer(MsgButton::No);
  ASSERT_TRUE(actions.reorganise());
  EXPECT_EQ(messages_.log().front(), question);
  EXPECT_EQ(messages_.texts(QStringLiteral("information")), QStringList{MaintenanceActions::kReorganiseDone});
  EXPECT_EQ(content(), before);

  messages_.clear();
  const QString folder = home_.program() + QStringLiteral("bk/");
  QDir().mkpath(folder);
  messages_.answer(MsgButton::Yes);
  choosers_.choose(folder);
  ASSERT_TRUE(actions.reorganise());
  EXPECT_EQ(messages_.texts(QStringLiteral("information")),
            (QStringList{MaintenanceActions::kBackupDone, MaintenanceActions::kReorganiseDone}));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("FN0412231530.zip")));
  EXPECT_EQ(content(), before);
  EXPECT_TRUE(module_.connection().isOpen());
}

}  // namespace
