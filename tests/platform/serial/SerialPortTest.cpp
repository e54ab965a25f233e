// The serial-port component on a pseudo-terminal: the port opens the terminal side, the test
// plays the far side on the master. ZMODEM transfers run lrzsz on both sides (skipped with the
// reason when lrzsz is not installed).
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include "platform/serial/SerialPort.h"
#include "platform/serial/ZmodemTransfer.h"

using serial::LineSettings;
using serial::SerialPort;
using serial::ZmodemTransfer;

namespace {

// A pseudo-terminal pair: the port opens `device`, the test writes and reads `master`.
struct Pty {
  // If openpty fails, master stays -1 and device stays empty, which the tests check before use.
  Pty() {
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
    device = QString::fromLocal8Bit(name);
    // The terminal side stays open here too, so that the port closing does not hang it up.
    keep = slave;
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    if (master >= 0) ::close(master);
    if (keep >= 0) ::close(keep);
  }
  void write(const QByteArray& bytes) const { ASSERT_EQ(::write(master, bytes.constData(), bytes.size()), bytes.size()); }
  // The master is non-blocking, so the loop ends when read has nothing left instead of waiting.
  QByteArray read() const {
    QByteArray out;
    char chunk[4096];
    ssize_t n;
    while ((n = ::read(master, chunk, sizeof chunk)) > 0) out.append(chunk, n);
    return out;
  }
  int master = -1;
  int keep = -1;
  QString device;
};

// Both the sending and the receiving program must be found for the ZMODEM tests to run.
bool haveLrzsz() {
  return !ZmodemTransfer::program(ZmodemTransfer::Direction::Send).isEmpty() &&
         !ZmodemTransfer::program(ZmodemTransfer::Direction::Receive).isEmpty();
}

// Writes `bytes` to `path` and gives the path back.
QString fileWith(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

QByteArray pattern(int size) {
  QByteArray b(size, '\0');
  // The i / 251 term shifts the bytes so they do not repeat every 256: i = 1 gives 131, and i =
  // 251 gives (32881 + 1) & 0xff = 114.
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
  return b;
}

}  // namespace

TEST(LineSettings, ParsesTheSettingsText) {
  const struct {
    const char* text;
    bool ok;
    int speed;
    char parity;
    int bits, stop;
  } cases[] = {
      {"9600,n,8,1", true, 9600, 'n', 8, 1},   {"38400,E,7,2", true, 38400, 'e', 7, 2},
      {" 115200 , o , 8 , 1", true, 115200, 'o', 8, 1},
      {"9601,n,8,1", false, 0, 0, 0, 0},        {"9600,x,8,1", false, 0, 0, 0, 0},
      {"9600,n,9,1", false, 0, 0, 0, 0},        {"9600,n,8,3", false, 0, 0, 0, 0},
      {"9600,n,8", false, 0, 0, 0, 0},          {"", false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto s = LineSettings::parse(QString::fromLatin1(c.text));
    ASSERT_EQ(s.has_value(), c.ok) << c.text;
    if (!s) continue;
    EXPECT_EQ(s->speed, c.speed) << c.text;
    EXPECT_EQ(s->parity, c.parity) << c.text;
    EXPECT_EQ(s->dataBits, c.bits) << c.text;
    EXPECT_EQ(s->stopBits, c.stop) << c.text;
  }
}

TEST(SerialPort, OpensATerminalAndRefusesWhatIsNot) {
  Pty pty;
  ASSERT_FALSE(pty.device.isEmpty());
  SerialPort port;
  QString error;
  ASSERT_TRUE(port.open(pty.device, {}, &error)) << error.toStdString();
  EXPECT_TRUE(port.isOpen());
  EXPECT_FALSE(port.hasModemLines());  // a pseudo-terminal has no DTR or carrier
  // With no modem lines the carrier state is unknown rather than false.
  EXPECT_FALSE(port.carrier().has_value());

  QTemporaryDir dir;
  QFile plain(dir.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  SerialPort other;
  // A regular file is refused with the not-a-serial-port message; a missing path is refused too.
  EXPECT_FALSE(other.open(plain.fileName(), {}, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("직렬 포트가 아닙니다."))) << error.toStdString();
  EXPECT_FALSE(other.open(dir.filePath(QStringLiteral("missing")), {}, &error));
  EXPECT_FALSE(other.isOpen());
}

TEST(SerialPort, WaitsForTheTextThatEndsFirstAndConsumesUpToIt) {
  Pty pty;
  SerialPort port;
  port.setPollMilliseconds(5);
  ASSERT_TRUE(port.open(pty.device, {}));
  ASSERT_TRUE(port.send("ATDT01435\r"));
  QElapsedTimer t;
  t.start();
  // Draining what the port sent to the master keeps it apart from the reply written next.
  while (pty.read().isEmpty() && t.elapsed() < 2000) {
  }

  // "NO CARRIER" and "CARRIER" end at the same byte: the lower index wins; "CONNECT" is later.
  pty.write("\r\nNO CARRIER\r\nCONNECT 9600\r\n");
  EXPECT_EQ(port.waitFor({"CONNECT", "CARRIER", "NO CARRIER"}, 1000), 1);
  // lastWaitText holds everything consumed up to and including the match.
  EXPECT_EQ(port.lastWaitText(), QByteArray("\r\nNO CARRIER"));
  EXPECT_EQ(port.waitFor({"CONNECT"}, 1000), 0);
  // Only the bytes after the matched text stay pending.
  EXPECT_EQ(port.pending(), QByteArray(" 9600\r\n"));

  // A text split over two writes still matches; nothing matching times out.
  pty.write("ID");
  // -5 matches none of the results waitFor can return, so an unset value is noticed.
  int seen = -5;
  std::thread later([&] {
    ::usleep(50 * 1000);
    pty.write(":");
  });
  // "ID" is already pending when ":" arrives 50 ms later, and the match must span both writes.
  seen = port.waitFor({"ID:"}, 2000);
  later.join();
  EXPECT_EQ(seen, 0);
  t.restart();
  EXPECT_EQ(port.waitFor({"OK"}, 120), SerialPort::kTimedOut);
  // 110 rather than 120 allows for timer granularity.
  EXPECT_GE(t.elapsed(), 110);

  // clearInput drops what arrived and was not read.
  pty.write("OK\r\n");
  // The delay lets "OK" arrive first, so clearInput has something to drop.
  port.delay(30);
  port.clearInput();
  EXPECT_EQ(port.waitFor({"OK"}, 50), SerialPort::kTimedOut);
}

TEST(SerialPort, TheTickStopsAWaitAndADelay) {
  Pty pty;
  SerialPort port;
  port.setPollMilliseconds(5);
  int ticks = 0;
  // The tick returns false on its fourth call, which must stop a wait and a delay long before
  // their 60-second limits.
  port.setTick([&] { return ++ticks < 4; });
  ASSERT_TRUE(port.open(pty.device, {}));
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(port.waitFor({"never"}, 60000), SerialPort::kStopped);
  EXPECT_LT(t.elapsed(), 5000);
  ticks = 0;
  EXPECT_FALSE(port.delay(60000));
}

// Both sides of the pseudo-terminal are closed right after the port opens, so the port sees a
// hang-up.
TEST(SerialPort, AFarSideThatGoesAwayIsALostLine) {
  SerialPort port;
  port.setPollMilliseconds(5);
  {
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    ASSERT_TRUE(port.open(QString::fromLocal8Bit(name), {}));
    ::close(slave);
    ::close(master);
  }
  EXPECT_EQ(port.waitFor({"OK"}, 5000), SerialPort::kLineLost);
  EXPECT_TRUE(port.lineLost());
  EXPECT_FALSE(port.send("AT\r"));
  // Once the line is lost, carrier reports false even though this device has no modem lines.
  EXPECT_EQ(port.carrier(), std::optional<bool>(false));
}

class Zmodem : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveLrzsz()) GTEST_SKIP() << "lrzsz (sz, rz) is not installed: scripts/deps.sh installs it";
    port_.setPollMilliseconds(5);
    ASSERT_TRUE(port_.open(pty_.device, {}));
    // The current folder's entries are recorded so TearDown can tell whether a transfer left files
    // there.
    before_ = QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  void TearDown() override {
    if (!IsSkipped()) EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before_)
        << "a transfer left something in the current folder";
  }
  // Steps both sides until both ended (or `limitMs`); `onStep` may interfere.
  void run(ZmodemTransfer& far, int limitMs, const std::function<void()>& onStep = {}) {
    QElapsedTimer t;
    t.start();
    bool near = true, other = true;
    while ((near || other) && t.elapsed() < limitMs) {
      if (near) near = port_.busy();
      if (other) other = far.step(5);
      if (onStep) onStep();
    }
    ASSERT_FALSE(near || other) << "the transfer did not end";
  }
  Pty pty_;
  SerialPort port_;
  QTemporaryDir dir_;
  QStringList before_;
};

// A missing file, an empty name and a missing folder are each refused before any program starts,
// leaving the port not busy and the transfer marked failed.
TEST_F(Zmodem, AMissingFileOrFolderIsRefusedBeforeAnyProgramRuns) {
  const struct {
    bool sending;
    const char* name;
    const char* message;
  } cases[] = {{true, "big.bin", "전송할 파일"}, {true, "", "전송할 파일"}, {false, "nowhere", "받을 폴더"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir_.filePath(QString::fromLatin1(c.name));
    QString error;
    EXPECT_FALSE(c.sending ? port_.sendFile(path, &error) : port_.receiveFile(path, &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
    EXPECT_TRUE(port_.transferFailed());
    EXPECT_FALSE(port_.busy());
  }
}

TEST_F(Zmodem, SendsAFileByteForByteAndHandsBackWhatFollows) {
  const QByteArray body = pattern(300000);
  const QString source = fileWith(dir_.filePath(QStringLiteral("SENDFILE.TMP")), body);
  const QString inbox = dir_.filePath(QStringLiteral("in"));
  QDir().mkpath(inbox);

  ZmodemTransfer far(pty_.master);
  ASSERT_TRUE(far.start(ZmodemTransfer::Direction::Receive, inbox, {})) << far.error().toStdString();
  ASSERT_TRUE(port_.sendFile(source));
  run(far, 30000);
  EXPECT_TRUE(far.ok()) << far.error().toStdString();
  EXPECT_FALSE(port_.transferFailed()) << port_.transferError().toStdString();
  // The port counts exactly the 300000 bytes of the file.
  EXPECT_EQ(port_.bytesTransferred(), body.size());
  QFile got(inbox + QStringLiteral("/SENDFILE.TMP"));
  ASSERT_TRUE(got.open(QIODevice::ReadOnly));
  EXPECT_TRUE(got.readAll() == body);

  // The host answers at once after the transfer: the answer is the port's, not lost.
  pty_.write(far.leftover() + "|UPLOADOK\r\n");
  EXPECT_EQ(port_.waitFor({"UPLOADOK"}, 2000), 0);
}

TEST_F(Zmodem, ReceivesAFileIntoAFolder) {
  const QByteArray body = pattern(50000);
  const QString source = fileWith(dir_.filePath(QStringLiteral("EDIBATCH")), body);
  const QString inbox = dir_.filePath(QStringLiteral("recv"));
  QDir().mkpath(inbox);
  ZmodemTransfer far(pty_.master);
  ASSERT_TRUE(far.start(ZmodemTransfer::Direction::Send, source, {}));
  ASSERT_TRUE(port_.receiveFile(inbox));
  run(far, 30000);
  EXPECT_TRUE(far.ok()) << far.error().toStdString();
  EXPECT_FALSE(port_.transferFailed()) << port_.transferError().toStdString();
  QFile got(inbox + QStringLiteral("/EDIBATCH"));  // upper case kept
  ASSERT_TRUE(got.open(QIODevice::ReadOnly));
  EXPECT_TRUE(got.readAll() == body);
}

TEST_F(Zmodem, ATransferCutHalfWayFailsOnBothSidesAtOnce) {
  // 4 << 20 is 4 MiB, large enough that the abort falls in the middle of the transfer.
  const QByteArray body = pattern(4 << 20);
  const QString source = fileWith(dir_.filePath(QStringLiteral("big")), body);
  const QString inbox = dir_.filePath(QStringLiteral("in"));
  QDir().mkpath(inbox);
  ZmodemTransfer far(pty_.master);
  ASSERT_TRUE(far.start(ZmodemTransfer::Direction::Receive, inbox, {}));
  ASSERT_TRUE(port_.sendFile(source));
  QElapsedTimer t;
  t.start();
  run(far, 20000, [&] {
    // The far side aborts as soon as it has counted its first byte.
    if (far.running() && far.bytes() > 0) far.abort(QStringLiteral("host cut"));
  });
  EXPECT_LT(t.elapsed(), 15000);
  EXPECT_FALSE(far.ok());
  EXPECT_TRUE(port_.transferFailed());
  // The port reports fewer bytes than the file holds, and the whole run ends in under 15 s.
  EXPECT_LT(port_.bytesTransferred(), body.size());
}

TEST_F(Zmodem, ASilentLineEndsTheTransferAfterTheStallLimit) {
  const QString inbox = dir_.filePath(QStringLiteral("in"));
  QDir().mkpath(inbox);
  // With a 700 ms stall limit and no answer, the receive must fail well inside 5 s.
  port_.setStallMilliseconds(700);
  ASSERT_TRUE(port_.receiveFile(inbox));
  QElapsedTimer t;
  t.start();
  while (port_.busy() && t.elapsed() < 20000) pty_.read();  // the far side never answers
  EXPECT_TRUE(port_.transferFailed());
  EXPECT_TRUE(port_.transferError().contains(QStringLiteral("응답하지 않아"))) << port_.transferError().toStdString();
  EXPECT_LT(t.elapsed(), 5000);
  // The failed receive leaves no file in the folder.
  EXPECT_TRUE(QDir(inbox).entryList(QDir::Files).isEmpty());
}
