// The status actions of the register (등록신청, 해지신청, 대기상태로 전환): what they ask, what
// they refuse, what they change, and that a failure changes no row at all.
#include <gtest/gtest.h>

#include "client/consent/ConsentRegister.h"
#include "client/consent/StatusActions.h"
#include "tests/client/consent/RegisterFixture.h"

using consent::Confirmation;
using consent::StatusAction;

namespace {

// Inherits the context, scripted messages and database helpers from RegisterFixture. Each test
// reads its results from those after running a status action.
class StatusActions : public ::testing::Test, protected RegisterFixture {
 protected:
  // Defaults to Confirmation::Ask, so each call shows its confirmation box and takes the next
  // scripted answer. The tests read the returned value as the number of rows changed, which is 0
  // on a refusal, a cancel or a failure.
  int run(StatusAction action, const QList<qint64>& ids, Confirmation confirmation = Confirmation::Ask) {
    return consent::runStatusAction(context, action, ids, confirmation);
  }
  // Each row comes back as its columns joined by '|', with NULL shown as <null>. Ordering by
  // NapbuNO makes the comparison independent of insertion order.
  QStringList states() {
    return rows(QStringLiteral("SELECT NapbuNO, Status, Senddate, Receivedate, ResultYN, ResultCD FROM TongRegister ORDER BY NapbuNO"));
  }
};

// Status 3 and status 9 both come back as 0, and status 7 comes back as 4. Both dates and both
// result columns are cleared. With three rows selected, the box names the count rather than a
// payer, and the wait message is shown once before and once after the change.
TEST_F(StatusActions, ResetSetsErrorsBackToTheirWaitingStatusAndClearsTheResult) {
  const qint64 a = addRow(QStringLiteral("P1"), 3, QStringLiteral("김오류"), QStringLiteral("30100000002"), QStringLiteral("107"));
  const qint64 b = addRow(QStringLiteral("P2"), 7, QStringLiteral("박해지"), QStringLiteral("30100000003"), QStringLiteral("2003"));
  const qint64 c = addRow(QStringLiteral("P3"), 9, QStringLiteral("최미등록"));
  messages.answer(MsgButton::Ok);
  EXPECT_EQ(run(StatusAction::Reset, {a, b, c}), 3);
  EXPECT_EQ(messages.log(), (QStringList{"box(등록신청; Ok|Cancel): 선택갯수 = [3] 일괄 신청하시겠습니까?", "wait: 자료 변환 중...현재 0건 처리",
                                         "wait: 자료 변환 중...현재 3건 처리", "information: 일괄 재신청되었습니다."}));
  EXPECT_EQ(states(), (QStringList{"P1|0|<null>|<null>|<null>|<null>", "P2|4|<null>|<null>|<null>|<null>",
                                   "P3|0|<null>|<null>|<null>|<null>"}));
  EXPECT_TRUE(logLines().contains(QStringLiteral("출금동의 등록/해지 재신청 3 건")));
}

// A single row still at status 0 blocks the whole reset. The refusal names that row's payer, no
// confirmation box is asked, and the status 3 row keeps its values.
TEST_F(StatusActions, ResetRefusesASelectionWithARegistrationStillWaiting) {
  const qint64 a = addRow(QStringLiteral("P1"), 3, QStringLiteral("김오류"), QStringLiteral("30100000002"), QStringLiteral("107"));
  const qint64 b = addRow(QStringLiteral("P2"), 0, QStringLiteral("이대기"), QStringLiteral("30100000003"));
  const QStringList before = states();
  EXPECT_EQ(run(StatusAction::Reset, {a, b}), 0);
  EXPECT_EQ(messages.log(), QStringList{"information: 이대기:데이타를 삭제하셔야 합니다."});
  EXPECT_EQ(states(), before);
}

// Two runs over the same two rows. Answering Yes to the completed-registration warning stops
// before any change. Answering No leads on to the ordinary Ok/Cancel box, after which both rows,
// from status 2 and 3, end at status 0 with no result code.
TEST_F(StatusActions, RegisteringACompletedRegistrationAgainAsksFirst) {
  const qint64 a = addRow(QStringLiteral("P1"), 2, QStringLiteral("김완료"), QStringLiteral("30100000002"), QStringLiteral("0"));
  const qint64 b = addRow(QStringLiteral("P2"), 3, QStringLiteral("이오류"), QStringLiteral("30100000003"), QStringLiteral("107"));
  const QStringList before = states();
  messages.answerYes();  // 작업을 취소 하시겠습니까? Yes
  EXPECT_EQ(run(StatusAction::Register, {a, b}), 0);
  EXPECT_EQ(messages.log(), QStringList{"box(작업을 취소 하시겠습니까?; Yes|No): 등록 완료건이 존재합니다"});
  EXPECT_EQ(states(), before);

  messages.clear();
  messages.answerNo().answer(MsgButton::Ok);
  EXPECT_EQ(run(StatusAction::Register, {a, b}), 2);
  EXPECT_EQ(messages.texts(QStringLiteral("information")), QStringList{"일괄 등록신청되었습니다."});
  EXPECT_EQ(rows(QStringLiteral("SELECT Status, ResultCD FROM TongRegister ORDER BY NapbuNO")), (QStringList{"0|<null>", "0|<null>"}));
}

// With one row selected, the box names the payer instead of a count. Cancel keeps status 2, and Ok
// moves it to 4 with dates and results cleared. An empty selection asks nothing and only shows the
// selection hint.
TEST_F(StatusActions, OneRowIsAskedForByNameAndCancelChangesNothing) {
  const qint64 a = addRow(QStringLiteral("P1"), 2, QStringLiteral("김완료"), QStringLiteral("30100000002"), QStringLiteral("0"));
  messages.answer(MsgButton::Cancel);
  EXPECT_EQ(run(StatusAction::Cancel, {a}), 0);
  EXPECT_EQ(messages.log(), QStringList{"box(해지신청; Ok|Cancel): 이름 = [김완료] 를 신청하시겠습니까?"});
  EXPECT_EQ(one(QStringLiteral("SELECT Status FROM TongRegister")), QStringLiteral("2"));

  messages.clear();
  messages.answer(MsgButton::Ok);
  EXPECT_EQ(run(StatusAction::Cancel, {a}), 1);
  EXPECT_EQ(messages.last(), QStringLiteral("information: 일괄 해지신청되었습니다."));
  EXPECT_EQ(states(), QStringList{"P1|4|<null>|<null>|<null>|<null>"});

  messages.clear();
  EXPECT_EQ(run(StatusAction::Cancel, {}), 0);
  EXPECT_EQ(messages.log(), QStringList{"information: 키보드(Shift)+방향키, 마우스+키보드(CTRL)키를 이용하여 선택하세요"});
}

// The whole selection must succeed or fail as one. Even though earlier chunks would succeed, every
// row keeps its status, result code and receive date. One failure notice and one error carrying
// the trigger's text are shown, and the wait dialog is closed.
TEST_F(StatusActions, ADatabaseErrorPartWayChangesNoRowAtAll) {
  // Generates i = 0 to 1199: payers P0000 to P1199, accounts 30100000000 upward, all at status 3
  // with result code 107 and a receive date.
  exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1199) "
                      "INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, Status, NAME, Receivedate, ResultYN, ResultCD) "
                      "SELECT 'OUT001', '11', printf('301%08d', i), printf('P%04d', i), 3, 'N' || i, '2024-05-15 09:30:00', 0, 107 "
                      "FROM n"));
  QList<qint64> ids;
  // rows() yields text, so each rowid is parsed back to an integer. NapbuNO order puts P1100 at
  // index 1100 of the selection.
  for (const QString& id : rows(QStringLiteral("SELECT rowid FROM TongRegister ORDER BY NapbuNO"))) ids << id.toLongLong();
  // The store refuses one row of the third chunk.
  exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF Status ON TongRegister WHEN OLD.NapbuNO = 'P1100' "
                      "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END"));
  // A snapshot of every row's status, result code and receive date, compared again after the
  // failed run.
  const QString before = one(QStringLiteral("SELECT group_concat(Status || ResultCD || Receivedate) FROM TongRegister"));
  messages.answer(MsgButton::Ok);
  EXPECT_EQ(run(StatusAction::Register, ids), 0);
  EXPECT_EQ(messages.texts(QStringLiteral("information")), QStringList{"등록신청이  실패 되었습니다."});
  ASSERT_EQ(messages.texts(QStringLiteral("error")).size(), 1);
  EXPECT_TRUE(messages.texts(QStringLiteral("error"))[0].contains(QStringLiteral("disk trouble")));
  EXPECT_EQ(one(QStringLiteral("SELECT group_concat(Status || ResultCD || Receivedate) FROM TongRegister")), before);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM TongRegister WHERE Status = 3")), QStringLiteral("1200"));
  EXPECT_FALSE(messages.waitVisible());
}

// Opening counts one row at status 3. Selecting all and requesting cancellation moves both rows to
// 4, so the status 3 item drops to 0 and status 4 shows 2. A reset with Confirmation::Given then
// asks no box, and P1, already at 4, stays at 4.
TEST_F(StatusActions, TheScreenCountsAfterAnActionAndTheCommandLineConfirmsByItself) {
  addRow(QStringLiteral("P1"), 3, QStringLiteral("김오류"), QStringLiteral("30100000002"), QStringLiteral("107"));
  addRow(QStringLiteral("P2"), 6, QStringLiteral("이해지"), QStringLiteral("30100000003"), QStringLiteral("0"));
  consent::ConsentRegister r(context);
  ASSERT_TRUE(r.open());
  EXPECT_EQ(r.statusItemText(3), QStringLiteral("등록오류(1)"));
  ASSERT_TRUE(r.toggleSelectAll());
  messages.answer(MsgButton::Ok);
  EXPECT_TRUE(r.requestCancellation());
  EXPECT_EQ(r.statusItemText(3), QStringLiteral("등록오류(0)"));
  EXPECT_EQ(r.statusItemText(4), QStringLiteral("해지대기(2)"));
  EXPECT_EQ(r.cellText(0, 0), QStringLiteral("해지대기"));

  messages.clear();
  EXPECT_EQ(run(StatusAction::Reset, {r.rowId(0)}, Confirmation::Given), 1);
  EXPECT_EQ(messages.texts(QStringLiteral("box")), QStringList{});
  EXPECT_EQ(one(QStringLiteral("SELECT Status FROM TongRegister WHERE NapbuNO = 'P1'")), QStringLiteral("4"));
}

// Statuses 0,0,1,2,2,2,7,9 and -1, with the -1 row then set to NULL. byStatus holds 2, 1 and 3 for
// statuses 0 to 2 and 1 for status 7. The 9 and the NULL fall into other, and all counts all nine.
TEST_F(StatusActions, CountsComeFromOneGroupedQuery) {
  // Each payer number is P plus the count of rows already present, giving P0 to P8, so the ninth
  // row is P8.
  for (int s : {0, 0, 1, 2, 2, 2, 7, 9, -1}) addRow(QStringLiteral("P%1").arg(rows(QStringLiteral("SELECT 1 FROM TongRegister")).size()), s);
  exec(QStringLiteral("UPDATE TongRegister SET Status = NULL WHERE NapbuNO = 'P8'"));
  consent::StatusCounts counts;
  ASSERT_TRUE(consent::readStatusCounts(data.connection(), &counts));
  EXPECT_EQ(counts.byStatus, (std::array<qint64, 8>{2, 1, 3, 0, 0, 0, 0, 1}));
  EXPECT_EQ(counts.other, 2);
  EXPECT_EQ(counts.all, 9);
}

}  // namespace
