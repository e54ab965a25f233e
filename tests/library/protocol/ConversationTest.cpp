// Whole conversations of the library against vanserver on a free loopback port: send, receive
// under another user, the result lists, the request conditions, refusals.
#include "common/Cp949.h"
#include "library/protocol/TcpProtocol.h"
#include "tests/library/protocol/ProtocolTestSupport.h"
#include "tests/library/protocol/VanServerProcess.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using protocol::ReceiveConditions;
using protocol::TcpProtocol;

// A result-list line built field by field at its offsets: 0 blank(4), 4 name(7), 11 form(9),
// 20 partner(11), 31 sent(10), 41 blank, 42 received(10), 52 blank, 53 count(9), 62 size(11),
// 73 error(15), CR LF.
// The form is "텍스트" for a text (N) document, "이진" for a binary one.
QByteArray line(const char* name, char type, const char* partner, const char* received, const char* count,
                const char* size, const QByteArray& error = {}) {
  auto pad = [](const QByteArray& v, int n) { return v.leftJustified(n, ' ', true); };
  const QByteArray form = *cp949::encode(type == 'N' ? QStringLiteral("텍스트") : QStringLiteral("이진"));
  return QByteArray(4, ' ') + pad(name, 7) + pad(form, 9) + pad(partner, 11) + "2501020930" + ' ' +
         pad(received, 10) + ' ' + pad(count, 9) + pad(size, 11) + pad(error, 15) + "\r\n";
}

ReceiveConditions conditions(const char* status, const char* name = "", const char* partner = "", const char* time = "") {
  ReceiveConditions c;
  c.status = QString::fromLatin1(status);
  c.msgName = QString::fromLatin1(name);
  c.userId = QString::fromLatin1(partner);
  c.time = QString::fromLatin1(time);
  return c;
}

class ProtocolConversation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.start()) << server_.errors().toStdString();
    // Two documents: TONG1 for BRAVO01, DOCB for BRAVO01 and an ID the server does not know.
    sendFile_ = envelope('N', 5, "ALPHA01", "TONG1", {"BRAVO01"}) + "hello" +
                envelope('B', 3, "ALPHA01", "DOCB", {"BRAVO01", "NOBODY1"}) + "abc";
  }

  int send(ClientSide& side, const QByteArray& content, RecordingHooks* hooks = nullptr) {
    writeFile(side.out() + QStringLiteral("/SENDFILE.TMP"), content);
    RecordingHooks own;
    return TcpProtocol(side.settings, hooks ? *hooks : own).sendFile(QStringLiteral("SENDFILE.TMP"));
  }

  QTemporaryDir data_;
  VanServerProcess server_{binFolder() + QStringLiteral("/vanserver"), data_.path(), "ALPHA01 alpha\nBRAVO01 bravo\n",
                           {QStringLiteral("--now"), QStringLiteral("20250102093000")}};
  QByteArray sendFile_;
};

TEST_F(ProtocolConversation, SendsAndReceivesUnderAnotherUser) {
  ClientSide alpha(server_.port(), QStringLiteral("ALPHA01"), QStringLiteral("alpha"));
  ClientSide bravo(server_.port(), QStringLiteral("BRAVO01"), QStringLiteral("bravo"));
  RecordingHooks sending;
  ASSERT_EQ(send(alpha, sendFile_, &sending), 0);
  // The upload went out encrypted in place, reported through the transfer hooks.
  const qint64 sealed = QFileInfo(alpha.out() + QStringLiteral("/SENDFILE.TMP")).size();
  EXPECT_EQ(sealed % 16, 1);
  EXPECT_EQ(sending.transfers, (QStringList{QStringLiteral("send %1").arg(sealed), QStringLiteral("end")}));
  EXPECT_EQ(sending.lastDone, sealed);

  RecordingHooks receiving;
  TcpProtocol bravoSide(bravo.settings, receiving);
  ASSERT_EQ(bravoSide.receiveMessages(conditions("S1")), 0) << bravoSide.errorText().toStdString();
  EXPECT_EQ(readFile(bravo.receive() + QStringLiteral("/EDIBATCH")), sendFile_);
  EXPECT_EQ(filesIn(bravo.receive()), QStringList{QStringLiteral("EDIBATCH")});
  EXPECT_EQ(receiving.statuses,
            (QStringList{QStringLiteral("암호화키를 확인하고 있습니다."), QStringLiteral("고객ID와 비밀번호를 확인하고 있습니다."),
                         QStringLiteral("파일수신을 요청중입니다."), QStringLiteral("EDI파일 수신시작..."),
                         QStringLiteral("수신결과를 호스트에 전달중입니다."),
                         QStringLiteral("타비르EDI 호스트와 접속 단절중입니다.")}));
  EXPECT_EQ(receiving.percents.mid(0, 4), (QList<int>{0, 25, 30, 40}));
  EXPECT_EQ(receiving.percents.mid(receiving.percents.size() - 3), (QList<int>{92, 95, 100}));
  EXPECT_TRUE(std::is_sorted(receiving.percents.begin(), receiving.percents.end()));

  // Nothing new waits now; EDIBATCH stays as it was.
  EXPECT_EQ(TcpProtocol(bravo.settings, receiving).receiveMessages(conditions("S1")), 100);
  EXPECT_EQ(readFile(bravo.receive() + QStringLiteral("/EDIBATCH")), sendFile_);

  // The sender's delivery list: one record per receiver, received by BRAVO01, refused for the
  // unknown ID.
  ASSERT_EQ(TcpProtocol(alpha.settings, receiving).receiveDeliveryList(conditions("S2")), 0);
  const QByteArray delivery = readFile(alpha.result() + QStringLiteral("/RPTEDI"));
  EXPECT_EQ(delivery, line("TONG1", 'N', "BRAVO01", "2501020930", "1", "5") +
                          line("DOCB", 'B', "BRAVO01", "2501020930", "1", "3") +
                          line("DOCB", 'B', "NOBODY1", "", "0", "3", *cp949::encode(QStringLiteral("수신자ID 오류"))));
  EXPECT_EQ(delivery.size(), 3 * 90);

  // The receiver's list names the sender.
  ASSERT_EQ(TcpProtocol(bravo.settings, receiving).receiveReceiveResultList(conditions("S2")), 0);
  const QByteArray received = readFile(bravo.result() + QStringLiteral("/RPTRECV"));
  ASSERT_EQ(received.size(), 180);
  EXPECT_EQ(received.mid(0, 90), line("TONG1", 'N', "ALPHA01", "2501020930", "1", "5"));
  EXPECT_EQ(received.mid(90, 90), line("DOCB", 'B', "ALPHA01", "2501020930", "1", "3"));
  EXPECT_EQ(filesIn(bravo.result()), QStringList{QStringLiteral("RPTRECV")});
}

TEST_F(ProtocolConversation, ConditionsChooseTheDocuments) {
  ClientSide alpha(server_.port(), QStringLiteral("ALPHA01"), QStringLiteral("alpha"));
  ClientSide bravo(server_.port(), QStringLiteral("BRAVO01"), QStringLiteral("bravo"));
  ASSERT_EQ(send(alpha, sendFile_), 0);
  const QByteArray tong1 = sendFile_.left(sendFile_.indexOf("<<NEHEAD>>", 10));
  const QByteArray docb = sendFile_.mid(tong1.size());
  RecordingHooks hooks;
  auto receive = [&](const ReceiveConditions& c) {
    QFile::remove(bravo.receive() + QStringLiteral("/EDIBATCH"));
    return TcpProtocol(bravo.settings, hooks).receiveMessages(c);
  };
  const QString batch = bravo.receive() + QStringLiteral("/EDIBATCH");

  EXPECT_EQ(receive(conditions("S3")), 100);  // nothing received yet
  EXPECT_EQ(receive(conditions("S1", "DOCB")), 0);
  EXPECT_EQ(readFile(batch), docb);
  EXPECT_EQ(receive(conditions("S1")), 0);
  EXPECT_EQ(readFile(batch), tong1);
  EXPECT_EQ(receive(conditions("S1")), 100);
  EXPECT_EQ(receive(conditions("S3", "", "ALPHA01", "20250102090000-20250102093000")), 0);
  EXPECT_EQ(readFile(batch), sendFile_);
  EXPECT_EQ(receive(conditions("S2", "", "OTHER01")), 100);
  EXPECT_EQ(receive(conditions("S2", "", "", "20250101000000-20250102092900")), 100);

  // A condition the server does not understand is its refusal, with its reason.
  TcpProtocol odd(bravo.settings, hooks);
  EXPECT_EQ(odd.receiveMessages(conditions("S9")), -2024);
  EXPECT_EQ(odd.errorText(), QStringLiteral("조회조건(STATUS)이 올바르지 않습니다."));
}

TEST_F(ProtocolConversation, RefusalsComeBackAsTheirCodes) {
  RecordingHooks hooks;
  ClientSide wrong(server_.port(), QStringLiteral("ALPHA01"), QStringLiteral("wrong"));
  TcpProtocol refused(wrong.settings, hooks);
  EXPECT_EQ(refused.testLogin(), -2024);
  EXPECT_EQ(refused.errorText(), QStringLiteral("고객ID 또는 비밀번호가 올바르지 않습니다."));
  EXPECT_EQ(refused.loginCode(), QStringLiteral("10"));

  ClientSide alpha(server_.port(), QStringLiteral("alpha01"), QStringLiteral("alpha"));  // IDs ignore case
  EXPECT_EQ(TcpProtocol(alpha.settings, hooks).testLogin(), 0);

  // The file to send: missing, empty.
  EXPECT_EQ(TcpProtocol(alpha.settings, hooks).sendFile(QStringLiteral("ABSENT.TMP")), -2041);
  writeFile(alpha.out() + QStringLiteral("/EMPTY.TMP"), {});
  EXPECT_EQ(TcpProtocol(alpha.settings, hooks).sendFile(QStringLiteral("EMPTY.TMP")), -2042);

  // A document claiming another sender is refused whole: nothing is delivered.
  EXPECT_EQ(send(alpha, envelope('N', 2, "BRAVO01", "X", {"BRAVO01"}) + "hi", &hooks), -2024);
  ClientSide bravo(server_.port(), QStringLiteral("BRAVO01"), QStringLiteral("bravo"));
  EXPECT_EQ(TcpProtocol(bravo.settings, hooks).receiveMessages(conditions("S2")), 100);

  // With a program code the request carries its suffix (SEND_MSG_KEX).
  alpha.settings.appTypeCode = QStringLiteral("KEX");
  EXPECT_EQ(send(alpha, sendFile_), 0);
  EXPECT_EQ(TcpProtocol(bravo.settings, hooks).receiveMessages(conditions("S1")), 0);

  // Closed port; a cancel before anything starts.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ClientSide nowhere(ntohs(a.sin_port), QStringLiteral("ALPHA01"), QStringLiteral("alpha"));
  TcpProtocol closed(nowhere.settings, hooks);
  EXPECT_EQ(closed.testLogin(), -2012);
  EXPECT_EQ(closed.errorText(), QStringLiteral("TCP 서버에 연결할 수 없습니다.(10061)"));
  ::close(fd);
  RecordingHooks cancelling;
  cancelling.cancelAfterTicks = 0;
  EXPECT_EQ(TcpProtocol(bravo.settings, cancelling).receiveMessages(conditions("S1")), -2091);
  EXPECT_TRUE(server_.running());
}

}  // namespace
