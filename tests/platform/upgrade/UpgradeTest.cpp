// The upgrade check's own rules: when the cycle calls for a check, the version document, and
// every result a faulty or hostile server can cause (a scripted peer on a free loopback port).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDate>
#include <thread>

#include "platform/registry/Registry.h"
#include "platform/upgrade/Upgrader.h"
#include "platform/upgrade/VersionDocument.h"
#include "tests/support/TempHome.h"

using namespace upgrade;

namespace {

TEST(UpgradeCycle, ACheckIsDueOnceTheCyclesLatestDayHasNoCheck) {
  // 2004-12-24 is a Friday (weekday 6, Sunday counting 1).
  const QDate friday(2004, 12, 24);
  struct Case {
    const char *i1, *i2, *last;
    QDate today;
    bool due;
  } cases[] = {
      {"EXE", "", "20041224", friday, true},
      {"", "", "", friday, true},
      {"WEEK", "6", "20041223", friday, true},    // Friday, last check Thursday
      {"WEEK", "6", "20041224", friday, false},   // already checked today
      {"WEEK", "2", "20041220", friday, false},   // Monday's check was made
      {"WEEK", "2", "20041219", friday, true},    // Monday's check was missed: made up
      {"WEEK", "2", "20000101", friday, true},    // the cycle was just saved
      {"MONTH", "24", "20041123", friday, true},
      {"MONTH", "25", "20041125", friday, false},  // the 25th is still to come
      {"MONTH", "31", "20041201", QDate(2005, 2, 28), true},  // February ends before the 31st
      {"MONTH", "31", "20050228", QDate(2005, 3, 1), false},
      {"WEEK", "9", "20041224", friday, true},    // not understood: at every start
  };
  for (const Case& c : cases)
    EXPECT_EQ(checkDue({c.i1, c.i2, c.last}, c.today), c.due) << c.i1 << " " << c.i2 << " " << c.last;
}

TEST(VersionDocuments, AreReadStrictlyAndComparedByNumber) {
  const std::optional<VersionDocument> d =
      parseVersionDocument("# c\r\nversion = 4.0.0.10\r\nPACKAGE=fbtarn_4.0.0.10_amd64.deb\r\nFILES=2\r\nFILE=a.deb\r\nFILE=b.deb\r\nNEW=x\r\n");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->version, QStringLiteral("4.0.0.10"));
  EXPECT_TRUE(d->filesMatch());
  EXPECT_GT(compareVersions(QStringLiteral("4.0.0.10"), QStringLiteral("4.0.0.9")), 0);
  EXPECT_EQ(compareVersions(QStringLiteral("4.0"), QStringLiteral("4.0.0.0")), 0);
  for (const char* bad : {"VERSION=4.0\r\n", "PACKAGE=a.deb\r\n", "VERSION=4.x\r\nPACKAGE=a.deb\r\n",
                          "VERSION=4.0\r\nPACKAGE=../../etc/passwd\r\n", "VERSION=4.0\r\nPACKAGE=a.deb;rm -rf\r\n",
                          "VERSION=4.0\r\nPACKAGE=a.deb\r\nFILE=/bin/sh\r\n", "garbage"})
    EXPECT_FALSE(parseVersionDocument(bad)) << bad;
}

// A peer that answers one connection with the bytes of `reply`, then closes (or stays silent).
class ScriptedPeer {
 public:
  // `request`, when given, receives what the client sent (once the peer is gone).
  explicit ScriptedPeer(QByteArray reply, bool thenSilent = false, QByteArray* request = nullptr)
      : reply_(std::move(reply)), request_(request), silent_(thenSilent) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 1);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[4096];
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);  // the request
      if (n > 0 && request_) *request_ = QByteArray(buf, n);
      ::send(c, reply_.constData(), size_t(reply_.size()), MSG_NOSIGNAL);
      if (silent_) ::recv(c, buf, sizeof buf, 0);  // waits for the client to give up
      ::close(c);
    });
  }
  ~ScriptedPeer() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }

 private:
  QByteArray reply_;
  QByteArray* request_;
  bool silent_;
  int fd_ = -1, port_ = 0;
  std::thread thread_;
};

QByteArray frame(const QByteArray& payload) { return "size:" + QByteArray::number(payload.size()).rightJustified(10, '0') + payload; }

QByteArray named(qint64 size) {
  return frame("<EDIRESPONSE><NAME>GET_VERSION</NAME><TYPE>ACK</TYPE><CODE>00</CODE><FILENAME>QK.VER</FILENAME><FILESIZE>" +
               QByteArray::number(size) + "</FILESIZE></EDIRESPONSE>");
}

TEST(UpgradeCheck, AFaultyOrHostilePeerGetsTheRightResult) {
  TempHome home;
  Registry registry(home.registryPath());
  registry.setString(QStringLiteral("Software\\AUTOUPGRADE\\QK\\Setup.exe"), QStringLiteral("Ver"), QStringLiteral("4.0.0.4"));
  registry.setString(QStringLiteral("Software\\AUTOUPGRADE\\QK\\Setup.exe"), QStringLiteral("Dir"), home.program());
  const QDate today(2004, 12, 24);
  struct Case {
    const char* what;
    QByteArray reply;
    bool silent;
    int result;
  } cases[] = {
      {"not a frame", "HTTP/1.1 400 Bad Request\r\n\r\n", false, kPacketError},
      {"a reply of another request", frame("<EDIRESPONSE><NAME>LOGIN</NAME><TYPE>ACK</TYPE></EDIRESPONSE>"), false, kPacketError},
      {"a frame of 2 GiB announced", "size:2147483647", false, kOverflow},
      {"a document of 10 MiB announced", named(10 << 20), false, kOverflow},
      {"the connection closed mid-frame", "size:0000000100<EDI", false, kInterrupted},
      {"silence after the announcement", named(40), true, kInterrupted},
      {"a refusal it does not know", frame("<ACK><TYPE>NAK</TYPE><CODE>77</CODE><MSG>x</MSG></ACK>"), false, kUnknownError},
      {"an unknown user", frame("<ACK><TYPE>NAK</TYPE><CODE>10</CODE></ACK>"), false, kUnknownUser},
      {"no document", frame("<EDIRESPONSE><NAME>GET_VERSION</NAME><TYPE>ACK</TYPE><FILENAME>NOMESSAGE</FILENAME>"
                            "<FILESIZE>0</FILESIZE></EDIRESPONSE>"),
       false, kNothingToDo},
  };
  for (const Case& c : cases) {
    QByteArray request;
    {
      ScriptedPeer peer(c.reply, c.silent, &request);
      registry.setString(QStringLiteral("Software\\AUTOUPGRADE\\QK"), QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
      registry.setString(QStringLiteral("Software\\AUTOUPGRADE\\QK"), QStringLiteral("PORT"), QString::number(peer.port()));
      registry.setString(QStringLiteral("Software\\AUTOUPGRADE\\QK"), QStringLiteral("TIMEOUT"), QStringLiteral("1"));
      EXPECT_EQ(startUpgrade(registry, QStringLiteral("QK"), QStringLiteral("DEMO001"), true, today), c.result) << c.what;
    }
    // The question travels in clear before any key exchange: it never names the user.
    EXPECT_TRUE(request.contains("<TYPE>QK</TYPE>")) << c.what << request.toStdString();
    EXPECT_FALSE(request.contains("DEMO001")) << c.what << request.toStdString();
  }
  // Nobody listening; a login ID that cannot be a user's.
  int closedPort = 0;
  {
    ScriptedPeer gone("");
    closedPort = gone.port();
  }
  registry.setString(QStringLiteral("Software\\AUTOUPGRADE\\QK"), QStringLiteral("PORT"), QString::number(closedPort));
  EXPECT_EQ(startUpgrade(registry, QStringLiteral("QK"), QStringLiteral("DEMO001"), true, today), kNoConnection);
  EXPECT_EQ(startUpgrade(registry, QStringLiteral("QK"), QStringLiteral("<x>"), true, today), kUnknownUser);
  EXPECT_EQ(startUpgrade(registry, QStringLiteral("QK"), QString(), true, today), kUnknownUser);
  EXPECT_FALSE(QFileInfo::exists(home.program() + kUpdateInfoFile));
}

}  // namespace
