// fbtarn-cli import: a fixed-width file through a stored layout into a batch, as a script sees it.
#include <gtest/gtest.h>

#include "client/app/FirmSettings.h"
#include "client/db/TDM1.h"
#include "common/Cp949.h"
#include "common/FixedField.h"
#include "tests/support/CliRunner.h"
#include "tests/support/DbRows.h"
#include "tests/support/TempHome.h"

namespace {

// Each query opens the database again, so it sees what the separate CLI process committed. Each
// row comes back as its columns joined with '|', as the expected values show.
QStringList query(const TempHome& home, const QString& sql) {
  db::TDM1 data(home.program() + "Data/", binFolder() + "/BlankDB.bin");
  EXPECT_TRUE(data.openAndUpgrade(data.dataFolder()));
  return rows(data.connection(), sql);
}

// A deposit batch 1 (waiting), a withdrawal batch 2 (waiting) and a sent deposit batch 3, the
// layout "거래처" of the transfer records (bank 1-3, payer 4-13, name 14-23, account 24-38, amount
// 39-52, fund kind 53-54), fund kinds 01 of both tables.
void prepare(const TempHome& home) {
  // "db upgrade" creates the program folder's database before it is opened directly below.
  ASSERT_EQ(runFbtarnCli({"db", "upgrade"}).code, 0);
  // With the account check off, the sample account number is not refused by the account check.
  ASSERT_TRUE(FirmSettings(home.path("Firm.ini")).setAccountCheck(false));
  db::TDM1 data(home.program() + "Data/", binFolder() + "/BlankDB.bin");
  ASSERT_TRUE(data.openAndUpgrade(data.dataFolder()));
  // In the TongConv row each field has a start and a length: 1/3, 4/10, 14/10, 24/15, 39/14 and
  // 53/2, which match the positions given above.
  for (const char* s : {
           "INSERT OR REPLACE INTO CodeV (Id, Name) VALUES ('01', '급여')",
           "INSERT OR REPLACE INTO CodeT (Id, Name) VALUES ('01', '관리비')",
           "INSERT OR REPLACE INTO BankCode (Id, Name) VALUES ('11', '가온'), ('04', '국민'), ('88', '신한')",
           "INSERT INTO UserCode (Name, TOID10, TOID210) VALUES ('가온상사', 'GIGAN001', '000001')",
           "INSERT INTO Tong1 (TongID, GiganID10, IcheDate, State) VALUES (1, 'GIGAN001', '2024-03-14', 1), "
           "(3, 'GIGAN001', '2024-03-14', 2)",
           "INSERT INTO Tong21 (TongID, GiganID10, IcheDate, State) VALUES (2, '000001', '2024-03-14', 1)",
           "INSERT INTO TongConv (Name, Len, BankCodeS, BankCodeN, NameS, NameN, BankNoS, BankNoN, IcheDateS, IcheDateN, "
           "IcheMoneyS, IcheMoneyN, NapbuNoS, NapbuNoN, ChunDateS, ChunDateN, KitaS, KitaN) "
           "VALUES ('거래처', 0, 1, 3, 4, 10, 14, 10, 24, 15, 39, 14, 53, 2, 0, 0, 0, 0)",
       })
    ASSERT_TRUE(data.connection().exec(QString::fromUtf8(s))) << s;
}

// The widths 3, 10, 10, 15 and 14 add up to 52, so the fund kind "01" lands in columns 53 and 54,
// and CR LF ends each record.
QByteArray record(const QString& bank, const QString& payer, const QString& amount) {
  return fixed::left(bank, 3) + fixed::left(payer, 10) + fixed::left(QStringLiteral("홍길동"), 10) +
         fixed::left(QStringLiteral("123-45-678901"), 15) + fixed::left(amount, 14) + "01\r\n";
}

}  // namespace

TEST(CliImport, ConvertsIntoTheBatchAndReportsTheErrors) {
  TempHome home;
  prepare(home);
  QByteArray file;
  for (int i = 0; i < 10; ++i)
    file += record(i == 2 ? "1" : i == 5 ? " 26" : "11", QString("P%1").arg(i), i == 4 ? "1234.50" : i == 7 ? "" : "1,234,500원");
  home.write("pay.txt", file);
  const CliRun run = runFbtarnCli({"import", "--layout", "거래처", "--batch", "deposit:1", "--salary", "3", home.path("pay.txt")});
  // Bank "1" is 01, not registered; the sign-less fraction and the blank amount fail.
  EXPECT_EQ(run.code, 0) << run.err.toStdString();
  // stdout holds three tab-separated records: the converted count, the error count and the
  // report's path.
  EXPECT_EQ(run.out, "converted\t7\nerrors\t3\nreport\t" + home.path("Temp/Error.txt") + "\n");
  // --salary 3 lands on every converted row, and each row gets a DataNo of its own.
  EXPECT_EQ(query(home, "SELECT Count(*), Sum(IcheMoney), Min(Salary), Max(Salary), Count(DISTINCT DataNo) FROM Tong2 WHERE TongID = 1"),
            QStringList{"7|8641500|3|3|7"});
  // No screen closes after a conversion from the command line: the header's totals follow at once.
  EXPECT_EQ(query(home, "SELECT TotNo, TotMoney FROM Tong1 WHERE TongID = 1"), QStringList{"7|8641500"});
  // The bank " 26" of record 5 is stored as 88.
  EXPECT_EQ(query(home, "SELECT BankCode FROM Tong2 WHERE NapbuNo = 'P5'"), QStringList{"88"});
  const QStringList report = cp949::decodeLossy(home.read("Temp/Error.txt")).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(report.size(), 3);
  // Each report line starts with the refused record's own fields, the bank "1" padded to three
  // columns followed by the payer, and ends with the reason.
  EXPECT_TRUE(report[0].startsWith("1  P2") && report[0].endsWith("   오류 : 은행코드 오류"));
  EXPECT_TRUE(report[1].endsWith("   오류 : 이체금액 오류"));
  EXPECT_TRUE(report[2].endsWith("   오류 : 이체금액 오류"));
}

TEST(CliImport, RefusalsLeaveTheBatchAsItWas) {
  TempHome home;
  prepare(home);
  home.write("pay.txt", record("04", "P1", "100") + record("11", "P2", "100"));
  home.write("other.txt", record("04", "P1", "100"));
  // Each case gives the arguments, the expected exit code and a fragment stderr must contain; ""
  // matches any stderr.
  struct Case {
    QStringList args;
    int code;
    const char* said;
  } cases[] = {
      {{"--layout", "거래처", "--batch", "withdrawal:2", home.path("other.txt")}, 1, ""},
      {{"--layout", "없음", "--batch", "deposit:1", home.path("pay.txt")}, 1, "자료변환 설정이 없습니다: 없음"},
      {{"--layout", "거래처", "--batch", "deposit:3", home.path("pay.txt")}, 1, "이미 송신된 자료"},
      {{"--layout", "거래처", "--batch", "deposit:9", home.path("pay.txt")}, 1, "자료가 없습니다: 9"},
      {{"--layout", "거래처", "--batch", "deposit:1", home.path("missing.txt")}, 1, "을 읽을 수 없습니다."},
      {{"--layout", "거래처", "--batch", "deposit", home.path("pay.txt")}, 2, ""},
      {{"--layout", "거래처", "--batch", "deposit:1", "--salary", "4", home.path("pay.txt")}, 2, ""},
      {{"--batch", "deposit:1", home.path("pay.txt")}, 2, ""},
  };
  for (const Case& c : cases) {
    const CliRun run = runFbtarnCli(QStringList{"import"} + c.args);
    EXPECT_EQ(run.code, c.code) << c.args.join(' ').toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.said))) << run.err.toStdString();
  }
  // After all the refusals both detail tables are still empty.
  EXPECT_EQ(query(home, "SELECT Count(*) FROM Tong2"), QStringList{"0"});
  EXPECT_EQ(query(home, "SELECT Count(*) FROM Tong22"), QStringList{"0"});
  // The withdrawal batch takes only its own group's banks: 04 is refused, 11 converted.
  const CliRun run = runFbtarnCli({"import", "--layout", "거래처", "--batch", "withdrawal:2", home.path("pay.txt")});
  EXPECT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_TRUE(cp949::decodeLossy(home.read("Temp/Error.txt")).contains("   오류 : 타행계좌 처리불가"));
  // Only record P2 reaches the withdrawal batch, with its amount of 100.
  EXPECT_EQ(query(home, "SELECT NapbuNo, IcheMoney FROM Tong22 WHERE TongID = 2"), QStringList{"P2|100"});
}
