// vanserver's modem and VAN host as a caller meets them on the line: the AT commands, a busy
// number, the login with and without a token, the host commands without transfers, "+++" and
// ATO, and the goodbye. The line is a pseudo-terminal: vanserver opens its terminal side, the
// test speaks on the master side.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include "common/Cp949.h"
#include "tests/library/protocol/VanServerProcess.h"
#include "tests/support/TempHome.h"

namespace {

class Caller {
 public:
  Caller() {
    char name[256] = {};
    int slave = -1;
    if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0) return;
    device = QString::fromLocal8Bit(name);
    keep_ = slave;  // held open here, so that the line stays up between openings
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Caller() {
    ::close(master_);
    ::close(keep_);
  }
  void send(const QByteArray& text) { ASSERT_EQ(::write(master_, text.constData(), text.size()), text.size()); }
  // Everything up to and including `text`, or what came when it did not come in time.
  QByteArray expect(const QByteArray& text, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!got_.contains(text) && t.elapsed() < ms) {
      pollfd p{master_, POLLIN, 0};
      ::poll(&p, 1, 20);
      char chunk[4096];
      const ssize_t n = ::read(master_, chunk, sizeof chunk);
      if (n > 0) got_.append(chunk, n);
    }
    const qsizetype at = got_.indexOf(text);
    if (at < 0) return "<timed out> " + got_;
    const QByteArray seen = got_.left(at + text.size());
    got_.remove(0, at + text.size());
    return seen;
  }
  QString device;

 private:
  int master_ = -1, keep_ = -1;
  QByteArray got_;
};

QByteArray cp(const char* utf8) { return *cp949::encode(QString::fromUtf8(utf8)); }

}  // namespace

TEST(ModemHost, SpeaksTheModemAndTheHostDialogue) {
  Caller line;
  ASSERT_FALSE(line.device.isEmpty());
  QTemporaryDir data;
  {
    QFile otp(data.filePath("otp.txt"));
    ASSERT_TRUE(otp.open(QIODevice::WriteOnly));
    otp.write("TOKEN01\n");
  }
  VanServerProcess van(binFolder() + "/vanserver", data.path(), "DEMO001 demo1234\nTOKEN01 secret\n",
                       {"--modem", line.device, "--modem-busy", "01436"});
  ASSERT_TRUE(van.start()) << van.errors().toStdString();

  line.send("ATZ\r");
  EXPECT_TRUE(line.expect("OK\r\n").endsWith("OK\r\n"));
  line.send("+++AT&C1X3\r");  // noise before the command is ignored
  EXPECT_TRUE(line.expect("OK\r\n").endsWith("OK\r\n"));
  line.send("ATDT9,01436\r");
  EXPECT_TRUE(line.expect("BUSY\r\n").endsWith("BUSY\r\n"));

  line.send("ATDT9,01435\r");
  EXPECT_TRUE(line.expect("CONNECT").endsWith("CONNECT"));
  EXPECT_TRUE(line.expect("ID: ").contains(cp("가온 EDI")));
  line.send("DEMO001\r");
  line.expect("PASSWORD: ");
  line.send("wrong\r");
  EXPECT_TRUE(line.expect("ID: ").contains("LOGIN FAIL"));
  line.send("TOKEN01\r");
  line.expect("PASSWORD: ");
  line.send("secret\r");
  // The token answers with the random number's digits in reverse.
  const QByteArray prompt = line.expect(cp("을"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("\\d{8}")).match(QString::fromLatin1(prompt)).hasMatch()) << prompt.constData();
  EXPECT_TRUE(prompt.contains(cp("## QSK 단말기에 ")));
  line.send("12345678\r");
  const QByteArray again = line.expect(cp("을"));
  EXPECT_TRUE(again.contains(cp("인증실패")));
  const QRegularExpressionMatch r = QRegularExpression(QStringLiteral("(\\d{8})")).match(QString::fromLatin1(again));
  ASSERT_TRUE(r.hasMatch()) << again.constData();
  QByteArray answer = r.captured(1).toLatin1();
  std::reverse(answer.begin(), answer.end());
  line.send(answer + "\r");
  EXPECT_TRUE(line.expect("LOGIN OK\r\n").endsWith("LOGIN OK\r\n"));
  line.send("BYE\r");
  line.expect("NO CARRIER\r\n");

  Caller second;
  QTemporaryDir secondData;
  VanServerProcess plain(binFolder() + "/vanserver", secondData.path(), "DEMO001 demo1234\n", {"--modem", second.device});
  ASSERT_TRUE(plain.start()) << plain.errors().toStdString();
  second.send("ATDT01435\r");
  second.expect("ID: ");
  second.send("DEMO001\r");
  second.expect("PASSWORD: ");
  second.send("demo1234\r");
  EXPECT_TRUE(second.expect("LOGIN OK\r\n").endsWith("LOGIN OK\r\n"));
  const struct {
    QByteArray command, answer;
  } commands[] = {
      {"\r", "NAK\r\n"},
      {"VERSION1\r", "ACK\r\n"},
      {"RZ JE comp:0\r", "NOMSG\r\n"},
      {"RZ JE comp:0 s2 time:202401010000-202412312359 addr:GAONBNK msg:TI110\r", "NOMSG\r\n"},
      {"RZ JE time:2024\r", "NAK\r\n"},
      {"RLZ JE s2\r", "NOMSG\r\n"},
      {"NDZ je s1\r", "NOMSG\r\n"},
      {"NTZ\r", "NOMSG\r\n"},
      {"FORMAT C:\r", "NAK\r\n"},
  };
  for (const auto& c : commands) {
    second.send(c.command);
    const QByteArray seen = second.expect(c.answer, 3000);
    EXPECT_TRUE(seen.endsWith(c.answer)) << c.command.constData() << " -> " << seen.constData();
  }
  second.send("+++");
  EXPECT_TRUE(second.expect("OK\r\n").endsWith("OK\r\n"));
  second.send("ATO\r");
  second.expect("CONNECT");
  second.send("\r");
  EXPECT_TRUE(second.expect("NAK\r\n").endsWith("NAK\r\n")) << "back in the call";
  // A caller that went away without hanging up: its next session's modem commands reach the modem.
  second.send("ATZ\r");
  EXPECT_TRUE(second.expect("OK\r\n").endsWith("OK\r\n"));
  second.send("ATDT01435\r");
  second.expect("ID: ");
  second.send("DEMO001\r");
  second.expect("PASSWORD: ");
  second.send("demo1234\r");
  second.expect("LOGIN OK\r\n");
  second.send("BYE\r");
  EXPECT_TRUE(second.expect("NO CARRIER\r\n").contains("BYE"));
  second.send("ATH0\r");
  EXPECT_TRUE(second.expect("OK\r\n").endsWith("OK\r\n"));
}
