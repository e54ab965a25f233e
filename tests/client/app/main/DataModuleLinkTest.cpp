/*
 * Runs DataModuleLink over a real TDM1 database in the fixture's data folder. The first test opens
 * and upgrades a new database, inserts UserCode rows and checks which codes CodeLists takes from
 * them. It then closes and reopens the tables to show that refresh fails while they are closed and
 * works again after openAllTables. The second test plants a file that is not a database and checks
 * that opening fails with one error message and one log line, and that the file is left byte for
 * byte.
 */
#include <gtest/gtest.h>

#include "client/app/forms/DataModuleLink.h"
#include "client/db/TDM1.h"
#include "common/Cp949.h"
#include "tests/client/app/main/Fakes.h"

TEST(DataModuleLink, FirstShowUpgradesTheNewDatabaseAndTheListsHoldWithdrawalAndApartmentCodesOnly) {
  ContextFixture f;
  db::TDM1 module(f.folders.data);
  DataModuleLink link(module, f.folders.data, f.messages, f.log);
  ASSERT_TRUE(link.openAndUpgrade());
  EXPECT_TRUE(f.messages.log().isEmpty());
  EXPECT_TRUE(module.table(QStringLiteral("UserCode")).isOpen());

  // Trace: D000001 and D000002 sit only in TOID10 and stay out. W000002 comes from TOID210 twice,
  // once padded, and A000003 from the padded APID10, so trimming and deduplication give the two
  // sorted codes checked below.
  const QList<QStringList> rows{{QStringLiteral("입금기관"), QStringLiteral("D000001"), QString(), QString()},
                                {QStringLiteral("출금기관"), QStringLiteral("D000002"), QStringLiteral("W000002"), QString()},
                                {QStringLiteral("아파트"), QString(), QStringLiteral(" W000002 "), QStringLiteral("A000003 ")},
                                {QStringLiteral("입금기관2"), QStringLiteral("A000003"), QString(), QString()}};
  for (const QStringList& r : rows) {
    const db::Status s = module.connection().exec(
        QStringLiteral("INSERT INTO UserCode (Name, TOID10, TOID210, APID10) VALUES (:N, :D, :W, :A)"),
        {{QStringLiteral(":N"), r[0]}, {QStringLiteral(":D"), r[1]}, {QStringLiteral(":W"), r[2]}, {QStringLiteral(":A"), r[3]}});
    ASSERT_TRUE(s) << s.text().toStdString();
  }
  CodeLists lists;
  ASSERT_TRUE(lists.refresh(link));
  EXPECT_EQ(lists.institutions(), (QStringList{QStringLiteral("A000003"), QStringLiteral("W000002")}));
  EXPECT_FALSE(lists.hasInstitution(QStringLiteral("D000001")));
  EXPECT_TRUE(lists.hasBank(QStringLiteral("11")));
  EXPECT_TRUE(std::is_sorted(lists.banks().begin(), lists.banks().end()));

  // Around a backup the tables close and open again.
  link.closeConnection();
  // refresh fails while the tables are closed; openAllTables alone is enough to make it succeed
  // again, with no second openAndUpgrade.
  EXPECT_FALSE(lists.refresh(link));
  EXPECT_EQ(lists.institutions().size(), 2);  // kept while the data are closed
  EXPECT_TRUE(link.openAllTables());
  EXPECT_TRUE(lists.refresh(link));
}

TEST(DataModuleLink, ADamagedDatabaseIsReportedOnceLeftAloneAndTheClientGoesOn) {
  ContextFixture f;
  const QByteArray garbage("this is not a database, but the user's file must survive");
  f.home.write(QStringLiteral("Data/FbTarn.db"), garbage);
  db::TDM1 module(f.folders.data);
  DataModuleLink link(module, f.folders.data, f.messages, f.log);
  EXPECT_FALSE(link.openAndUpgrade());
  EXPECT_EQ(f.messages.texts(QStringLiteral("error")), QStringList{db::TDM1::kOpenError});
  EXPECT_EQ(f.home.read(QStringLiteral("Data/FbTarn.db")), garbage);
  // One event, one entry on one line: the message's line breaks are shown as " | ".
  const QString log = cp949::decodeLossy(f.logFile());
  EXPECT_EQ(log.count(QStringLiteral("\r\n")), 1) << log.toStdString();
  EXPECT_EQ(log.count(u'\r'), 1);
  EXPECT_TRUE(log.contains(QStringLiteral(" 에러 자료를 사용할수가 없습니다. | PC를 재시작한 후 자료관리 프로그램으로")));
  CodeLists lists;
  EXPECT_FALSE(lists.refresh(link));
}
