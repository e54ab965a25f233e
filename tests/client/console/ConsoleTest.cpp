// The send/receive console's screen logic over a stand-in library whose server is the bank's
// rules: the road of a batch, the checks before a send, recording a send, and what happens when
// a step fails.
#include <QDir>
#include <QFile>

#include "client/consent/RegisterPreview.h"
#include "client/console/ConsoleTexts.h"
#include "client/console/EdiList.h"
#include "client/console/SendChecks.h"
#include "client/console/SendIntent.h"
#include "client/documents/SentDocuments.h"
#include "tests/client/console/ConsoleFixture.h"

using console::ConsoleView;
using console::EdiConsole;
using console::Mode;

namespace {

// Which of send, cancel and close are visible ("S", "C", "X"), lower case when disabled.
QString buttons(const ConsoleView& v) {
  // Each visible button adds one letter in the fixed order send, cancel, close, and the case of
  // the letter shows whether it is enabled. For example, a view showing an enabled send, a
  // disabled cancel and no close gives "Sc", and a view showing only a disabled close gives "x".
  QString out;
  if (v.sendVisible) out += v.sendEnabled ? u'S' : u's';
  if (v.cancelVisible) out += v.cancelEnabled ? u'C' : u'c';
  if (v.closeVisible) out += v.closeEnabled ? u'X' : u'x';
  return out;
}

// Pins the result text for each pair of library call and return code. The text depends on the call
// as well as the code: -10 yields one text for Receive and another for ReReceive and Send.
// Likewise 0 means "nothing to send" for Send but "nothing to receive" for both receive calls.
TEST(ConsoleTexts, ResultTextsByCallAndCode) {
  using console::LibraryCall;
  const struct {
    LibraryCall call;
    int code;
    const char* text;
  } cases[] = {
      {LibraryCall::None, 0, "오류없음"},
      {LibraryCall::Send, 3, "송신 완료"},
      {LibraryCall::Receive, 1, "수신 완료"},
      {LibraryCall::ReReceive, 2, "수신 완료"},
      {LibraryCall::ResultReceiveNoDlg, 1, "송수신 결과 파일 수신 완료"},
      {LibraryCall::EnvSetup, 1, "정상 처리 되었습니다."},
      {LibraryCall::Send, 0, "송신할 파일이 없습니다"},
      {LibraryCall::Receive, 0, "수신할 파일이 없습니다"},
      {LibraryCall::ResultReceiveNoDlg, 0, "수신할 파일이 없습니다"},
      {LibraryCall::EnvSetup, 0, "취소되었습니다."},
      {LibraryCall::Send, -1, "처리가 중단되었습니다"},
      {LibraryCall::Receive, -999, "처리가 중단되었습니다"},
      {LibraryCall::Receive, -10, "수신 자료 처리중 오류 발생"},
      {LibraryCall::ReReceive, -10, "사용자 ID가 등록되어 있지 않습니다"},
      {LibraryCall::Send, -10, "사용자 ID가 등록되어 있지 않습니다"},
      {LibraryCall::Send, -20, "디렉토리 설정이 되어 있지 않습니다"},
      {LibraryCall::Send, -30, "헤더 생성 오류 발생"},
      {LibraryCall::Send, -40, "헤더 검사 오류 발생"},
      {LibraryCall::Send, -50, "송신 파일 Merge 오류 발생"},
      {LibraryCall::Send, -60, "송신 파일 압축 오류 발생"},
      {LibraryCall::Send, -777, "프로그램 오류 발생 (Registry 관련)"},
      {LibraryCall::Receive, -888, "비밀번호 기능 이용시 비밀번호 입력 실패"},
      {LibraryCall::Send, -666, "?????"},
  };
  // The streamed code names the failing row. Several rows share a text, so the code is what tells
  // them apart. The last case shows that a code without an entry (-666 for Send) gets the table's
  // fallback text rather than a blank.
  for (const auto& c : cases) EXPECT_EQ(console::resultText(c.call, c.code), QString::fromUtf8(c.text)) << c.code;

  // SendReceive: the failed part's text, the receive part winning when both failed.
  EXPECT_EQ(console::sendReceiveResultText(-1, 2), QStringLiteral("처리가 중단되었습니다"));
  // Send returned 0, which counts as a failed part, while receive succeeded with 2. So the send
  // part's "no file to send" text is shown.
  EXPECT_EQ(console::sendReceiveResultText(0, 2), QStringLiteral("송신할 파일이 없습니다"));
  // Both parts failed (-1 and -10). The receive part's -10 text wins over the send part's stop
  // text.
  EXPECT_EQ(console::sendReceiveResultText(-1, -10), QStringLiteral("수신 자료 처리중 오류 발생"));
  // Send succeeded with 1 and receive returned 0. Only the receive part failed, so its "no file to
  // receive" text is shown.
  EXPECT_EQ(console::sendReceiveResultText(1, 0), QStringLiteral("수신할 파일이 없습니다"));
}

// Checks how a list line is turned into cells, the position counter and the log lines.
TEST(ConsoleList, CellsCounterAndLogLines) {
  console::EdiList list;
  EXPECT_EQ(console::EdiList::titles(),
            (QStringList{"기  관  명", "업 무 명", "파일정보", "건 수", "금    액"}));
  // With no lines, the counter shows its "no data" text whatever row is passed.
  EXPECT_EQ(list.counterText(-1), QStringLiteral("자료 없음"));
  // Counts and amounts get thousands separators and the amount gets a leading backslash. For
  // example, 1234 shows as "1,234" and 56789000 as "\56,789,000".
  list.addLine(TEdiInfo{1, QStringLiteral("가온상사"), QStringLiteral("TO110"), 1234, 56789000});
  // A name of only blanks shows the list's unknown text. An amount of 0 leaves the amount cell
  // empty.
  list.addLine(TEdiInfo{7, QStringLiteral("  "), QStringLiteral("RG110"), 3, 0});
  // A first field the list does not map shows the unknown text in the work name column. A negative
  // amount (-5) also leaves the amount cell empty.
  list.addLine(TEdiInfo{9, QStringLiteral("기타"), QString(), 0, -5});
  EXPECT_EQ(listTexts(list), (QStringList{"가온상사|대량입금|TO110|1,234|\\56,789,000", "알수없음|출금동의신청|RG110|3|",
                                      "기타|알수없음||0|"}));
  // The counter is one-based over all lines, and -1 counts as the first row. With three lines, -1
  // gives "1 / 3" and index 1 gives "2 / 3".
  EXPECT_EQ(list.counterText(-1), QStringLiteral("1 / 3"));
  EXPECT_EQ(list.counterText(1), QStringLiteral("2 / 3"));
  // A log line starts with the given action word and joins the cells with ", ".
  EXPECT_EQ(list.logLines(QStringLiteral("송신")).front(), QStringLiteral("송신, 가온상사, 대량입금, TO110, 1,234, \\56,789,000"));
  // Only the count and amount columns (indexes 3 and 4) are right-aligned.
  EXPECT_TRUE(console::EdiList::rightAligned(3) && console::EdiList::rightAligned(4) && !console::EdiList::rightAligned(2));
}

TEST_F(ConsoleTest, DepositBatchGoesFromWaitingToSentToReceived) {
  // The returned id is kept so the later header query can pick out this batch.
  const qint64 id = depositBatch(tomorrow(), {"30100000011", "30100000029", "30100000037"});
  auto send = console(Mode::Send);
  EXPECT_EQ(send->view().caption, QStringLiteral("송신"));
  send->start();
  EXPECT_EQ(send->view().listTitle, QStringLiteral("송신 자료 내역 : "));
  EXPECT_EQ(listTexts(send->list()), QStringList{"가온데모상사|대량입금|TO110|3|\\3,000,000"});
  EXPECT_EQ(send->view().message, QStringLiteral("\"송신\" 버튼을 누르세요."));
  EXPECT_EQ(send->view().sendCaption, QStringLiteral(" 송 신"));
  EXPECT_EQ(buttons(send->view()), QStringLiteral("SC"));
  EXPECT_EQ(send->view().focus, ConsoleView::Focus::Send);
  // Starting a send console prepares the send folder: one generated document for the waiting
  // batch. State 1 is the waiting state before any send.
  EXPECT_EQ(filesIn(folders_.send), QStringList{"Tong1_1"});
  EXPECT_EQ(rows("SELECT State FROM Tong1"), QStringList{"1"});

  send->pressSend();
  // The delivery list is fetched before the upload: what it holds of these documents is what a
  // send cut off later is judged against.
  EXPECT_EQ(bank_->calls, (QStringList{"ResultReceiveNoDlg", "Send"}));
  EXPECT_TRUE(bank_->refusals.isEmpty()) << bank_->refusals.join(u'\n').toStdString();
  EXPECT_TRUE(send->sent());
  EXPECT_EQ(send->view().message, QStringLiteral("송신 성공."));
  EXPECT_FALSE(send->view().messageRed);
  EXPECT_EQ(buttons(send->view()), QStringLiteral("X"));
  EXPECT_EQ(send->view().focus, ConsoleView::Focus::Close);
  // After the upload, both the header row and the detail rows move to state 2.
  EXPECT_EQ(rows("SELECT State FROM Tong1 UNION ALL SELECT DISTINCT State FROM Tong2"), (QStringList{"2", "2"}));
  EXPECT_EQ(logLines(), QStringList{"송신, 가온데모상사, 대량입금, TO110, 3, \\3,000,000"});

  // Moving the clock forward 600 seconds separates the receive run's time from the send's.
  clock_.advanceSeconds(600);
  auto receive = console(Mode::Receive);
  // Receiving starts at once: close is shown, disabled until the run ends.
  EXPECT_EQ(buttons(receive->view()), QStringLiteral("x"));
  receive->start();
  EXPECT_TRUE(receive->received());
  EXPECT_FALSE(receive->failed());
  EXPECT_EQ(receive->view().listTitle, QStringLiteral("수신 자료 내역 : "));
  EXPECT_EQ(receive->view().message, QStringLiteral("수신된 자료의 처리가 완료되었습니다."));
  EXPECT_EQ(listTexts(receive->list()), QStringList{"가온데모상사|대량입금|TI110|3|\\3,000,000"});
  // The bank refused the account ending in 9; the header's totals count the two others.
  EXPECT_EQ(rows("SELECT BankNo, State, IcheYebu, ResultID4, Rdate FROM Tong2 ORDER BY DataNo"),
            (QStringList{"30100000011|3|Y|0000|2024-05-16", "30100000029|3|N|0101|2024-05-16",
                         "30100000037|3|Y|0000|2024-05-16"}));
  // The totals count only the accepted details. Three transfers of 1,000,000 give 3 and 3000000 in
  // total, while the two accepted ones give 2 and 2000000.
  EXPECT_EQ(rows(QStringLiteral("SELECT State, E1TotNo, E1TotMon, E1JunNo, E1JunMon, TotNo, TotMoney FROM Tong1 "
                                "WHERE TongID = %1").arg(id)),
            QStringList{"3|3|3000000|2|2000000|3|3000000"});
  EXPECT_EQ(logLines().back(), QStringLiteral("수신, 가온데모상사, 대량입금, TI110, 3, \\3,000,000"));
}

// In SendReceive mode one press sends and receives through a single library call, after the
// delivery list is fetched.
TEST_F(ConsoleTest, SendAndReceiveInOneCall) {
  depositBatch(tomorrow(), {"30100000011", "30100000029"});
  auto c = console(Mode::SendReceive);
  c->start();
  EXPECT_EQ(c->view().sendCaption, QStringLiteral(" 송수신"));
  EXPECT_EQ(c->view().message, QStringLiteral("\"송수신\" 버튼을 누르세요."));
  c->pressSend();
  EXPECT_EQ(bank_->calls, (QStringList{"ResultReceiveNoDlg", "SendReceive"}));
  EXPECT_TRUE(c->sent() && c->received());
  EXPECT_EQ(c->view().message, QStringLiteral("수신된 자료의 처리가 완료되었습니다."));
  EXPECT_EQ(listTexts(c->list()), QStringList{"가온데모상사|대량입금|TI110|2|\\2,000,000"});
  // Of the two accounts, the one ending in 9 is refused again, which leaves one accepted detail in
  // the header.
  EXPECT_EQ(rows("SELECT State, E1JunNo FROM Tong1"), QStringList{"3|1"});
  // Both the outgoing and the incoming document are logged under the SendReceive action word.
  EXPECT_EQ(logLines(), (QStringList{"송수신, 가온데모상사, 대량입금, TO110, 2, \\2,000,000",
                                     "송수신, 가온데모상사, 대량입금, TI110, 2, \\2,000,000"}));
}

// Each case sets the clock on today's date and asks whether a batch dated today must be refused.
// The limit is inclusive: 17:00:00 passes and 17:00:01 is refused for every kind of batch. At
// 23:59:59 nothing is dated today, so nothing is refused.
TEST_F(ConsoleTest, SameDayCutOffAtFivePm) {
  const struct {
    QTime time;
    const char* kind;  // the waiting batch dated today, or nothing
    bool refused;
  } cases[] = {
      {QTime(17, 0, 0), "deposit", false},     {QTime(17, 0, 1), "deposit", true}, {QTime(17, 0, 1), "withdrawal", true},
      {QTime(17, 0, 1), "apartment", true},    {QTime(23, 59, 59), nullptr, false},
  };
  // The refusal is the batch kind's name followed by this fixed suffix. That lets each case check
  // both which kind triggered it and the wording.
  const QString suffix =
      QStringLiteral(" 당일이체 데이타가 존재 합니다. \r\n가온은 당일이체시 오후 5시00분까지 가능하므로 데이타를 삭제또는 수정후 송신하십시오");
  // The tables are emptied on each turn, so a batch made by an earlier case cannot trigger a later
  // one.
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.time.toString(), QString::fromLatin1(c.kind ? c.kind : "-")).toStdString());
    exec("DELETE FROM Tong1");
    exec("DELETE FROM Tong21");
    exec("DELETE FROM Apt1");
    // A batch of tomorrow never counts.
    depositBatch(tomorrow(), {"30100000011"});
    QString kind;
    // The comma operator makes the batch and records its kind name in a single statement, for the
    // comparison below.
    if (c.kind && QByteArray(c.kind) == "deposit") depositBatch(today(), {"30100000011"}), kind = QStringLiteral("대량입금");
    if (c.kind && QByteArray(c.kind) == "withdrawal") withdrawalBatch(today(), {"30100000011"}), kind = QStringLiteral("대량출금");
    if (c.kind && QByteArray(c.kind) == "apartment") apartmentBatch(today(), {"30100000011"}), kind = QStringLiteral("아파트뱅킹");
    clock_.set(QDateTime(today(), c.time));
    // The check reads the database through the connection and the time from the clock passed in.
    // It returns no value when the send may go on.
    const std::optional<QString> refused = console::sameDayCutOff(connection(), clock_);
    EXPECT_EQ(refused.has_value(), c.refused);
    if (refused) {
      EXPECT_EQ(*refused, kind + suffix);
    }
  }
}

// A transfer date six days ahead passes without a message box. Seven days ahead raises the Yes/No
// box, and No refuses the send.
TEST_F(ConsoleTest, TransferDatesMoreThanSixDaysAheadAreWarnedAbout) {
  apartmentBatch(today().addDays(6), {"30100000011"});
  preview_.answers = {true, true};
  auto passes = console(Mode::Send);
  passes->start();
  // Nothing was asked, so the documents were prepared straight away.
  EXPECT_TRUE(passes->prepared());
  EXPECT_TRUE(messages_.texts(QStringLiteral("box")).isEmpty());

  apartmentBatch(today().addDays(7), {"30100000011"});
  messages_.clear();
  messages_.answerNo();
  auto refused = console(Mode::Send);
  refused->start();
  // Exactly one box is shown, however many documents wait.
  ASSERT_EQ(messages_.log().size(), 1);
  EXPECT_EQ(messages_.log().front(),
            QStringLiteral("box(이체일자 설정범위 오류-가온(은행코드:11,12); Yes|No):  설정범위를 초과한 [아파트뱅킹]자료가 1건 있습니다. "
                           "\r\n\r\n\r\n 가온으로 전송되는 이체자료의 이체일자 설정범위는 송신일로부터 7일 이내입니다.  \r\n\r\n 이 자료는 "
                           "이체처리가 정상적으로 이루어지지 않을 수 있습니다. \r\n\r\n 이체자료의 송신을 계속 진행하시겠습니까?\r\n\r\n\r\n"
                           "    예(Y) : [송신대기]상태인 이체자료의 전송을 계속 진행합니다. \r\n\r\n    아니오(N) : [송신대기]상태인 "
                           "이체자료의 전송을 중단합니다. "));
  // After No, the status line names the kind whose date is out of range. Send stays disabled and
  // the list stays empty.
  EXPECT_EQ(refused->view().message, QStringLiteral("이체일자 범위초과: 아파트뱅킹"));
  EXPECT_FALSE(refused->prepared());
  EXPECT_FALSE(refused->view().sendEnabled);
  EXPECT_TRUE(refused->list().isEmpty());
  // The documents of the first console were left as they were: nothing was prepared anew.
  EXPECT_EQ(rows("SELECT COUNT(*) FROM Apt1 WHERE SendDate IS NOT NULL"), QStringList{"1"});

  messages_.clear();
  messages_.answerYes();
  // Answered Yes, the send goes on.
  auto goesOn = console(Mode::Send);
  goesOn->start();
  EXPECT_TRUE(goesOn->prepared());
  // Both apartment batches are listed: the one from the first console and the new one.
  EXPECT_EQ(listTexts(goesOn->list()).size(), 2);
}

// Two batches for the same date and the same institution raise a warning. The second batch waits
// while the first was made with the extra argument. Answering No stops before anything is written
// to the send folder.
TEST_F(ConsoleTest, BatchesSentBeforeForTheSameDateAreWarnedAbout) {
  depositBatch(tomorrow(), {"30100000011"}, 2);
  depositBatch(tomorrow(), {"30100000037"});
  messages_.answerNo();
  auto refused = console(Mode::Send);
  refused->start();
  ASSERT_EQ(messages_.log().size(), 1);
  EXPECT_TRUE(messages_.log().front().startsWith(
      QStringLiteral("box([주의:대량입금] 동일한 이체일로 송신된 이체자료 확인필요; Yes|No): 동일한 일자에 대해, 동일한 기관코드로 "
                     "여러건의 이체를 신청할 경우 \r\n\r\n맨 마지막에 신청(전송)한 자료만 이체처리가 되니")))
      << messages_.log().front().toStdString();
  EXPECT_EQ(refused->view().message, QStringLiteral("동일한 이체일로 송신된 [대량입금]이체자료가 있습니다."));
  // This refusal is a choice the user made, not an error, so the message is not shown in red.
  EXPECT_FALSE(refused->view().messageRed);
  EXPECT_FALSE(refused->view().sendEnabled);
  EXPECT_TRUE(filesIn(folders_.send).isEmpty());

  messages_.answerYes();
  auto goesOn = console(Mode::Send);
  goesOn->start();
  EXPECT_TRUE(goesOn->prepared());
}

// A failed upload leaves every state as it was and removes nothing. A later console rebuilds the
// send folder from scratch.
TEST_F(ConsoleTest, FailedSendChangesNothingAndTheNextPreparationRegenerates) {
  depositBatch(tomorrow(), {"30100000011"});
  withdrawalBatch(tomorrow(), {"30100000011"});
  consentRow("9000000002", "30100000011", "P1", 0);
  preview_.answers = {true, true};
  // A send code of -1 makes the library's Send return the stop code.
  bank_->sendCode = -1;
  auto failed = console(Mode::Send);
  failed->start();
  failed->pressSend();
  EXPECT_EQ(failed->view().message, QStringLiteral("처리가 중단되었습니다"));
  EXPECT_TRUE(failed->view().messageRed);
  EXPECT_FALSE(failed->sent());
  // Deposits, withdrawals and consent rows all keep their waiting values: 1 for the batches and 0
  // for the register.
  EXPECT_EQ(rows("SELECT State FROM Tong1 UNION ALL SELECT State FROM Tong2 UNION ALL SELECT State FROM Tong21 UNION ALL "
                 "SELECT State FROM Tong22 UNION ALL SELECT Status FROM TongRegister"),
            (QStringList{"1", "1", "1", "1", "0"}));
  // The list is not logged as sent; the broken upload is noted for the next send to settle.
  EXPECT_TRUE(logLines().filter(QStringLiteral("송신, ")).isEmpty());
  // One log line notes the break, so that the next send can check the delivery list.
  EXPECT_EQ(logLines().filter(QStringLiteral("송신이 중간에 끊겼습니다.")).size(), 1) << logLines().join(u'\n').toStdString();

  // The next preparation empties the send folder and stamps everything with its own time.
  bank_->sendCode.reset();
  // A file left in the send folder must not survive the next preparation, or it would be uploaded
  // with the new documents.
  QFile stale(folders_.send + QStringLiteral("Stale"));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  // Sixty seconds on, the new stamps differ from those of the failed attempt. The clock now reads
  // 10:01:00.
  clock_.advanceSeconds(60);
  auto again = console(Mode::Send);
  again->start();
  // Only freshly generated files remain; the stale file is gone. The deposit, the withdrawal and
  // the register each produce one file.
  EXPECT_EQ(filesIn(folders_.send), (QStringList{"Register_1", "Tong1_1", "Tong21_1"}));
  EXPECT_EQ(rows("SELECT Stime FROM Tong1 UNION ALL SELECT Senddate FROM TongRegister"),
            (QStringList{"10:01:00", "2024-05-16 10:01:00"}));
  again->pressSend();
  EXPECT_TRUE(again->sent());
  // After the send, the batches move to 2 and the register row moves from 0 to 1.
  EXPECT_EQ(rows("SELECT State FROM Tong1 UNION ALL SELECT State FROM Tong21 UNION ALL SELECT Status FROM TongRegister"),
            (QStringList{"2", "2", "1"}));
}

// Each consent row is created from its institution, account, payer number and status. A row waits
// with status 0 for registration or status 4 for cancellation.
TEST_F(ConsoleTest, ConsentRowsAdvanceOnlyWhenTheySend) {
  // Registration and cancellation waiting, and a row of an institution the UserCode table does
  // not know: it stays.
  consentRow("9000000002", "30100000011", "P1", 0);
  consentRow("9000000003", "30100000029", "1011203", 4);
  consentRow("9999999999", "30100000037", "P3", 0);
  auto c = console(Mode::Send);
  c->start();
  EXPECT_EQ(listTexts(c->list()), (QStringList{"대량출금-가온데모상사|출금동의신청|RG110|1|", "아파트-가온데모상사|출금동의신청|RG110|1|"}));
  // The row of the unknown institution raises one information box and is left out of the list.
  EXPECT_EQ(messages_.texts(QStringLiteral("information")).size(), 1);  // the unknown institution
  c->pressSend();
  // A send moves registration from 0 to 1 and cancellation from 4 to 5. The unknown row stays at
  // 0.
  EXPECT_EQ(rows("SELECT Giganid, Status FROM TongRegister ORDER BY Giganid"),
            (QStringList{"9000000002|1", "9000000003|5", "9999999999|0"}));

  // The bank's answers complete the registration and refuse the cancellation (account ending
  // in 9).
  auto r = console(Mode::Receive);
  // The answer moves the registration to 2 with result 1 and code 0, and the refused cancellation
  // to 7 with code 101. The unknown row gets no result at all.
  r->start();
  EXPECT_EQ(rows("SELECT Giganid, Status, ResultYN, ResultCD FROM TongRegister ORDER BY Giganid"),
            (QStringList{"9000000002|2|1|0", "9000000003|7|0|101", "9999999999|0|<null>|<null>"}));

  // From 18:00:00 on, waiting rows stay for a later send; the batches still go.
  messages_.clear();
  consentRow("9000000002", "30100000045", "P4", 0);
  depositBatch(tomorrow(), {"30100000011"});
  // At exactly 18:00:00, waiting consent rows are already held back.
  clock_.set(QDateTime(today(), QTime(18, 0, 0)));
  auto late = console(Mode::Send);
  late->start();
  EXPECT_EQ(messages_.texts(QStringLiteral("information")).front(),
            QStringLiteral("출금동의 데이타가 존재 합니다. \r\n가온은 당일 출금동의 신청시 18시까지 가능하므로,\r\n평일 18시 이전에 재송신하세요"));
  EXPECT_EQ(listTexts(late->list()), QStringList{"가온데모상사|대량입금|TO110|1|\\1,000,000"});
  late->pressSend();
  // The new consent row stays at 0 while the deposit batch is sent.
  EXPECT_EQ(rows("SELECT Status FROM TongRegister WHERE NapbuNO = 'P4' UNION ALL SELECT State FROM Tong1"),
            (QStringList{"0", "2"}));
}

// Before withdrawals go out, the preview lists the payers of the withdrawal batch that have no
// registered consent. Answering false cancels the whole send.
TEST_F(ConsoleTest, PayersWithoutConsentAreShownBeforeWithdrawalsGo) {
  withdrawalBatch(tomorrow(), {"30100000011", "30100000029"});
  consentRow("9000000002", "30100000011", "P1", 2);  // registered: not listed
  preview_.answers = {false};
  auto cancelled = console(Mode::Send);
  cancelled->start();
  // Of the two payers, only the one without status 2 is shown, so the preview was given one row.
  EXPECT_EQ(preview_.shownCounts, QList<int>{1});
  EXPECT_EQ(cancelled->view().message, QStringLiteral("송신취소 되었습니다."));
  EXPECT_TRUE(cancelled->list().isEmpty());
  EXPECT_TRUE(filesIn(folders_.send).isEmpty());
  EXPECT_EQ(buttons(cancelled->view()), QStringLiteral("X"));
  // A cancelled send leaves the withdrawal waiting and writes no file.
  EXPECT_EQ(rows("SELECT State FROM Tong21"), QStringList{"1"});

  preview_.answers = {true};
  auto sent = console(Mode::Send);
  sent->start();
  sent->pressSend();
  EXPECT_EQ(rows("SELECT State FROM Tong21"), QStringList{"2"});
}

// Setting SENDVERSION to '0' for bank 11 turns off the consent exchange. No register file is made,
// no preview is shown, and received consent results are ignored.
TEST_F(ConsoleTest, WithoutConsentExchangeNothingOfTheRegisterGoesOrComes) {
  exec("UPDATE BankCode SET SENDVERSION = '0' WHERE Id = '11'");
  withdrawalBatch(tomorrow(), {"30100000011"});
  consentRow("9000000002", "30100000011", "P1", 0);
  consentRow("9000000002", "30100000029", "P2", 1);
  auto c = console(Mode::Send);
  c->start();  // no list of payers without consent: the preview would fail the test
  EXPECT_EQ(filesIn(folders_.send), QStringList{"Tong21_1"});
  c->pressSend();
  // The consent rows keep 0 and 1 after the send, because none of them was part of it.
  EXPECT_EQ(rows("SELECT Status FROM TongRegister ORDER BY NapbuNO"), (QStringList{"0", "1"}));

  // A consent result in the receive folder is not applied.
  QFile result(folders_.recv + QStringLiteral("RI110"));
  ASSERT_TRUE(result.open(QIODevice::WriteOnly));
  // One record of 100 bytes: 13 bytes of content, 85 blanks and CRLF.
  result.write(QByteArray("S1E9000000002") + QByteArray(85, ' ') + "\r\n");
  result.close();
  // The second argument starts the console in failure-handling mode. The Yes below makes it
  // process the receive folder without the network.
  auto r = console(Mode::Receive, true);
  messages_.answerYes();
  r->start();
  EXPECT_EQ(rows("SELECT Status FROM TongRegister ORDER BY NapbuNO"), (QStringList{"0", "1"}));
}

// In failure-handling mode, answering Yes records the batches as sent without calling the library.
TEST_F(ConsoleTest, FailureHandlingModeMarksBatchesSentWithoutTheNetwork) {
  depositBatch(tomorrow(), {"30100000011"});
  messages_.answerYes();
  auto c = console(Mode::Send, true);
  c->start();
  c->pressSend();
  // No library call at all, not even the delivery list.
  EXPECT_TRUE(bank_->calls.isEmpty());
  EXPECT_EQ(messages_.log().back(),
            QStringLiteral("question(Yes|No; default Yes): 이 프로그램은 장애처리용으로 실행되었습니다.\r\rEDI 망에 접속하지 않고 처리를 "
                           "진행하시겠습니까?\r"));
  EXPECT_EQ(c->view().message, QStringLiteral("송신 성공."));
  EXPECT_EQ(rows("SELECT State FROM Tong1 UNION ALL SELECT State FROM Tong2"), (QStringList{"2", "2"}));

  // Answered No, the library is called.
  clock_.advanceSeconds(60);
  // A second batch on another date avoids the same-date warning.
  depositBatch(QDate(2024, 5, 20), {"30100000037"});
  messages_.answerNo();
  auto called = console(Mode::Send, true);
  called->start();
  called->pressSend();
  // Answered No, the normal path runs: the list first, then the upload.
  EXPECT_EQ(bank_->calls, (QStringList{"ResultReceiveNoDlg", "Send"}));

  // Receiving answered Yes processes what already lies in the receive folder; with nothing
  // there it says so.
  messages_.answerYes();
  auto empty = console(Mode::Receive, true);
  empty->start();
  // An empty receive folder is reported in red instead of being treated as a silent success.
  EXPECT_EQ(empty->view().message, QStringLiteral("수신 처리할 파일이 없습니다."));
  EXPECT_TRUE(empty->view().messageRed);
  // bank_->receive fills the receive folder with the bank's answer before the local run.
  bank_->receive(QString());
  messages_.answerYes();
  auto local = console(Mode::Receive, true);
  local->start();
  EXPECT_TRUE(local->received());
  // Only the batch that really reached the library gets an answer and moves to 3. The batch sent
  // without the network stays at 2.
  EXPECT_EQ(rows("SELECT State FROM Tong1 ORDER BY TongID"), (QStringList{"2", "3"}));
}

// With nothing to send, SendReceive asks whether to receive only.
TEST_F(ConsoleTest, NothingToSendThenReceiveOnly) {
  messages_.answerYes();
  auto c = console(Mode::SendReceive);
  c->start();
  EXPECT_EQ(messages_.log(), QStringList{"question(Yes|No; default Yes): 송신할 자료가 없습니다.\r\r수신 처리만 진행하시겠습니까 ?"});
  // Yes switches the console to Receive mode, and its caption changes with it.
  EXPECT_EQ(c->mode(), Mode::Receive);
  EXPECT_EQ(c->view().caption, QStringLiteral("수신"));
  EXPECT_EQ(bank_->calls, QStringList{"Receive"});
  // The library's 0 for Receive shows the "nothing to receive" text.
  EXPECT_EQ(c->view().message, QStringLiteral("수신할 파일이 없습니다"));

  messages_.answerNo();
  auto waits = console(Mode::SendReceive);
  waits->start();
  EXPECT_EQ(waits->view().message, QStringLiteral("송신할 자료가 없습니다."));
  EXPECT_EQ(buttons(waits->view()), QStringLiteral("X"));
  // No makes no further call. The count still holds the single Receive call of the first console,
  // because the bank is shared within the test.
  EXPECT_EQ(bank_->calls.size(), 1);
}

// The trigger makes any update of Tong22's State fail. The send itself succeeded, so the failure
// happens only while recording it.
TEST_F(ConsoleTest, RecordingTheSendIsAllOrNothing) {
  depositBatch(tomorrow(), {"30100000011"});
  withdrawalBatch(tomorrow(), {"30100000011"});
  consentRow("9000000002", "30100000011", "P1", 0);
  preview_.answers = {true};
  exec("CREATE TRIGGER refuse BEFORE UPDATE OF State ON Tong22 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  auto c = console(Mode::Send);
  c->start();
  c->pressSend();
  EXPECT_EQ(bank_->calls, (QStringList{"ResultReceiveNoDlg", "Send"}));
  EXPECT_FALSE(c->sent());
  // The console reports failure even though the upload went through. Its error box tells the user
  // that the data reached the bank.
  EXPECT_TRUE(c->failed());
  EXPECT_EQ(c->view().message, QStringLiteral("\"Tong22\"의 송신 상태 기록 실패."));
  EXPECT_TRUE(c->view().messageRed);
  EXPECT_TRUE(messages_.texts(QStringLiteral("error")).front().startsWith(QStringLiteral("자료는 은행으로 송신되었으나")));
  // Nothing was recorded, not even the deposits before the failing table.
  EXPECT_EQ(rows("SELECT State FROM Tong1 UNION ALL SELECT State FROM Tong21 UNION ALL SELECT Status FROM TongRegister"),
            (QStringList{"1", "1", "0"}));
  // The log still tells what went out.
  EXPECT_EQ(logLines().filter(QStringLiteral("송신, ")).size(), 3);
}

// The session window closes by itself: a failed dial's reason must stay in the red line.
TEST_F(ConsoleTest, TheLibrarysReasonJoinsTheRedLine) {
  // The failure text the library gives is appended after " : " to the code's own text.
  const QString busy = QStringLiteral("회선이 통화중입니다. [Code=676] RasDial()");
  bank_->failure = busy;
  const struct {
    Mode mode;
    int code;
    QString text;
  } cases[] = {{Mode::Receive, -999, QStringLiteral("처리가 중단되었습니다 : ") + busy},
               {Mode::ReReceive, -666, busy},  // no text of its own for the code
               {Mode::Send, -999, QStringLiteral("처리가 중단되었습니다 : ") + busy}};
  for (const auto& c : cases) {
    // Both codes are set, so each mode's call fails with the case's code.
    bank_->receiveCode = bank_->sendCode = c.code;
    // Only the send case needs a waiting batch, or there would be nothing to send.
    if (c.mode == Mode::Send) depositBatch(tomorrow(), {"30100000011"});
    auto r = console(c.mode);
    r->start();
    r->pressSend();
    EXPECT_EQ(r->view().message, c.text);
    EXPECT_TRUE(r->view().messageRed);
  }
  // A failure the library did not explain keeps the plain text.
  bank_->failure.clear();
  auto r = console(Mode::Receive);
  r->start();
  EXPECT_EQ(r->view().message, QStringLiteral("처리가 중단되었습니다"));
}

// Each failing receive code is shown in red and nothing is marked received. Afterwards a rerun
// receive is checked for how it handles the receive folder.
TEST_F(ConsoleTest, ReceiveFailuresAndTheSupportArchive) {
  const struct {
    Mode mode;
    int code;
    const char* text;
  } cases[] = {{Mode::Receive, 0, "수신할 파일이 없습니다"},
               {Mode::Receive, -10, "수신 자료 처리중 오류 발생"},
               {Mode::ReReceive, -10, "사용자 ID가 등록되어 있지 않습니다"},
               {Mode::ReReceive, -1, "처리가 중단되었습니다"}};
  for (const auto& c : cases) {
    // A receive code of 0 also counts as a failure in red.
    bank_->receiveCode = c.code;
    auto r = console(c.mode);
    r->start();
    EXPECT_EQ(r->view().message, QString::fromUtf8(c.text));
    EXPECT_TRUE(r->view().messageRed);
    EXPECT_FALSE(r->received());
  }
  bank_->receiveCode.reset();

  // The receive folder is emptied first; "FNZIP" is kept under the day's name.
  depositBatch(tomorrow(), {"30100000011"});
  auto s = console(Mode::Send);
  s->start();
  s->pressSend();
  // A leftover file is placed in the receive folder after the send. The rerun receive must clear
  // it before the new files arrive.
  QFile leftover(folders_.recv + QStringLiteral("Leftover"));
  ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
  leftover.close();
  // An extra delivery named FNZIP is stored as a .zip file named from the clock's day, with its
  // bytes unchanged.
  bank_->alsoDelivered = {{QStringLiteral("FNZIP"), QByteArray("PK archive")}};
  auto r = console(Mode::ReReceive);
  r->start();
  EXPECT_TRUE(r->received());
  EXPECT_EQ(filesIn(folders_.recv), (QStringList{"FN240516.zip", "TI110"}));
  QFile archive(folders_.recv + QStringLiteral("FN240516.zip"));
  ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
  EXPECT_EQ(archive.readAll(), QByteArray("PK archive"));
}

// A received file whose records do not end where expected is refused whole: nothing of it is
// applied and it stays in the receive folder. Once the file is repaired, it can be processed
// locally.
TEST_F(ConsoleTest, ADamagedReceivedFileIsRefusedWholeInRedAndKeptForAnotherTry) {
  depositBatch(tomorrow(), {"30100000011", "30100000029"});
  auto send = console(Mode::Send);
  send->start();
  send->pressSend();
  ASSERT_TRUE(send->sent());

  // One byte more after the bank's answer: its last record does not end where it should.
  bank_->alsoDelivered = {{QStringLiteral("TI110"), QByteArray("0")}};
  auto damaged = console(Mode::Receive);
  damaged->start();
  EXPECT_FALSE(damaged->received());
  EXPECT_EQ(damaged->view().message, QStringLiteral("수신 자료 처리중 오류가 발생하였습니다."));
  EXPECT_TRUE(damaged->view().messageRed);
  const QStringList errors = messages_.texts(QStringLiteral("error"));
  ASSERT_EQ(errors.size(), 1);
  // The error names the fifth line, starting at byte 801. That means the four complete lines
  // before it take 800 bytes.
  EXPECT_TRUE(errors[0].startsWith(QStringLiteral("[대량입금] 수신 파일 \"TI110\"을 처리할 수 없습니다. 이 파일의 자료는 반영하지 "
                                                  "않았습니다.\r5번째 줄(801번째 바이트)")))
      << errors[0].toStdString();
  // Header and details keep the sent state 2, so no partial answer was applied.
  EXPECT_EQ(rows("SELECT State FROM Tong1 UNION ALL SELECT DISTINCT State FROM Tong2"), (QStringList{"2", "2"}));
  EXPECT_EQ(filesIn(folders_.recv), QStringList{"TI110"}) << "kept for another try";

  QFile file(folders_.recv + QStringLiteral("TI110"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Dropping the last byte restores the bank's original answer.
  const QByteArray answer = file.readAll().chopped(1);
  file.close();
  // Each call rewrites TI110 and runs a failure-mode receive over the folder. The message log is
  // cleared first, so only that run's boxes are counted.
  auto processLocally = [&](const QByteArray& bytes) {
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    messages_.clear();
    messages_.answerYes();  // no network: what lies in the receive folder
    console(Mode::Receive, true)->start();
  };
  // A sound file for an institution this PC does not have is named, not passed over.
  QByteArray stranger = answer;
  // Ten bytes at offset 8 are overwritten, so that the sound file names an institution this PC
  // does not have, as the box below reports.
  stranger.replace(8, 10, "8888888888");
  processLocally(stranger);
  EXPECT_EQ(messages_.texts(QStringLiteral("information")),
            QStringList{"[대량입금] 수신 파일 \"TI110\"에는 이 PC에 등록된 기관에 반영할 자료가 없습니다."});
  EXPECT_EQ(rows("SELECT State FROM Tong1"), QStringList{"2"});

  processLocally(answer);
  EXPECT_TRUE(messages_.texts(QStringLiteral("error")).isEmpty());
  // The restored file is applied: the header moves to 3 with both details counted.
  EXPECT_EQ(rows("SELECT State, E1TotNo FROM Tong1"), QStringList{"3|2"});
}

}  // namespace

namespace {

// A send intent file in the data folder means an upload is not yet settled. Each test checks it to
// see whether the next send must consult the delivery list.
bool intentWaits(const Folders& folders) { return console::SendIntentFile(folders.data).exists(); }

}  // namespace

// After a connection break that followed a successful upload, the next send checks the delivery
// list. It finds one more record than before the upload and records the batch as sent without
// uploading it again.
TEST_F(ConsoleTest, AnInterruptedSendIsSettledByTheDeliveryListNeverSentTwice) {
  // An earlier send of a document of the same name and size is already in the delivery list.
  depositBatch(tomorrow(), {"30100000011"});
  auto first = console(Mode::Send);
  first->start();
  first->pressSend();
  ASSERT_TRUE(first->sent());
  EXPECT_FALSE(intentWaits(folders_));
  // The list is fetched before the upload, so what it held then is the baseline for judging a
  // later interrupted send.
  EXPECT_EQ(bank_->calls, (QStringList{"ResultReceiveNoDlg", "Send"})) << "the list before the upload";

  // The next upload reaches the bank, then the connection breaks: the batch still waits.
  clock_.advanceSeconds(60);
  const qint64 second = depositBatch(tomorrow(), {"30100000029"});
  messages_.answerYes();  // the same-date warning
  // The fixture's helper delivers the upload to the bank and then breaks the send. The intent
  // stays and the batch stays at 1.
  sendBrokenAfterUpload();
  EXPECT_TRUE(intentWaits(folders_));
  EXPECT_EQ(bank_->received.size(), 2);
  EXPECT_EQ(rows(QStringLiteral("SELECT State FROM Tong1 WHERE TongID = %1").arg(second)), QStringList{"1"});

  // The next send asks the list first: one record more than before the upload, so it arrived.
  bank_->calls.clear();
  messages_.clear();
  clock_.advanceSeconds(60);
  auto next = console(Mode::Send);
  next->start();
  // Only the list is fetched; no second upload is made.
  EXPECT_EQ(bank_->calls, QStringList{"ResultReceiveNoDlg"});
  EXPECT_EQ(rows(QStringLiteral("SELECT State FROM Tong1 WHERE TongID = %1 UNION ALL SELECT DISTINCT State FROM Tong2 "
                                "WHERE TongID = %1").arg(second)),
            (QStringList{"2", "2"}));
  EXPECT_TRUE(messages_.texts(QStringLiteral("information")).front().contains(QStringLiteral("은행에 전달된 자료는 송신완료로 기록하였습니다")))
      << messages_.log().join(u'\n').toStdString();
  EXPECT_EQ(next->view().message, QStringLiteral("송신할 자료가 없습니다."));
  EXPECT_FALSE(intentWaits(folders_));
  // The bank still holds two uploads, so the interrupted batch was not sent twice.
  EXPECT_EQ(bank_->received.size(), 2) << "nothing went twice";
  EXPECT_TRUE(logLines().contains(QStringLiteral("지난 송신 확인: TO110 (대량입금, 기관 9000000001, 이체일 2024-05-17) 은행에 "
                                                 "전달됨, 송신완료로 기록")))
      << logLines().join(u'\n').toStdString();
}

// When the break comes before the bank receives anything, a same-named record already in the list
// does not count, because it predates the upload. The next send uploads the batch once.
TEST_F(ConsoleTest, AnInterruptedSendThatNeverArrivedGoesOnce) {
  depositBatch(tomorrow(), {"30100000011"});
  auto first = console(Mode::Send);
  first->start();
  first->pressSend();
  ASSERT_TRUE(first->sent());

  // Broken before the upload reached the bank, with a record of the same name and size in the
  // list: that one is older than the upload and does not count.
  clock_.advanceSeconds(60);
  const qint64 second = depositBatch(tomorrow(), {"30100000029"});
  messages_.answerYes();
  // A send code of -1 fails the call before anything is delivered, so the bank's count stays at 1.
  bank_->sendCode = -1;
  auto broken = console(Mode::Send);
  broken->start();
  broken->pressSend();
  EXPECT_TRUE(intentWaits(folders_));
  EXPECT_EQ(bank_->received.size(), 1);

  bank_->sendCode.reset();
  messages_.clear();
  messages_.answerYes();
  clock_.advanceSeconds(60);
  auto next = console(Mode::Send);
  next->start();
  EXPECT_TRUE(messages_.texts(QStringLiteral("information")).front().contains(QStringLiteral("은행에 전달되지 않은 자료는 다시 송신합니다")));
  ASSERT_TRUE(next->prepared());
  next->pressSend();
  EXPECT_TRUE(next->sent());
  // This time the upload arrives and the intent is removed.
  EXPECT_EQ(bank_->received.size(), 2);
  EXPECT_EQ(rows(QStringLiteral("SELECT State FROM Tong1 WHERE TongID = %1").arg(second)), QStringList{"2"});
  EXPECT_FALSE(intentWaits(folders_));
}

// When the list cannot be fetched (list code -1), the console cannot tell whether the interrupted
// upload arrived. It asks the user, with No as the default.
TEST_F(ConsoleTest, WhenTheListCannotTellTheUserDecidesAndNoIsTheDefault) {
  depositBatch(tomorrow(), {"30100000011"});
  sendBrokenAfterUpload();
  bank_->listCode = -1;

  messages_.clear();
  messages_.answerNo();
  auto refused = console(Mode::Send);
  refused->start();
  ASSERT_EQ(messages_.texts(QStringLiteral("question")).size(), 1);
  EXPECT_TRUE(messages_.log().front().startsWith(QStringLiteral("question(Yes|No; default No): 지난 송신이 끝나지 않은 채 중단되었고")))
      << messages_.log().front().toStdString();
  EXPECT_TRUE(messages_.log().front().contains(QStringLiteral("TO110 (대량입금, 기관 9000000001, 이체일 2024-05-17)")));
  // Refusing leaves the console failed, with nothing prepared and only close shown. The intent and
  // the waiting state both remain.
  EXPECT_TRUE(refused->failed());
  EXPECT_FALSE(refused->prepared());
  EXPECT_EQ(refused->view().message, QStringLiteral("지난 송신의 전달 여부를 확인할 때까지 송신하지 않습니다."));
  EXPECT_TRUE(refused->view().messageRed);
  EXPECT_EQ(buttons(refused->view()), QStringLiteral("X"));
  EXPECT_TRUE(intentWaits(folders_));
  EXPECT_EQ(rows("SELECT State FROM Tong1"), QStringList{"1"});

  // The user checked the send results and decides to send again.
  messages_.answerYes();
  // Answered Yes, the batch is prepared and sent once more, and the intent is cleared.
  auto resent = console(Mode::Send);
  resent->start();
  ASSERT_TRUE(resent->prepared());
  resent->pressSend();
  EXPECT_TRUE(resent->sent());
  EXPECT_EQ(bank_->received.size(), 2);
  EXPECT_FALSE(intentWaits(folders_));
}

// An intent written after the send's state was already recorded names documents that no longer
// wait. The next start removes it without fetching the list.
TEST_F(ConsoleTest, ARecordedSendLeavesNothingToSettle) {
  // The program stopped after the state was recorded but before its intent was removed.
  depositBatch(tomorrow(), {"30100000011"});
  auto c = console(Mode::Send);
  c->start();
  // The intent is built from the console's preparation time and the documents then in the send
  // folder. It is saved after the send, to match a program that stopped before removing it.
  console::SendIntent intent;
  intent.generatedAt = c->generatedAt();
  intent.documents = *documents::sentDocuments(folders_.send, nullptr);
  c->pressSend();
  ASSERT_TRUE(console::SendIntentFile(folders_.data).save(intent, nullptr));
  bank_->calls.clear();
  auto next = console(Mode::Send);
  next->start();
  EXPECT_TRUE(bank_->calls.isEmpty()) << "no list needed";
  EXPECT_FALSE(intentWaits(folders_));
  EXPECT_EQ(next->view().message, QStringLiteral("송신할 자료가 없습니다."));
}

// Setting an unknown institution code on the deposit batch makes its document impossible to build.
// It is held back alone while the other kinds are prepared and sent.
TEST_F(ConsoleTest, AKindThatCannotBeMadeStopsAloneAndTheOthersGo) {
  // A deposit batch of an institution UserCode does not know, beside a withdrawal, an
  // apartment batch and a consent request.
  depositBatch(tomorrow(), {"30100000011"});
  exec("UPDATE Tong1 SET GiganID10 = '9999999999'");
  withdrawalBatch(tomorrow(), {"30100000029"});
  apartmentBatch(tomorrow(), {"30100000037"});
  consentRow("9000000002", "30100000045", "P1", 0);
  preview_.answers = {true};
  auto c = console(Mode::Send);
  c->start();
  ASSERT_TRUE(c->prepared());
  EXPECT_EQ(listTexts(c->list()), (QStringList{"대량출금-가온데모상사|출금동의신청|RG110|1|", "가온데모상사|대량출금|TO210|1|\\1,000,000",
                                           "가온데모상사|아파트뱅킹|AP110|1|\\1,000,000"}));
  // The held-back list carries one reason, naming the code of the missing institution.
  ASSERT_EQ(c->heldBack().size(), 1);
  EXPECT_TRUE(c->heldBack().front().contains(QStringLiteral("기관코드 \"9999999999\"의 이용기관 정보가 없어")));
  EXPECT_TRUE(messages_.texts(QStringLiteral("error")).front().endsWith(
      QStringLiteral("이 자료는 송신대기로 남고, 나머지 자료는 송신할 수 있습니다.")));
  // No Tong1 file is made; only the apartment, register and withdrawal documents are generated.
  EXPECT_EQ(filesIn(folders_.send), (QStringList{"Apt_1", "Register_1", "Tong21_1"}));
  c->pressSend();
  EXPECT_TRUE(c->sent());
  // After the send the deposit stays at 1, while the others move to 2 and the consent row to 1.
  EXPECT_EQ(rows("SELECT 'deposit', State FROM Tong1 UNION ALL SELECT 'withdrawal', State FROM Tong21 UNION ALL "
                 "SELECT 'apartment', State FROM Apt1 UNION ALL SELECT 'consent', Status FROM TongRegister"),
            (QStringList{"deposit|1", "withdrawal|2", "apartment|2", "consent|1"}));
}

// The bank's header check is set to refuse Tong21_1. The send still succeeds for the rest, and
// only the documents that went out are recorded.
TEST_F(ConsoleTest, ADocumentTheLibraryHeldBackStaysWaiting) {
  // The library's header check moved the withdrawal document into its error folder and sent the
  // rest: only the deposit is recorded as sent.
  depositBatch(tomorrow(), {"30100000011"});
  withdrawalBatch(tomorrow(), {"30100000029"});
  // The consent exchange is turned off, so no register document or preview is involved.
  exec("UPDATE BankCode SET SENDVERSION = '0' WHERE Id = '11'");
  bank_->headerCheckRefuses = {QStringLiteral("Tong21_1")};
  auto c = console(Mode::Send);
  c->start();
  c->pressSend();
  EXPECT_TRUE(c->sent());
  // The deposit moves to 2 while the withdrawal stays waiting at 1.
  EXPECT_EQ(rows("SELECT State FROM Tong1 UNION ALL SELECT State FROM Tong21"), (QStringList{"2", "1"}));
  // One error box names the held-back file and its document code. It tells the user the data stays
  // waiting.
  EXPECT_EQ(messages_.texts(QStringLiteral("error")),
            QStringList{"송신 파일 \"Tong21_1\"(TO210)은 통신 프로그램의 헤더 검사에서 오류로 걸러져 송신되지 않았습니다. 이 자료는 "
                        "송신대기로 남습니다."});
}
