// The livestock-cooperative conversion through the console: the request written from the menu
// goes with the next send, alone or beside batches, exactly once however the send ends; the
// bank's answer comes back as the receive folder's "Convert" and converts the details.
#include <QDir>
#include <QFile>

#include "client/app/utilities/LivestockConversion.h"
#include "client/console/EdiList.h"
#include "client/console/SendIntent.h"
#include "tests/client/console/ConsoleFixture.h"

using console::Mode;

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray goldenRequest() {
  return readAll(sourceFolder() + QStringLiteral("/tests/client/app/utilities/data/livestock-request.txt"));
}

class Livestock : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // Two livestock accounts in an apartment batch the bank has already answered.
    apartmentBatch(tomorrow(), {"3011234567890", "30199887766"});
    exec("UPDATE Apt1 SET State = 3");
    exec("UPDATE Apt2 SET State = 3, BankCode = '16'");
  }

  QString request() const { return folders_.send + QStringLiteral("Convert"); }

  // "축협->가온전산실로", answered with OK.
  void writeRequest() {
    messages_.answer(MsgButton::Ok);
    ASSERT_EQ(utilities::requestLivestockConversion(messages_, connection(), folders_.program), 2);
    ASSERT_EQ(readAll(request()), goldenRequest());
    messages_.clear();
  }

  int requestsReceived() const {
    int n = 0;
    for (const auto& [name, body] : bank_->received) n += name == QStringLiteral("CONVRQ");
    return n;
  }

  bool intentWaits() const { return console::SendIntentFile(folders_.data).exists(); }
};

TEST_F(Livestock, TheRequestGoesAloneOnceAndTheAnswerConvertsTheDetails) {
  writeRequest();
  auto send = console(Mode::Send);
  send->start();
  ASSERT_TRUE(send->prepared()) << send->view().message.toStdString();
  EXPECT_EQ(listTexts(send->list()), QStringList{"축협계좌 변환 요청|아파트뱅킹|CONVRQ|2|"});
  // The request behind its envelope header: our login, the document name, the bank's receiver.
  const QByteArray file = readAll(request());
  EXPECT_EQ(file.left(61), QByteArray("<<NEHEAD>>1N0000000000          DEMO001   CONVRQ001GAONBNK   "));
  EXPECT_EQ(file.mid(63), goldenRequest());
  send->pressSend();
  ASSERT_TRUE(send->sent()) << send->view().message.toStdString();
  EXPECT_FALSE(QFile::exists(request()));
  ASSERT_EQ(bank_->received.size(), 1);
  EXPECT_EQ(bank_->received.front().second, goldenRequest());
  EXPECT_TRUE(bank_->refusals.isEmpty()) << bank_->refusals.join(u'\n').toStdString();

  // Delivered: the next send has nothing to carry.
  auto again = console(Mode::Send);
  again->start();
  EXPECT_EQ(again->view().message, QStringLiteral("송신할 자료가 없습니다."));
  EXPECT_EQ(requestsReceived(), 1);

  auto receive = console(Mode::Receive);
  receive->start();
  ASSERT_TRUE(receive->received()) << receive->view().message.toStdString();
  EXPECT_EQ(listTexts(receive->list()), QStringList{"축협계좌 변환 결과|아파트뱅킹|CONVRT|2|"});
  EXPECT_EQ(receive->view().message, QStringLiteral("수신된 자료의 처리가 완료되었습니다."));
  EXPECT_EQ(messages_.texts(QStringLiteral("information")),
            QStringList{"축협계좌 변환 결과 2건을 받았습니다.\r[기타] 메뉴의 \"축협->가온계좌로 변환\"으로 반영하십시오."});
  EXPECT_EQ(filesIn(folders_.recv), QStringList{"Convert"});

  messages_.clear();
  EXPECT_EQ(utilities::applyLivestockAnswer(messages_, connection(), folders_.program), 2);
  EXPECT_EQ(rows("SELECT BankCode, BankNo FROM Apt2 ORDER BY Apt2ID"),
            (QStringList{"11|791234567890", "11|790199887766"}));
}

TEST_F(Livestock, ACutOffSendNeitherLosesNorRepeatsTheRequest) {
  writeRequest();
  // Broken before the upload: the request stays and waits.
  bank_->sendCode = -1;
  auto broken = console(Mode::Send);
  broken->start();
  broken->pressSend();
  bank_->sendCode.reset();
  EXPECT_TRUE(intentWaits());
  EXPECT_TRUE(QFile::exists(request()));
  EXPECT_EQ(requestsReceived(), 0);

  // The list shows it missing: it goes again, and this time the line breaks after the upload.
  clock_.advanceSeconds(60);
  sendBrokenAfterUpload();
  EXPECT_EQ(requestsReceived(), 1);
  EXPECT_TRUE(QFile::exists(request()));
  EXPECT_TRUE(intentWaits());

  // The list shows it arrived: removed, not sent again.
  messages_.clear();
  clock_.advanceSeconds(60);
  auto next = console(Mode::Send);
  next->start();
  EXPECT_FALSE(QFile::exists(request()));
  EXPECT_FALSE(intentWaits());
  EXPECT_EQ(next->view().message, QStringLiteral("송신할 자료가 없습니다."));
  EXPECT_EQ(requestsReceived(), 1);
  EXPECT_TRUE(messages_.texts(QStringLiteral("information")).front().contains(QStringLiteral("CONVRQ (축협계좌 변환 요청)")))
      << messages_.log().join(u'\n').toStdString();
}

TEST_F(Livestock, ARequestThatCannotGoNowStaysForTheNextSend) {
  writeRequest();
  // No receiver anywhere: nothing goes, the request stays as written.
  exec("UPDATE UserCode SET APBCODE = '', TOBCODE = '', TO2BCODE = ''");
  auto refused = console(Mode::Send);
  refused->start();
  EXPECT_FALSE(refused->prepared());
  EXPECT_EQ(refused->view().message, QStringLiteral("송신 자료 생성중 오류가 발생하였습니다."));
  ASSERT_EQ(messages_.texts(QStringLiteral("error")).size(), 1);
  EXPECT_TRUE(messages_.texts(QStringLiteral("error")).front().contains(QStringLiteral("수신자 ID가 이용기관 설정에 없습니다")));
  EXPECT_EQ(readAll(request()), goldenRequest());
  EXPECT_TRUE(bank_->calls.isEmpty());

  // Beside a batch, filed away by the library's header check: the batch is sent, the request
  // waits in the send folder again and goes with the next send.
  exec("UPDATE UserCode SET APBCODE = 'GAONBNK', TOBCODE = 'GAONBNK', TO2BCODE = 'GAONBNK'");
  depositBatch(tomorrow(), {"30100000011"});
  bank_->headerCheckRefuses = {QStringLiteral("Convert")};
  messages_.clear();
  auto filed = console(Mode::Send);
  filed->start();
  EXPECT_EQ(listTexts(filed->list()), (QStringList{"축협계좌 변환 요청|아파트뱅킹|CONVRQ|2|", "가온데모상사|대량입금|TO110|1|\\1,000,000"}));
  filed->pressSend();
  EXPECT_TRUE(filed->sent());
  EXPECT_EQ(rows("SELECT State FROM Tong1"), QStringList{"2"});
  EXPECT_TRUE(QFile::exists(request()));
  EXPECT_EQ(requestsReceived(), 0);

  // The failure-handling mode goes on without the network: the request reached nobody and stays.
  messages_.answerYes();
  auto offline = console(Mode::Send, /*failureHandling=*/true);
  offline->start();
  offline->pressSend();
  EXPECT_TRUE(offline->sent());
  EXPECT_TRUE(QFile::exists(request()));
  EXPECT_EQ(requestsReceived(), 0);

  bank_->headerCheckRefuses.clear();
  auto next = console(Mode::Send);
  next->start();
  EXPECT_EQ(listTexts(next->list()), QStringList{"축협계좌 변환 요청|아파트뱅킹|CONVRQ|2|"});
  next->pressSend();
  EXPECT_TRUE(next->sent());
  EXPECT_EQ(requestsReceived(), 1);
  EXPECT_FALSE(QFile::exists(request()));
}

}  // namespace
