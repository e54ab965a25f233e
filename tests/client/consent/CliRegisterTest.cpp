// fbtarn-cli register over a small register: the list with its masked resident numbers, and the
// status actions with the screen's checks, messages and exit codes.
#include <gtest/gtest.h>

#include "tests/client/consent/RegisterFixture.h"
#include "tests/support/CliRunner.h"

namespace {

// Three rows of OUT001 at bank 11 are the starting point of every test here. P1 is waiting (status
// 0) with no result, P2 is completed (status 2) with result 0, and P3 is failed (status 3) with
// result 107.
class CliRegister : public ::testing::Test, protected RegisterFixture {
 protected:
  void SetUp() override {
    addRow(QStringLiteral("P1"), 0, QStringLiteral("김대기"), QStringLiteral("30100000001"));
    addRow(QStringLiteral("P2"), 2, QStringLiteral("이완료"), QStringLiteral("30100000002"), QStringLiteral("0"));
    addRow(QStringLiteral("P3"), 3, QStringLiteral("박오류"), QStringLiteral("30100000003"), QStringLiteral("107"));
  }
  // Each row comes back as "payer|status" in payer order, so one comparison shows whether an
  // action touched any stored status.
  QStringList statuses() { return rows(QStringLiteral("SELECT NapbuNO, Status FROM TongRegister ORDER BY NapbuNO")); }
};

// The columns are status name, name, institution, bank code, account, payer, masked resident
// number, sent date, received date and result text. P1 has no answer yet, so its last three
// columns are empty but still separated by tabs.
TEST_F(CliRegister, ListsTheRowsInKeyOrderWithTheResidentNumberMasked) {
  CliRun r = runFbtarnCli({"register", "list"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("등록대기\t김대기\tOUT001\t11\t30100000001\tP1\t800101-1******\t\t\t\n"
                                  "등록완료\t이완료\tOUT001\t11\t30100000002\tP2\t800101-1******\t2024-05-14\t2024-05-15\t정상처리\n"
                                  "등록오류\t박오류\tOUT001\t11\t30100000003\tP3\t800101-1******\t2024-05-14\t2024-05-15\t"
                                  "[107]주민등록번호 불일치\n"));
  // Filtering on status 3 keeps only the failed P3 row, and a single newline in the output means a
  // single line.
  r = runFbtarnCli({"register", "list", "--status", "3"});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("등록오류\t박오류"))) << r.out.toStdString();
  EXPECT_EQ(r.out.count(u'\n'), 1);
  // A status that is not a number is a usage error with exit code 2, unlike the code 1 of an
  // action the register refuses.
  EXPECT_EQ(runFbtarnCli({"register", "list", "--status", "x"}).code, 2);
}

TEST_F(CliRegister, TheStatusActionsRefuseAndChangeAsTheScreenDoes) {
  // 대기상태로 전환 names the row still waiting and changes nothing.
  CliRun r = runFbtarnCli({"register", "reset", "OUT001:11:301-00-000003:p3", "OUT001:11:30100000001:P1"});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("김대기:데이타를 삭제하셔야 합니다."))) << r.err.toStdString();
  EXPECT_EQ(statuses(), (QStringList{"P1|0", "P2|2", "P3|3"}));

  // Registering a completed registration again stops unless --no answers "작업을 취소 하시겠습니까?".
  r = runFbtarnCli({"register", "request", "OUT001:11:30100000002:P2", "OUT001:11:30100000003:P3"});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("등록 완료건이 존재합니다"))) << r.err.toStdString();
  // With --yes the question is answered in favour of cancelling, so a lone completed key still
  // ends with code 1 and no change.
  EXPECT_EQ(runFbtarnCli({"--yes", "register", "request", "OUT001:11:30100000002:P2"}).code, 1);
  EXPECT_EQ(statuses(), (QStringList{"P1|0", "P2|2", "P3|3"}));
  r = runFbtarnCli({"--no", "register", "request", "OUT001:11:30100000002:P2", "OUT001:11:30100000003:P3"});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("일괄 등록신청되었습니다."))) << r.err.toStdString();
  EXPECT_EQ(statuses(), (QStringList{"P1|0", "P2|0", "P3|0"}));
  // Requesting again also clears the result code and the received date of every row it sends back
  // to waiting.
  EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TongRegister WHERE ResultCD IS NOT NULL OR Receivedate IS NOT NULL")),
            QStringList{"0"});

  // Cancelling a waiting row moves it to status 4, and the other rows keep the statuses the
  // request just gave them.
  r = runFbtarnCli({"register", "cancel", "OUT001:11:30100000001:P1"});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(statuses(), (QStringList{"P1|4", "P2|0", "P3|0"}));

  // A row the register does not hold, and a key that is no key.
  r = runFbtarnCli({"register", "cancel", "OUT001:11:30100000009:P9"});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("출금동의 자료가 없습니다: OUT001:11:30100000009:P9"))) << r.err.toStdString();
  // A key with three parts instead of four, and an action given no keys at all, are both usage
  // errors with code 2.
  EXPECT_EQ(runFbtarnCli({"register", "cancel", "OUT001:11:P1"}).code, 2);
  EXPECT_EQ(runFbtarnCli({"register", "approve"}).code, 2);
  EXPECT_EQ(statuses(), (QStringList{"P1|4", "P2|0", "P3|0"}));
}

}  // namespace
