// The open-and-upgrade sequence on older databases: columns, fills, seeds, idempotence,
// transactional failure, damaged files.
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

// Members are initialized in declaration order. The temporary home comes first, then its Data/
// folder, then the database path inside it, then a module built on both, so no member can be moved
// above the one it uses.
class DbUpgrade : public ::testing::Test {
 protected:
  QTemporaryDir home;
  QString data = home.filePath(QStringLiteral("Data/"));
  QString file = TDM1::databaseFile(data);
  TDM1 module{data, blankArchive()};

  // A database in the installation's original schema, with rows as an older version kept them.
  void makeOldDatabase(const QStringList& statements) {
    // The data folder must exist before the blank database can be written into it.
    QDir().mkpath(data);
    ASSERT_TRUE(db::createBlankDatabase(file).ok);
    Connection c(QStringLiteral("old"));
    ASSERT_TRUE(c.open(file).ok);
    // When a statement fails, the ASSERT message runs it a second time, only to stream that run's
    // error text.
    for (const QString& sql : statements) ASSERT_TRUE(c.exec(sql).ok) << sql.toStdString() << c.exec(sql).text().toStdString();
  }
  // Each call goes through the same module, so repeated calls test a module that has already
  // opened, upgraded or failed once.
  db::Status upgrade() { return module.openAndUpgrade(data); }
  QStringList query(const QString& sql) {
    // Each check opens its own short-lived connection, so it reads what is on disk, apart from the
    // module's own connection.
    Connection c(QStringLiteral("check"));
    // A file that cannot be opened gives a one-line result that differs from every expected list,
    // so the comparison fails instead of aborting the test.
    if (!c.open(file)) return {QStringLiteral("cannot open")};
    return rows(c, sql);
  }
  void run(const QString& sql) {
    Connection c(QStringLiteral("change"));
    ASSERT_TRUE(c.open(file).ok);
    const db::Status s = c.exec(sql);
    ASSERT_TRUE(s.ok) << s.text().toStdString();
  }
};

TEST_F(DbUpgrade, OldRowsGainTheNewColumnsFilledFromTheOldOnes) {
  makeOldDatabase({
      "INSERT INTO UserCode (Name, TOID, TOID2, APID) VALUES ('기관', '12345678', '87654321', 'APT00001')",
      "INSERT INTO Tong1 (TongID, GiganID, Salary) VALUES (1, 'DEP00001', 2)",
      "INSERT INTO Tong21 (TongID, GiganID) VALUES (1, 'WDR00001')",
      "INSERT INTO Apt1 (AptID, GiganID) VALUES (1, 'APT00001')",
      "INSERT INTO GroupAp1 (GroupName, AptID, GiganID) VALUES ('아파트', 1, 'APT00001')",
      "INSERT INTO GroupTo1 (TongID, GroupName, GiganID, Salary) VALUES (1, '급여', 'DEP00001', 3)",
      "INSERT INTO GroupTo3 (GroupName, TongID, GiganID, Salary) VALUES ('출금', 1, 'WDR00001', 2)",
      "INSERT INTO Tong2 (TongID, ResultID, Salary) VALUES (1, '01', 1)",
      "INSERT INTO Tong22 (TongID, ResultID) VALUES (1, '02')",
      "INSERT INTO Apt2 (AptID, ResultID) VALUES (1, '03')",
      "INSERT INTO GroupTo2 (TongID, ResultID) VALUES (1, '04')",
      "INSERT INTO GroupTo4 (TongID, ResultID) VALUES (1, '05')",
      "INSERT INTO GroupAp2 (AptID, ResultID) VALUES (1, '06')",
      "INSERT INTO BankCode (Id, Name) VALUES ('11', '가온'), ('20', '우리')",
      "INSERT INTO CodeS (Id, Name) VALUES ('Y', '정상')",
  });
  // The old rows were written only into the old columns, so everything checked below comes from
  // the upgrade itself.
  const db::Status s = upgrade();
  ASSERT_TRUE(s.ok) << s.text().toStdString();

  // TOID, TOID2 and APID are copied into their 10-suffixed columns, and both registration columns
  // are filled with NA150.
  EXPECT_EQ(query("SELECT TOID10, TOID210, APID10, TRegisterIN, TRegisterOUT FROM UserCode"),
            QStringList{"12345678|87654321|APT00001|NA150|NA150"});
  // In these four tables GiganID10 must equal GiganID row by row; value(0) compares the single row
  // each holds.
  for (const char* table : {"Tong1", "Tong21", "Apt1", "GroupAp1"})
    EXPECT_EQ(query(QStringLiteral("SELECT GiganID10 FROM %1").arg(QString::fromUtf8(table))).value(0),
              query(QStringLiteral("SELECT GiganID FROM %1").arg(QString::fromUtf8(table))).value(0))
        << table;
  EXPECT_EQ(query("SELECT Salary FROM Tong1"), QStringList{"2"});  // batch headers keep theirs
  // The templates of the old form lose their salary kinds.
  EXPECT_EQ(query("SELECT GiganID10, Salary FROM GroupTo1"), QStringList{"DEP00001|<null>"});
  EXPECT_EQ(query("SELECT GiganID10, Salary FROM GroupTo3"), QStringList{"WDR00001|<null>"});
  // ResultID is copied into ResultID4 in all six result tables. UNION ALL keeps the tables in the
  // order listed, so '01' to '06' also shows which table each value came from.
  EXPECT_EQ(query("SELECT ResultID4 FROM Tong2 UNION ALL SELECT ResultID4 FROM Tong22 UNION ALL SELECT ResultID4 FROM Apt2 "
                  "UNION ALL SELECT ResultID4 FROM GroupTo2 UNION ALL SELECT ResultID4 FROM GroupTo4 "
                  "UNION ALL SELECT ResultID4 FROM GroupAp2"),
            (QStringList{"01", "02", "03", "04", "05", "06"}));
  // Only a new database receives the starter banks; the forced values apply to 10 to 15.
  EXPECT_EQ(query("SELECT Id, Name, MoneyLaw, JuminCheck, SENDVERSION FROM BankCode ORDER BY Id"),
            (QStringList{"11|가온|1|1|1", "20|우리|0|0|0"}));
  // The existing Y is kept, and N is added beside it.
  EXPECT_EQ(query("SELECT Id FROM CodeS ORDER BY Id"), (QStringList{"N", "Y"}));
  EXPECT_EQ(query("SELECT count(*) FROM CodeP"), QStringList{"59"});
  // The conversion table gains one row, while the register itself stays empty.
  EXPECT_EQ(query("SELECT count(*) FROM TongRegisterConv"), QStringList{"1"});
  EXPECT_EQ(query("SELECT count(*) FROM TongRegister"), QStringList{"0"});
}

TEST_F(DbUpgrade, StarterCodesFillOnlyTablesThatHoldNothingOfTheUsers) {
  // An installation that started without them: only the data module's own "불능" in CodeS, the
  // user's own fund kind in CodeV, nothing else.
  makeOldDatabase({"INSERT INTO CodeS (Id, Name) VALUES ('N', '불능')", "INSERT INTO CodeV (Id, Name) VALUES ('09', '식대')"});
  ASSERT_TRUE(upgrade().ok);
  EXPECT_EQ(query("SELECT Id, Name FROM CodeV"), QStringList{"09|식대"});
  // CodeT held nothing, so it receives all five starter codes.
  EXPECT_EQ(query("SELECT Id FROM CodeT ORDER BY Id"), (QStringList{"01", "02", "03", "04", "05"}));
  // CodeS already held N, yet it still receives X, Y and Z; only CodeV, which held the user's own
  // kind, is left without starters.
  EXPECT_EQ(query("SELECT Id FROM CodeS ORDER BY Id"), (QStringList{"N", "X", "Y", "Z"}));
  // A table the user emptied on purpose after that stays empty only until the next start: an
  // installation without fund kinds cannot enter a batch.
  run("DELETE FROM CodeV");
  run("UPDATE CodeT SET Name = '관리비용' WHERE Id = '01'");
  // On the second start, the emptied CodeV is seeded again with four kinds. CodeT is not empty, so
  // its edited name survives.
  ASSERT_TRUE(upgrade().ok);
  EXPECT_EQ(query("SELECT count(*) FROM CodeV"), QStringList{"4"});
  EXPECT_EQ(query("SELECT Name FROM CodeT WHERE Id = '01'"), QStringList{"관리비용"});
}

TEST_F(DbUpgrade, ASecondRunChangesNothingButTheForcedBankValues) {
  ASSERT_TRUE(upgrade().ok);
  run("INSERT INTO GroupTo1 (TongID, GroupName, Salary, GiganID10) VALUES (1, '급여', 3, 'DEP0000001')");
  run("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, DisplayBankno) VALUES ('A', '11', '1-2', '1', '00000000000012')");
  run("UPDATE CodeP SET Name = '정상(수정)' WHERE Id = '0'");
  run("DELETE FROM CodeP WHERE Id = '99'");
  // The snapshot already includes the user's new template, register row, renamed CodeP entry and
  // deleted code 99.
  const QStringList before = dumpFile(file);

  // Banks 11 and 14 are set away from their forced values, and 20 is given a value of its own.
  run("UPDATE BankCode SET MoneyLaw = 0, JuminCheck = 0, SENDVERSION = '0' WHERE Id IN ('11', '14')");
  run("UPDATE BankCode SET MoneyLaw = 1 WHERE Id = '20'");
  ASSERT_TRUE(upgrade().ok);
  QStringList after = dumpFile(file);
  // Bank 20's own setting stays; 11 and 14 are forced back.
  qsizetype i = 0;
  while (i < after.size() && !after[i].endsWith(QStringLiteral("|20|우리|1|0|0"))) ++i;
  ASSERT_LT(i, after.size());
  // Only bank 20's MoneyLaw is put back to what it was before. The dump must then equal the
  // earlier one exactly, which shows the second run restored 11 and 14 and changed nothing else.
  after[i].replace(QStringLiteral("|20|우리|1|0|0"), QStringLiteral("|20|우리|0|0|0"));
  EXPECT_EQ(after, before);

  ASSERT_TRUE(upgrade().ok);
  // The template written after the first upgrade already has GiganID10, so later runs leave its
  // Salary of 3 alone.
  EXPECT_EQ(query("SELECT Salary FROM GroupTo1"), QStringList{"3"});  // a template of the new form keeps its kind
  EXPECT_EQ(query("SELECT Name FROM CodeP WHERE Id = '0'"), QStringList{"정상(수정)"});
}

TEST_F(DbUpgrade, DisplayBanknoIsFilledWhereEmpty) {
  ASSERT_TRUE(upgrade().ok);
  // Examples: "123-45-678" keeps its digits 12345678 and is padded on the left with zeros to 14.
  // Sixteen digits, or 17 after the dashes are removed, are cut to their first 14. An empty number
  // gives 14 zeros.
  const std::pair<const char*, const char*> cases[] = {
      {"123-45-678", "00000012345678"},
      {"1234567890123456", "12345678901234"},
      {"123-456-78901234567", "12345678901234"},
      {"12345678901234", "12345678901234"},
      {"", "00000000000000"},
  };
  int n = 0;
  for (const auto& [bankNo, display] : cases) {
    // Odd rows store NULL and even rows store empty text, so both kinds of empty are filled;
    // NapbuNO takes n to keep the rows distinct.
    run(QStringLiteral("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, DisplayBankno) VALUES ('A', '11', '%1', '%2', %3)")
            .arg(QString::fromUtf8(bankNo))
            .arg(n)
            .arg(n % 2 ? QStringLiteral("NULL") : QStringLiteral("''")));
    // The same function the upgrade uses is checked directly against each case.
    EXPECT_EQ(db::displayBankno(QString::fromUtf8(bankNo)), QString::fromUtf8(display)) << bankNo;
    ++n;
  }
  // A row that already has a display number must keep "55".
  run("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, DisplayBankno) VALUES ('A', '11', '999', 'kept', '55')");
  ASSERT_TRUE(upgrade().ok);
  QStringList expected;
  for (const auto& [bankNo, display] : cases) expected << QString::fromUtf8(display);
  expected << QStringLiteral("55");
  EXPECT_EQ(query("SELECT DisplayBankno FROM TongRegister ORDER BY rowid"), expected);
}

TEST_F(DbUpgrade, CodePIsReseededOnlyWithoutTheNewCodes) {
  ASSERT_TRUE(upgrade().ok);
  // Only 0 and 1 are left of the new codes, and X1 is added as a code of the user's own.
  run("DELETE FROM CodeP WHERE Id NOT IN ('0', '1')");
  run("INSERT INTO CodeP (Id, Name) VALUES ('X1', '우리 코드')");
  ASSERT_TRUE(upgrade().ok);
  // Without the new codes, CodeP is rebuilt: 59 rows again, X1 removed, and the starter order 0,
  // 1, 10 restored.
  EXPECT_EQ(query("SELECT count(*) FROM CodeP"), QStringList{"59"});
  EXPECT_EQ(query("SELECT count(*) FROM CodeP WHERE Id = 'X1'"), QStringList{"0"});
  EXPECT_EQ(query("SELECT Id FROM CodeP ORDER BY rowid LIMIT 3"), (QStringList{"0", "1", "10"}));

  run("INSERT INTO CodeP (Id, Name) VALUES ('X1', '우리 코드')");
  // Now only 1004 is missing and X1 is present. The 58 + 1 rows count as having the new codes and
  // are left as they are.
  run("DELETE FROM CodeP WHERE Id = '1004'");
  ASSERT_TRUE(upgrade().ok);
  EXPECT_EQ(query("SELECT count(*) FROM CodeP"), QStringList{"59"});  // 58 + X1: left as it was
  EXPECT_EQ(query("SELECT count(*) FROM CodeP WHERE Id = 'X1'"), QStringList{"1"});
}

TEST_F(DbUpgrade, AFailingStepLeavesTheDatabaseAsItWas) {
  // A step before the last: the forced bank values cannot be written.
  makeOldDatabase({"INSERT INTO BankCode (Id, Name) VALUES ('11', '가온')",
                   "CREATE TRIGGER refuse BEFORE UPDATE ON BankCode BEGIN SELECT RAISE(ABORT, 'refused'); END"});
  const QStringList before = dumpFile(file);
  const db::Status s = upgrade();
  EXPECT_FALSE(s.ok);
  EXPECT_FALSE(s.message.isEmpty());
  // The detail carries the database's own error text, here the trigger's 'refused'.
  EXPECT_TRUE(s.detail.contains(QStringLiteral("refused"))) << s.detail.toStdString();
  EXPECT_EQ(dumpFile(file), before);  // TongRegister and TongRegisterConv were not kept either
  // Only the database file remains in the data folder after the failure.
  EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList{"FbTarn.db"});
}

TEST_F(DbUpgrade, AFailureInTheLastStepThrowsAndLeavesTheDatabaseAsItWas) {
  // A template table without its salary column cannot be rebuilt.
  makeOldDatabase({"ALTER TABLE GroupTo1 DROP COLUMN Salary", "INSERT INTO UserCode (Name, TOID) VALUES ('기관', '1')"});
  const QStringList before = dumpFile(file);
  // This step reports failure by throwing DbError, not by returning a failed Status.
  EXPECT_THROW(upgrade(), db::DbError);
  EXPECT_EQ(dumpFile(file), before);
  // The data module stays usable: the next attempt reports the same.
  EXPECT_THROW(upgrade(), db::DbError);
}

TEST_F(DbUpgrade, ADamagedDatabaseIsReportedAndNeverReplaced) {
  QByteArray real;
  int page = 0;
  {
    ASSERT_TRUE(upgrade().ok);
    module.closeConnection();
    real = fileBytes(file);
    // The page number is read through a separate connection after the module has closed its own,
    // so the bytes in real match what was read.
    page = query("SELECT rootpage FROM sqlite_master WHERE name = 'CodeP'").value(0).toInt();
    ASSERT_GT(page, 1);
  }
  QByteArray pageDamaged = real;  // the b-tree page of a table holding rows
  // Page n starts at byte 4096 * (n - 1), so 64 bytes at the start of CodeP's page are
  // overwritten.
  for (int i = 4096 * (page - 1); i < 4096 * (page - 1) + 64; ++i) pageDamaged[i] = char(0x5A);
  QByteArray headerDamaged = real;
  // The first 16 bytes of an SQLite file hold its format string; replacing them makes the file
  // unrecognisable from its header.
  headerDamaged.replace(0, 16, "not a database!!");
  const std::pair<const char*, QByteArray> damaged[] = {
      {"text", QByteArray("이것은 데이터베이스가 아닙니다\r\n").repeated(50)},
      {"header", headerDamaged},
      {"page", pageDamaged},
      {"empty", QByteArray()},
      {"truncated", real.left(real.size() / 2)},
  };
  for (const auto& [what, bytes] : damaged) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    const db::Status s = upgrade();
    EXPECT_FALSE(s.ok) << what;
    EXPECT_EQ(s.message, TDM1::kOpenError) << what << ": " << s.text().toStdString();
    const std::string kind = what;
    // Only for these three is openAllTables also checked to give the open error; the damaged-page
    // and truncated files are not checked this way.
    if (kind == "text" || kind == "header" || kind == "empty") {
      EXPECT_EQ(module.openAllTables().message, TDM1::kOpenError) << what;
    }
    module.closeConnection();
    // The damaged bytes are still on disk unchanged: the file was neither repaired nor replaced by
    // a blank one.
    EXPECT_EQ(fileBytes(file), bytes) << what;
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList{"FbTarn.db"}) << what;
  }
}

TEST_F(DbUpgrade, WithoutTheBlankDatabaseNothingIsCreated) {
  TDM1 lost(data, home.filePath(QStringLiteral("missing/BlankDB.bin")));
  const db::Status s = lost.openAndUpgrade(data);
  EXPECT_FALSE(s.ok);
  EXPECT_TRUE(s.message.contains(QStringLiteral("BlankDB.bin"))) << s.text().toStdString();
  // With the blank archive missing, not even the database file or its folder contents are created.
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_TRUE(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  // After the failed open, opening the tables reports the open error instead of working on
  // nothing.
  EXPECT_EQ(lost.openAllTables().message, TDM1::kOpenError);
}

}  // namespace
