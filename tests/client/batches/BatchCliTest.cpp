// fbtarn-cli batch over a program folder's batches: the list of one kind and the details of one
// batch in the text file's columns.
#include <gtest/gtest.h>

#include "tests/client/batches/BatchFixture.h"
#include "tests/support/CliRunner.h"

using batches::BatchKind;

namespace {

TEST(BatchCli, ListsBatchesOfAKindAndShowsTheirDetails) {
  // BatchFixture seeds OUT001 as the withdrawal user code, which is why it appears in every listed
  // line.
  BatchFixture f;
  const qint64 sent = f.addBatch(BatchKind::withdrawal(), 3);
  // This update has no WHERE clause and reaches every Tong21 row, but at this point only the first
  // batch exists.
  f.exec(QStringLiteral("UPDATE Tong21 SET TotNo = 2, TotMoney = 1500000, SendDate = '2024-03-13', Rdate = '2024-03-14'"));
  f.addBatch(BatchKind::withdrawal(), 1);
  f.exec(QStringLiteral("UPDATE Tong21 SET SendDate = '2024-03-12' WHERE State = 1"));  // not sent: not shown
  const qint64 apartment = f.addBatch(BatchKind::apartment(), -1);
  f.addRow(BatchKind::apartment(), apartment,
           {{QStringLiteral("Dong"), QStringLiteral("101")}, {QStringLiteral("Ho"), QStringLiteral("1203")},
            {QStringLiteral("NapbuNo"), QStringLiteral("1011203")}, {QStringLiteral("Bigo"), QStringLiteral("김입주")},
            {QStringLiteral("IcheMoney"), 1234567}, {QStringLiteral("BankCode"), QStringLiteral("16")}});

  CliRun r = runFbtarnCli({QStringLiteral("batch"), QStringLiteral("list"), QStringLiteral("--kind"), QStringLiteral("withdrawal")});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  // The second batch's id is sent + 1 because addBatch takes the next identifier of the header
  // table.
  EXPECT_EQ(r.out, QStringLiteral("%1\tOUT001\t2\t1500000\t2024-03-14\t2024-03-13\t2024-03-14\t수신완료\n"
                                  "%2\tOUT001\t0\t0\t2024-03-14\t\t\t송신대기\n")
                       .arg(sent)
                       .arg(sent + 1));
  // A kind with no batches succeeds with empty output.
  r = runFbtarnCli({QStringLiteral("batch"), QStringLiteral("list"), QStringLiteral("--kind"), QStringLiteral("deposit")});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, QString());

  r = runFbtarnCli({QStringLiteral("batch"), QStringLiteral("show"), QStringLiteral("apartment"), QString::number(apartment)});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  // The account 301-12-345678 is addRow's default "30112345678" grouped 3-2-6. "관리비" and "미처리" are
  // the CodeT and CodeS names the fixture seeds for "01" and "Z".
  EXPECT_EQ(r.out, QStringLiteral("101\t1203\t김입주\t\t16\t축협\t301-12-345678\t2024-03-14\t1234567\t01\t관리비\tZ\t미처리\t\t\t1011203\t\t\t\t미송신\n"));

  // Mistyped kinds and numbers are usage errors; a batch that is not there is a failure.
  for (const QStringList& args : {QStringList{"batch", "list", "--kind", "savings"}, QStringList{"batch", "show", "apartment", "x"},
                                  QStringList{"batch", "show"}}) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    EXPECT_EQ(runFbtarnCli(args).code, 2);
  }
  r = runFbtarnCli({QStringLiteral("batch"), QStringLiteral("show"), QStringLiteral("withdrawal"), QStringLiteral("99")});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("대량출금-이용기관정보 자료가 없습니다: 99"))) << r.err.toStdString();
}

}  // namespace
