// vanserver as its clients meet it: bad clients it must survive, several clients at once,
// compressed and damaged send files, its data folder and command line.
#include "library/protocol/TcpProtocol.h"
#include "tests/library/protocol/ProtocolTestSupport.h"
#include "tests/library/protocol/VanServerProcess.h"
#include "tests/support/Gzip.h"
#include "tests/support/TempHome.h"
#include "tools/vanserver/Peer.h"
#include "tools/vanserver/ServerXml.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <thread>

namespace {

using protocol::ReceiveConditions;
using protocol::TcpProtocol;
namespace vx = van::xml;

// The vanserver executable from the build's bin folder.
QString server() { return binFolder() + QStringLiteral("/vanserver"); }

// A raw connection to the server for clients that do not follow the protocol.
std::unique_ptr<van::Peer> rawClient(int port) {
  // No bind before connect, so these clients come from the loopback address the system picks.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    // nullptr tells the caller the connection failed, and the tests assert on it before using the
    // peer.
    return nullptr;
  }
  return std::make_unique<van::Peer>(fd, 10);
}


// Each test starts its own vanserver on a fresh data folder. users.txt holds two users and a
// comment line, send files above 100000 bytes are refused, and the idle time is 30.
class VanServer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(van_.start()) << van_.errors().toStdString(); }

  // Writes content as SENDFILE.TMP in the client's out folder, then sends it as ALPHA01 or any
  // user. The result code is returned, and the client's error text is stored when text is given.
  int send(const QString& user, const QString& password, const QByteArray& content, QString* text = nullptr) {
    ClientSide side(van_.port(), user, password);
    writeFile(side.out() + QStringLiteral("/SENDFILE.TMP"), content);
    RecordingHooks hooks;
    TcpProtocol client(side.settings, hooks);
    const int r = client.sendFile(QStringLiteral("SENDFILE.TMP"));
    if (text) *text = client.errorText();
    return r;
  }
  // BRAVO01's waiting documents (EDIBATCH), or the result code as text.
  QByteArray receiveAll() {
    ClientSide side(van_.port(), QStringLiteral("BRAVO01"), QStringLiteral("bravo"));
    RecordingHooks hooks;
    ReceiveConditions c;
    c.status = QStringLiteral("S2");
    const int r = TcpProtocol(side.settings, hooks).receiveMessages(c);
    // On failure the code is turned into text, for example "result 100", so a comparison with the
    // expected batch shows it.
    return r == 0 ? readFile(side.receive() + QStringLiteral("/EDIBATCH")) : "result " + QByteArray::number(r);
  }
  // A fresh login by ALPHA01 succeeding shows the server still accepts and answers new clients.
  bool stillServes() {
    ClientSide side(van_.port(), QStringLiteral("ALPHA01"), QStringLiteral("alpha"));
    RecordingHooks hooks;
    return TcpProtocol(side.settings, hooks).testLogin() == 0;
  }

  QTemporaryDir data_;
  VanServerProcess van_{server(), data_.path(), "ALPHA01 alpha\nBRAVO01 bravo\n# a comment\n",
                        {QStringLiteral("--max-file"), QStringLiteral("100000"), QStringLiteral("--timeout"),
                         QStringLiteral("30")}};
};

// Each bad client stays connected in open while the next check runs, so the server must serve a
// good login beside all of them at once.
TEST_F(VanServer, SurvivesBadClients) {
  struct Case {
    const char* what;
    std::function<void(van::Peer&)> act;
  };
  const Case cases[] = {
      {"garbage", [](van::Peer& p) { p.send(QByteArray("GET / HTTP/1.0\r\n\r\n")); }},
      {"oversized frame", [](van::Peer& p) { p.send(QByteArray("size:9999999999<ACK>")); }},
      {"length not a number", [](van::Peer& p) { p.send(QByteArray("size:-000000001")); }},
      {"half a frame, then gone", [](van::Peer& p) { p.send(QByteArray("size:0000000100<EDIREQ")); }},
      {"login before the key exchange",
       [](van::Peer& p) {
         // Asks for a login before any key exchange has taken place and expects a NAK.
         p.sendFrame("<AUTHREQUEST><NAME>LOGIN</NAME></AUTHREQUEST>");
         QByteArray reply;
         p.readFrame(reply, 1 << 20);
         EXPECT_EQ(vx::field(reply, "TYPE"), QByteArray("NAK"));
       }},
      {"a sealed key that does not open",
       [](van::Peer& p) {
         QByteArray reply;
         p.sendFrame("<EDIREQUEST><NAME>GET_SERVERKEY</NAME></EDIREQUEST>");
         p.readFrame(reply, 1 << 20);
         EXPECT_EQ(vx::field(reply, "FILESIZE"), QByteArray("258"));
         p.sendFrame(vx::ack());
         // Takes the server key, whose 258-byte size the first reply announced.
         p.readExact(reply, 258);
         p.sendFrame("<EDIREQUEST><NAME>SEND_SESSIONKEY</NAME><FILESIZE>160</FILESIZE></EDIREQUEST>");
         p.readFrame(reply, 1 << 20);
         // 160 copies of one byte do not open as a sealed session key, and the server must answer
         // NAK rather than fail.
         p.send(QByteArray(160, '\x5A'));
         p.readFrame(reply, 1 << 20);
         EXPECT_EQ(vx::field(reply, "TYPE"), QByteArray("NAK"));
       }},
      {"a session key announced too long",
       [](van::Peer& p) {
         QByteArray reply;
         p.sendFrame("<EDIREQUEST><NAME>GET_SERVERKEY</NAME></EDIREQUEST>");
         p.readFrame(reply, 1 << 20);
         p.sendFrame(vx::ack());
         p.readExact(reply, 258);
         // The announced length alone must be refused, before any key bytes are sent.
         p.sendFrame("<EDIREQUEST><NAME>SEND_SESSIONKEY</NAME><FILESIZE>999999999</FILESIZE></EDIREQUEST>");
         p.readFrame(reply, 1 << 20);
         EXPECT_EQ(vx::field(reply, "TYPE"), QByteArray("NAK"));
       }},
  };
  // The bad clients stay connected while a good one is served.
  std::vector<std::unique_ptr<van::Peer>> open;
  // SCOPED_TRACE labels any failure inside the loop with the case's name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open.push_back(rawClient(van_.port()));
    ASSERT_TRUE(open.back());
    c.act(*open.back());
    EXPECT_TRUE(stillServes());
  }
  // Clearing the list closes every bad connection. The server must go on serving and its process
  // must still be running.
  open.clear();
  EXPECT_TRUE(stillServes());
  EXPECT_TRUE(van_.running());
}

TEST_F(VanServer, RefusesOversizedAndDamagedSendFiles) {
  QString text;
  // Above --max-file once encrypted.
  const QByteArray big = envelope('N', 100000, "ALPHA01", "BIG", {"BRAVO01"}) + QByteArray(100000, 'b');
  // The same code, -2024, is used both for a file above --max-file and for a damaged header. Only
  // the text tells them apart.
  EXPECT_EQ(send(QStringLiteral("ALPHA01"), QStringLiteral("alpha"), big, &text), -2024);
  EXPECT_EQ(text, QStringLiteral("송신파일이 허용된 크기(100000 바이트)보다 큽니다."));

  const QByteArray good = envelope('N', 4, "ALPHA01", "OK", {"BRAVO01"}) + "good";
  struct Case {
    const char* what;
    QByteArray file;
    const char* reason;
  };
  // Every case except "not a header" starts with a good document, so the reason names the second
  // document as the damaged one.
  const Case cases[] = {
      {"size beyond the end", good + envelope('N', 50, "ALPHA01", "DOC", {"BRAVO01"}) + "short",
       "문서크기가 파일의 크기와 맞지 않습니다. (2번째 문서)"},
      {"not a header", QByteArray("plain text without a header\r\n"), "헤더정보가 올바르지 않습니다. (1번째 문서)"},
      {"no receivers", good + envelope('N', 2, "ALPHA01", "DOC", {}) + "xy", "수신자 갯수가 올바르지 않습니다. (2번째 문서)"},
      {"compressed body that does not expand",
       good + envelope('C', 10, "ALPHA01", "DOC", {"BRAVO01"}).replace(22, 10, "0000000004") + "junk",
       "압축된 문서를 풀 수 없습니다. (2번째 문서)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(send(QStringLiteral("ALPHA01"), QStringLiteral("alpha"), c.file, &text), -2024);
    // The client's text is a fixed prefix followed by the server's reason.
    EXPECT_EQ(text, QStringLiteral("송신파일의 헤더정보가 올바르지 않습니다: ") + QString::fromUtf8(c.reason));
  }
  // All or nothing: the good first document of each went nowhere.
  EXPECT_EQ(receiveAll(), QByteArray("result 100"));
}

TEST_F(VanServer, ExpandsCompressedDocumentsAndKeepsTheirForm) {
  // A text document and a binary one, both compressed: the "C" header hides their form, the
  // expanded body tells it.
  const QByteArray text = QByteArray("deposit record line \xb0\xa1\r\n").repeated(200);
  // The explicit length of 7 keeps the NUL bytes that a C string would cut off.
  const QByteArray binary = QByteArray("PK\x03\x04\0\0\x01", 7).repeated(50);
  auto packedDocument = [](const QByteArray& body, const char* name) {
    const QByteArray packed = gzipInOneCall(body, 9);
    QByteArray header = envelope('C', body.size(), "ALPHA01", name, {"BRAVO01"});
    // Puts the packed size, zero-padded to ten digits, where the header keeps it: 137 packed bytes
    // become "0000000137". The size argument stays the expanded size.
    header.replace(22, 10, QByteArray::number(packed.size()).rightJustified(10, '0'));
    return header + packed;
  };
  // Three documents go in one send file. Only the last is stored uncompressed.
  ASSERT_EQ(send(QStringLiteral("ALPHA01"), QStringLiteral("alpha"),
                 packedDocument(text, "TONG1") + packedDocument(binary, "FNZIP") +
                     envelope('N', 3, "ALPHA01", "PLAIN", {"BRAVO01"}) + "abc"),
            0);
  // Delivered expanded: the form, the expanded size, ten spaces where the packed size stood.
  EXPECT_EQ(receiveAll(), envelope('N', text.size(), "ALPHA01", "TONG1", {"BRAVO01"}) + text +
                              envelope('B', binary.size(), "ALPHA01", "FNZIP", {"BRAVO01"}) + binary +
                              envelope('N', 3, "ALPHA01", "PLAIN", {"BRAVO01"}) + "abc");

  // Both result lists carry the form at offset 11: "텍스트" for text, "이진" for binary, as the
  // library's delivery view and the client's send-result view both read it.
  ClientSide alpha(van_.port(), QStringLiteral("ALPHA01"), QStringLiteral("alpha"));
  ClientSide bravo(van_.port(), QStringLiteral("BRAVO01"), QStringLiteral("bravo"));
  RecordingHooks hooks;
  ReceiveConditions all;
  all.status = QStringLiteral("S2");
  ASSERT_EQ(TcpProtocol(alpha.settings, hooks).receiveDeliveryList(all), 0);
  ASSERT_EQ(TcpProtocol(bravo.settings, hooks).receiveReceiveResultList(all), 0);
  const QByteArray textForm = QByteArray("\xc5\xd8\xbd\xba\xc6\xae   ");  // 텍스트 in CP949
  const QByteArray binaryForm = QByteArray("\xc0\xcc\xc1\xf8     ");        // 이진
  // Each list holds one 90-byte record per document in sending order, with the form in the nine
  // bytes from offset 11 of each record.
  for (const QString& list : {alpha.result() + QStringLiteral("/RPTEDI"), bravo.result() + QStringLiteral("/RPTRECV")}) {
    const QByteArray records = readFile(list);
    // Three documents make 3 * 90 = 270 bytes.
    ASSERT_EQ(records.size(), 3 * 90) << list.toStdString();
    EXPECT_EQ(records.mid(11, 9), textForm);
    EXPECT_EQ(records.mid(90 + 11, 9), binaryForm);
    EXPECT_EQ(records.mid(180 + 11, 9), textForm);
  }
}

TEST_F(VanServer, ServesClientsAtOnce) {
  constexpr int kClients = 6;
  std::vector<std::thread> threads;
  std::vector<int> results(kClients, -1);
  for (int i = 0; i < kClients; ++i) {
    // Each thread writes only its own slot of results, so the threads share no written value.
    threads.emplace_back([this, i, &results] {
      const QByteArray body = QByteArray("document ") + QByteArray::number(i);
      results[static_cast<size_t>(i)] =
          send(QStringLiteral("ALPHA01"), QStringLiteral("alpha"),
               envelope('N', body.size(), "ALPHA01", "DOC" + QByteArray::number(i), {"BRAVO01"}) + body);
    });
  }
  for (std::thread& t : threads) t.join();
  // Every one of the six concurrent sends must succeed.
  EXPECT_EQ(results, std::vector<int>(kClients, 0));
  const QByteArray batch = receiveAll();
  for (int i = 0; i < kClients; ++i) EXPECT_TRUE(batch.contains("document " + QByteArray::number(i))) << i;
  // One header marker per document shows each was delivered once, none lost and none doubled.
  EXPECT_EQ(batch.count("<<NEHEAD>>"), kClients);
}

TEST_F(VanServer, KeepsItsKeyUsersAndMailboxes) {
  ASSERT_EQ(send(QStringLiteral("ALPHA01"), QStringLiteral("alpha"), envelope('N', 1, "ALPHA01", "D", {"BRAVO01"}) + "x"), 0);
  const QString key = data_.path() + QStringLiteral("/server.key");
  // The key, the users and their passwords (a file the test wrote open to all), the mailboxes and
  // the log are the server's user's alone.
  for (const char* path : {"", "/server.key", "/users.txt", "/mail", "/mail/BRAVO01", "/sent", "/vanserver.log"}) {
    // The empty path checks the data folder itself.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(data_.path() + QString::fromLatin1(path)).constData(), &st), 0) << path;
    // No permission bits are set for group or others.
    EXPECT_EQ(st.st_mode & 077, 0u) << path;
  }
  const QByteArray keyBytes = readFile(key);
  // The one document sent waits as a single .doc file in BRAVO01's mailbox.
  EXPECT_EQ(QDir(data_.path() + QStringLiteral("/mail/BRAVO01")).entryList({QStringLiteral("*.doc")}, QDir::Files).size(), 1);

  // A restart keeps the key and the waiting document.
  van_.stop();
  // Starts on the same data folder, so the key and the mailbox must be found again, not made anew.
  ASSERT_TRUE(van_.start());
  EXPECT_EQ(readFile(key), keyBytes);
  EXPECT_EQ(receiveAll(), envelope('N', 1, "ALPHA01", "D", {"BRAVO01"}) + "x");
}

TEST(VanServerCommandLine, HelpDemoUserAndBadArguments) {
  QProcess help;
  help.start(server(), {QStringLiteral("--help")});
  ASSERT_TRUE(help.waitForFinished(10000));
  EXPECT_EQ(help.exitCode(), 0);
  // Help exits with 0 and prints the usage line.
  EXPECT_TRUE(help.readAllStandardOutput().contains("vanserver --data DIR --port N"));

  QProcess bad;
  bad.start(server(), {QStringLiteral("--port"), QStringLiteral("x")});
  ASSERT_TRUE(bad.waitForFinished(10000));
  // A port that is not a number ends the process with exit code 2.
  EXPECT_EQ(bad.exitCode(), 2);

  // Without users.txt the server writes its demo user, who can log in.
  QTemporaryDir data;
  // No user list is given, so the data folder starts without users.txt.
  VanServerProcess demo(server(), data.path());
  ASSERT_TRUE(demo.start());
  EXPECT_TRUE(readFile(data.path() + QStringLiteral("/users.txt")).contains("DEMO001 demo1234"));
  ClientSide side(demo.port(), QStringLiteral("DEMO001"), QStringLiteral("demo1234"));
  RecordingHooks hooks;
  EXPECT_EQ(TcpProtocol(side.settings, hooks).testLogin(), 0);
}

}  // namespace
