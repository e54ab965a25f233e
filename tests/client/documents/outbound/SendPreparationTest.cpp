// The generation step of a send preparation: the emptied send folder, the order of the
// generators, the consent exchange switch and cut-off, and a failure that leaves no part of a
// send behind.
#include <QDir>

#include "client/app/calendar/BusinessCalendar.h"
#include "client/documents/SendPreparation.h"
#include "common/Clock.h"
#include "tests/client/documents/outbound/OutboundFixture.h"
#include "tests/support/ScriptedMessages.h"

using namespace documents;

namespace {

// One UserCode row carries an id, a document name and a receiver code for each of the three batch
// kinds, plus the register document name. Each header table gets one waiting batch with a 1,000
// won detail at bank 04, there is one consent row at bank 11, and a stale send file is left for
// generation to clear.
class OutboundPreparation : public OutboundTest {
 protected:
  void SetUp() override {
    OutboundTest::SetUp();
    institution(QStringLiteral("가온상사"), {{QStringLiteral("TOID10"), QStringLiteral("D1")},
                                            {QStringLiteral("TONGOUT"), QStringLiteral("TG001")},
                                            {QStringLiteral("TOBCODE"), QStringLiteral("GAON001")},
                                            {QStringLiteral("TOID210"), QStringLiteral("W1")},
                                            {QStringLiteral("TONG2OUT"), QStringLiteral("TW002")},
                                            {QStringLiteral("TO2BCODE"), QStringLiteral("GAON002")},
                                            {QStringLiteral("APID10"), QStringLiteral("A1")},
                                            {QStringLiteral("APOUT"), QStringLiteral("AP003")},
                                            {QStringLiteral("APBCODE"), QStringLiteral("GAON003")},
                                            {QStringLiteral("TRegisterOUT"), QStringLiteral("NA150")}});
    for (const QString& table : {QStringLiteral("Tong1"), QStringLiteral("Tong21"), QStringLiteral("Apt1")}) {
      // Each header table is given the institution code stored for its own kind: Tong1 gets D1,
      // Tong21 gets W1 and Apt1 gets A1.
      const QString code = table == QLatin1String("Tong1") ? QStringLiteral("D1") : table == QLatin1String("Tong21") ? QStringLiteral("W1") : QStringLiteral("A1");
      const qint64 id = header(table, code, QStringLiteral("2024-05-20"));
      detail(table == QLatin1String("Apt1") ? QStringLiteral("Apt2") : table == QLatin1String("Tong1") ? QStringLiteral("Tong2") : QStringLiteral("Tong22"), id,
             QStringLiteral("04"), QStringLiteral("1"), 1000);
    }
    consent(QStringLiteral("W1"), QStringLiteral("11"), QStringLiteral("1"), QStringLiteral("P1"), 0);
    // This file's name matches none of the expected outputs, so its absence afterwards shows that
    // the send folder was emptied first.
    home_->write(QStringLiteral("Send/Tong1_9"), "left over");
  }

  // The clock and the run time are both pinned to `at`, and the divisor is fixed at 1009 so that
  // the output bytes repeat. The withdrawal flag and the failures are copied out of the run, and
  // the result is true when a send was written.
  bool generate(const QDateTime& at) {
    FixedClock clock(at);
    OutboundRun r(connection(), report_, at, send_, QStringLiteral("FBUSER1"));
    r.chooseDivisor = [] { return 1009; };
    // If generateSendDocuments throws, the copy below never runs, and this reset keeps an earlier
    // run's failures from showing.
    failures_.clear();
    const bool written = generateSendDocuments(r, clock, messages_);
    withdrawalRows_ = r.withdrawalRowsWritten;
    failures_ = r.failures;
    return written;
  }

  ScriptedMessages messages_;
  bool withdrawalRows_ = false;
  QStringList failures_;
};

// This is a weekday morning, before the 18:00 consent cut-off.
const QDateTime kFriday(QDate(2024, 5, 17), QTime(9, 5, 7));

TEST_F(OutboundPreparation, EmptiesTheSendFolderAndRunsEveryGeneratorInOrder) {
  EXPECT_TRUE(generate(kFriday));
  // Each kind writes one file with sequence 1.
  EXPECT_EQ(sendFiles(), (QStringList{"Apt_1", "Register_1", "Tong1_1", "Tong21_1"}));
  QStringList kinds;
  for (const TEdiInfo& line : report_.lines) kinds << QString::number(line.kind);
  // The order of the report lines pins the order in which the generators run.
  EXPECT_EQ(kinds, (QStringList{"7", "1", "2", "3"}));
  EXPECT_TRUE(withdrawalRows_);
  // A complete run on a weekday morning shows no message at all.
  EXPECT_TRUE(messages_.log().isEmpty());
}

TEST_F(OutboundPreparation, ConsentRequestsOnlyWhenExchangedAndBeforeTheCutOff) {
  struct Case {
    const char* sendVersion;
    QDateTime at;
    bool register1;
    const char* message;
  };
  // This is the message shown when consent rows wait but a weekday request comes at or after
  // 18:00.
  const QString late = QStringLiteral("information: 출금동의 데이타가 존재 합니다. \r\n가온은 당일 출금동의 신청시 18시까지 가능하므로,\r\n"
                                      "평일 18시 이전에 재송신하세요");
  // 17:59:59 still sends the request silently, while 18:00:00 exactly is already too late. A
  // Saturday gets the holiday message instead, and SENDVERSION "0" skips the request without any
  // message.
  const Case cases[] = {
      {"1", QDateTime(QDate(2024, 5, 17), QTime(17, 59, 59)), true, ""},
      {"1", QDateTime(QDate(2024, 5, 17), QTime(18, 0, 0)), false, "late"},
      {"1", QDateTime(QDate(2024, 5, 18), QTime(10, 0, 0)), false,  // a Saturday
       "information: 오늘은 공휴일입니다.출금동의 신청을 하실수 없습니다"},
      {"0", QDateTime(QDate(2024, 5, 17), QTime(10, 0, 0)), false, ""},
  };
  for (const Case& c : cases) {
    // SENDVERSION on bank 11's row, the bank of the one consent row, is the switch that decides
    // whether consent requests are exchanged.
    connection().execOrThrow(QStringLiteral("UPDATE BankCode SET SENDVERSION = :v WHERE Id = '11'"),
                             {{QStringLiteral(":v"), QString::fromLatin1(c.sendVersion)}});
    // The fixture is shared by every case in the loop, so the messages and report lines of the
    // previous case must be dropped.
    messages_.clear();
    report_.lines.clear();
    // The run counts as written even when the consent request is held back, because the batch
    // documents still go out.
    EXPECT_TRUE(generate(c.at));
    EXPECT_EQ(sendFiles().contains(QStringLiteral("Register_1")), c.register1) << c.at.toString().toStdString();
    EXPECT_TRUE(sendFiles().contains(QStringLiteral("Tong1_1")));
    const QString expected = QString::fromUtf8(c.message) == QLatin1String("late") ? late : QString::fromUtf8(c.message);
    EXPECT_EQ(messages_.log(), expected.isEmpty() ? QStringList() : QStringList{expected});
  }
}

TEST_F(OutboundPreparation, AKindThatFailsStopsAloneAndNoPartOfItIsLeft) {
  // The apartment institution has no document name: that kind stays waiting, unstamped, and the
  // others are written.
  connection().execOrThrow(QStringLiteral("UPDATE UserCode SET APOUT = ''"));
  EXPECT_TRUE(generate(kFriday));
  EXPECT_EQ(sendFiles(), (QStringList{"Register_1", "Tong1_1", "Tong21_1"}));
  ASSERT_EQ(failures_.size(), 1);
  EXPECT_TRUE(failures_.front().startsWith(QStringLiteral("[아파트뱅킹] 기관코드 \"A1\""))) << failures_.front().toStdString();
  // The failed kind's batch keeps a NULL DataNo, so it stays unstamped and is picked up by a later
  // run.
  EXPECT_EQ(rows(QStringLiteral("SELECT DataNo FROM Apt1")), QStringList{"<null>"});

  // No kind can be made: the run fails with every reason and leaves no part of a send.
  connection().execOrThrow(QStringLiteral("UPDATE UserCode SET TONGOUT = '', TONG2OUT = '', TRegisterOUT = ''"));
  try {
    generate(kFriday);
    ADD_FAILURE() << "nothing could be made, yet no failure";
  } catch (const GenerationError& e) {
    // There is one reason per kind, four in all, and each names the institution code.
    EXPECT_EQ(e.message().count(QStringLiteral("기관코드")), 4) << e.message().toStdString();
  }
  // The three files from the run above are gone as well.
  EXPECT_TRUE(sendFiles().isEmpty());
}

TEST_F(OutboundPreparation, NothingToSend) {
  // State 2 on every batch and Status 1 on the consent rows leave nothing waiting, so generation
  // returns false and writes no file.
  for (const char* table : {"Tong1", "Tong21", "Apt1"})
    connection().execOrThrow(QStringLiteral("UPDATE %1 SET State = 2").arg(QString::fromLatin1(table)));
  connection().execOrThrow(QStringLiteral("UPDATE TongRegister SET Status = 1"));
  EXPECT_FALSE(generate(kFriday));
  EXPECT_TRUE(sendFiles().isEmpty());
}

}  // namespace
