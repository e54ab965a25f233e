// vanserver as an attacker meets it: silent and trickling connections, many connections from one
// address, password guessing, request texts that try to forge log lines. Attackers come from
// 127.0.0.2, the good client from 127.0.0.1, so the limits of one address show.
#include "common/Cp949.h"
#include "library/protocol/ProtocolErrors.h"
#include "library/protocol/TcpProtocol.h"
#include "tests/library/protocol/ProtocolTestSupport.h"
#include "tests/library/protocol/VanServerProcess.h"
#include "tests/support/TempHome.h"
#include "tools/vanserver/AccessGuard.h"
#include "tools/vanserver/Peer.h"
#include "tools/vanserver/ServerLog.h"
#include "tools/vanserver/ServerXml.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using protocol::TcpProtocol;
namespace vx = van::xml;

// A socket connected from the loopback address `from`; -1 when that fails.
int socketFrom(const char* from, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, from, &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  remote.sin_port = htons(static_cast<uint16_t>(port));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The same, speaking frames by hand.
std::unique_ptr<van::Peer> connectFrom(const char* from, int port) {
  const int fd = socketFrom(from, port);
  return fd < 0 ? nullptr : std::make_unique<van::Peer>(fd, 10);
}

// The reply to the first request of a key exchange.
QByteArray askForKey(van::Peer& p) {
  QByteArray reply;
  if (!p.sendFrame("<EDIREQUEST><NAME>GET_SERVERKEY</NAME></EDIREQUEST>")) return "not sent";
  if (p.readFrame(reply, 1 << 20) != van::Peer::Read::Ok) return "no reply";
  return reply;
}

// True when the server has closed `p` (its read ends) within `limit`.
bool closedWithin(van::Peer& p, std::chrono::milliseconds limit) {
  QElapsedTimer t;
  t.start();
  QByteArray ignored;
  const van::Peer::Read r = p.readFrame(ignored, 1 << 20);
  return (r == van::Peer::Read::Closed || r == van::Peer::Read::Failed) && t.elapsed() <= limit.count();
}

class AbusedServer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(van_.start()) << van_.errors().toStdString(); }

  int login(const QString& password) {
    ClientSide side(van_.port(), QStringLiteral("ALPHA01"), password);
    RecordingHooks hooks;
    return TcpProtocol(side.settings, hooks).testLogin();
  }

  QTemporaryDir data_;
  VanServerProcess van_{server(), data_.path(), "ALPHA01 alpha\n",
                        {QStringLiteral("--timeout"), QStringLiteral("30"), QStringLiteral("--frame-timeout"),
                         QStringLiteral("1"), QStringLiteral("--max-per-address"), QStringLiteral("3"),
                         QStringLiteral("--login-delay"), QStringLiteral("200")}};

  static QString server() { return binFolder() + QStringLiteral("/vanserver"); }
};

TEST_F(AbusedServer, OneAddressGetsItsShareWithAClearRefusalAndSilentStrangersLeaveSoon) {
  std::vector<std::unique_ptr<van::Peer>> silent;
  for (int i = 0; i < 3; ++i) {
    silent.push_back(connectFrom("127.0.0.2", van_.port()));
    ASSERT_TRUE(silent.back());
  }
  // The fourth from that address is told why, in words the client shows.
  std::unique_ptr<van::Peer> fourth = connectFrom("127.0.0.2", van_.port());
  ASSERT_TRUE(fourth);
  const QByteArray refusal = askForKey(*fourth);
  EXPECT_EQ(vx::field(refusal, "TYPE"), QByteArray("NAK"));
  EXPECT_EQ(cp949::decodeLossy(vx::field(refusal, "MSG")),
            QStringLiteral("같은 주소에서 접속한 고객이 너무 많습니다. 잠시 후 다시 접속하십시오."));
  // Another address is served meanwhile.
  EXPECT_EQ(login(QStringLiteral("alpha")), 0);

  // Strangers that say nothing are dropped once the time for a login has passed (3 frame times).
  for (auto& p : silent) EXPECT_TRUE(closedWithin(*p, 6000ms));
  std::unique_ptr<van::Peer> again = connectFrom("127.0.0.2", van_.port());
  ASSERT_TRUE(again);
  EXPECT_EQ(vx::field(askForKey(*again), "FILESIZE"), QByteArray("258"));
}

TEST_F(AbusedServer, ATrickleOfBytesDoesNotHoldAConnection) {
  const int fd = socketFrom("127.0.0.2", van_.port());
  ASSERT_GE(fd, 0);
  // A frame of 100 bytes sent one byte every 250 ms: each byte comes well within the idle time,
  // the frame as a whole not within the frame time.
  const QByteArray frame = "size:0000000100" + QByteArray(100, 'x');
  QElapsedTimer t;
  t.start();
  bool dropped = false;
  for (qsizetype i = 0; i < frame.size() && !dropped && t.elapsed() < 8000; ++i) {
    if (::send(fd, frame.constData() + i, 1, MSG_NOSIGNAL) != 1) break;
    // The server's close shows as the end of the stream (or a reset).
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 250) == 1) {
      char c;
      dropped = ::recv(fd, &c, 1, MSG_DONTWAIT) <= 0;
    }
  }
  ::close(fd);
  EXPECT_TRUE(dropped);
  EXPECT_LT(t.elapsed(), 4000);
  EXPECT_EQ(login(QStringLiteral("alpha")), 0);
}

TEST_F(AbusedServer, WrongPasswordsAreAnsweredEverMoreSlowly) {
  // Extra waits: 0, 200, 400, 800 ms for the wrong ones, then 1600 ms for the right one, which
  // clears the address's record.
  std::vector<qint64> took;
  for (int i = 0; i < 4; ++i) {
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(login(QStringLiteral("guess%1").arg(i)), protocol::code::kServerRefused) << i;
    took.push_back(t.elapsed());
  }
  EXPECT_GE(took[3] - took[0], 650);
  EXPECT_GE(took[3], 800);
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(login(QStringLiteral("alpha")), 0);
  EXPECT_GE(t.elapsed(), 1600);
  t.restart();
  EXPECT_EQ(login(QStringLiteral("alpha")), 0);
  EXPECT_LT(t.elapsed(), took[3]);
}

TEST_F(AbusedServer, RequestTextsCannotForgeLogLines) {
  std::unique_ptr<van::Peer> p = connectFrom("127.0.0.2", van_.port());
  ASSERT_TRUE(p);
  ASSERT_TRUE(p->sendFrame("<EDIREQUEST><NAME>X\r\n2030-01-01 00:00:00.000 #1 \x01</NAME></EDIREQUEST>"));
  QByteArray reply;
  ASSERT_EQ(p->readFrame(reply, 1 << 20), van::Peer::Read::Ok);
  EXPECT_EQ(vx::field(reply, "TYPE"), QByteArray("NAK"));
  EXPECT_TRUE(closedWithin(*p, 5000ms));  // the server has written its line by now

  const QList<QByteArray> lines = readFile(data_.path() + QStringLiteral("/vanserver.log")).split('\n');
  const auto forged = std::find_if(lines.begin(), lines.end(), [](const QByteArray& l) { return l.startsWith("2030-"); });
  EXPECT_EQ(forged, lines.end());
  const auto dropped = std::find_if(lines.begin(), lines.end(), [](const QByteArray& l) { return l.contains("dropped: X"); });
  ASSERT_NE(dropped, lines.end());
  EXPECT_TRUE(dropped->contains("dropped: X\\r\\n2030-01-01 00:00:00.000 #1 \\x01 before the key exchange"))
      << dropped->constData();
}

TEST(ServerLogText, ControlCharactersAndBackslashesAreWrittenVisibly) {
  EXPECT_EQ(van::escapeForLog(QStringLiteral("a\nb\rc\td\\e")), QStringLiteral("a\\nb\\rc\\td\\\\e"));
  EXPECT_EQ(van::escapeForLog(QString::fromUtf8("\x01\x7f\xc2\x85 \u2028 고객")), QStringLiteral("\\x01\\x7f\\x85 \\u2028 고객"));
}

TEST(AccessGuardLimits, ConnectionsPerAddressAndGrowingLoginDelays) {
  van::AccessGuard guard({2, 100ms, 450ms, 600s});
  EXPECT_TRUE(guard.enter("10.0.0.1"));
  EXPECT_TRUE(guard.enter("10.0.0.1"));
  EXPECT_FALSE(guard.enter("10.0.0.1"));
  EXPECT_TRUE(guard.enter("10.0.0.2"));  // every address has its own share
  guard.leave("10.0.0.1");
  EXPECT_TRUE(guard.enter("10.0.0.1"));
  EXPECT_EQ(guard.connections("10.0.0.1"), 2);

  std::vector<qint64> delays;
  for (int i = 0; i < 5; ++i) {
    delays.push_back(guard.loginDelay("10.0.0.1").count());
    guard.loginFailed("10.0.0.1");
  }
  EXPECT_EQ(delays, (std::vector<qint64>{0, 100, 200, 400, 450}));
  EXPECT_EQ(guard.loginDelay("10.0.0.2").count(), 0);
  guard.loginSucceeded("10.0.0.1");
  EXPECT_EQ(guard.loginDelay("10.0.0.1").count(), 0);
}

}  // namespace
