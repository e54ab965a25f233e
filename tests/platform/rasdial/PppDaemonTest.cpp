// The PPP link over a stand-in daemon that behaves as the real one does (FakePppd.cpp): the
// states, the dial-up errors of every way a dial ends, the files it is given and what is left
// after the hang-up.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "platform/rasdial/PppDaemon.h"
#include "tests/support/TempHome.h"

using namespace rasdial;

namespace {

// Each test gets its own folder for the fake daemon's start counter and record file, passed
// through the environment that the daemon child process inherits.
class PppDaemonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The fake reads and increments this counter on every start, so the nth dial after modes()
    // follows the nth word of FAKE_PPPD_MODES.
    qputenv("FAKE_PPPD_STATE", dir.filePath("state").toLocal8Bit());
    qputenv("FAKE_PPPD_RECORD", dir.filePath("record").toLocal8Bit());
  }
  void TearDown() override {
    // Unsetting the variables keeps later tests in this process from inheriting the fake's
    // settings.
    for (const char* v : {"FAKE_PPPD_STATE", "FAKE_PPPD_RECORD", "FAKE_PPPD_MODES"}) qunsetenv(v);
  }
  void modes(const char* m) {
    qputenv("FAKE_PPPD_MODES", m);
    // Removing the counter file restarts the count at 0, so the next dial uses the first word of
    // m.
    QFile::remove(dir.filePath("state"));
  }
  DialEntry entry() const {
    DialEntry e;
    e.name = "타비르EDI";
    e.device = "/dev/ttyS0";
    e.number = "9,01234";
    e.user = "mafe";
    e.password = "tanrimes";
    return e;
  }
  // Polls until the link is up or failed (at most 5 seconds).
  LinkState settle(PppDaemon& d) {
    QElapsedTimer t;
    t.start();
    // Only the two in-progress states keep polling; Up, Failed or any other state ends the loop at
    // once.
    LinkState s = d.poll();
    while ((s == LinkState::Dialling || s == LinkState::Authenticating) && t.elapsed() < 5000) s = d.poll();
    return s;
  }
  // The work folders of links of this process still on disk.
  static QStringList workFolders() {
    // The pattern includes this process's id, so folders of other test processes running at the
    // same time are not counted.
    return QDir(QDir::tempPath()).entryList({QString("fbtarn-ppp-%1-*").arg(::getpid())}, QDir::Dirs);
  }
  QString record() const {
    QFile f(dir.filePath("record"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  QTemporaryDir dir;
  PppDaemon daemon{binFolder() + "/fake_pppd", "/usr/sbin/chat"};
};

}  // namespace

TEST_F(PppDaemonTest, EveryWayADialEndsHasItsError) {
  const struct {
    const char* mode;
    LinkState state;
    int error;
    const char* text;
  } cases[] = {
      {"up", LinkState::Up, 0, "No Error."},
      {"busy", LinkState::Failed, error::kBusy, "회선이 통화 중입니다. [Code=676]"},
      {"nocarrier", LinkState::Failed, error::kNoCarrier, "캐리어를 감지하지 못했습니다. [Code=679]"},
      {"auth", LinkState::Failed, error::kAuthentication,
       "사용자 이름 또는 암호가 올바르지 않아 접속이 거부되었습니다. [Code=691]"},
      {"nokernel", LinkState::Failed, error::kNoKernelSupport, "이 시스템의 커널이 PPP를 지원하지 않습니다. [Code=711]"},
  };
  for (const auto& c : cases) {
    modes(c.mode);
    // dial succeeds for every mode, even those that fail; the failure only shows once settle has
    // polled the daemon's exit.
    ASSERT_TRUE(daemon.dial(entry())) << c.mode;
    EXPECT_EQ(settle(daemon), c.state) << c.mode;
    EXPECT_EQ(daemon.error(), c.error) << c.mode << " " << daemon.log().join(" | ").toStdString();
    EXPECT_EQ(errorText(daemon.error()), QString::fromUtf8(c.text)) << c.mode;
    // hangUp runs after failed dials too, and must remove the work folder in every case.
    daemon.hangUp();
    EXPECT_EQ(workFolders(), QStringList()) << c.mode << ": nothing of the link stays";
  }
}

// In drop mode the fake reports the link up, waits 300 ms, then exits with 16; polling waits for
// the state to leave Up.
TEST_F(PppDaemonTest, ALinkThatDropsIsToldFromOneHungUpHere) {
  modes("drop");
  ASSERT_TRUE(daemon.dial(entry()));
  EXPECT_EQ(settle(daemon), LinkState::Up);
  QElapsedTimer t;
  t.start();
  while (daemon.poll() == LinkState::Up && t.elapsed() < 5000) {
  }
  EXPECT_EQ(daemon.state(), LinkState::Failed);
  EXPECT_EQ(daemon.error(), error::kLinkDropped);
  EXPECT_FALSE(daemon.active());

  // The same object must dial again after a failure, and a deliberate hang-up returns it to Idle
  // with error 0.
  modes("up");
  ASSERT_TRUE(daemon.dial(entry()));
  ASSERT_EQ(settle(daemon), LinkState::Up);
  daemon.hangUp();
  EXPECT_EQ(daemon.state(), LinkState::Idle);
  EXPECT_EQ(daemon.error(), 0);
  // The fake prints this line only after it receives SIGTERM, so its presence shows a TERM was
  // sent rather than a KILL.
  EXPECT_TRUE(daemon.log().contains("Terminating on signal 15")) << "the daemon was asked to end, not killed";
}

TEST_F(PppDaemonTest, ThePasswordNeverReachesADiskAndTheOptionsStayIntact) {
  // Silent mode keeps the fake running until TERM, so the record and work folder can be inspected
  // while the link is still dialled.
  modes("silent");
  DialEntry e = entry();
  e.user = "ma\"fe";
  e.password = "pw\\\"x";
  e.number = "9,0123\"4\nTIMEOUT 1";  // a dial string cannot carry chat commands of its own
  e.compression = false;
  e.peerNameServers = true;
  ASSERT_TRUE(daemon.dial(e));
  QElapsedTimer t;
  t.start();
  while (!record().contains("password") && t.elapsed() < 5000) daemon.poll();
  // The fake writes the record after it reads its options, so the loop above polls until the
  // password line has appeared.
  const QString r = record();
  // Both option files are the daemon's own descriptors of memory files, for the owner alone.
  EXPECT_TRUE(r.contains(QRegularExpression("== /proc/self/fd/\\d+ mode 600\npassword \"pw\\\\\\\\\\\\\"x\"\\n")))
      << r.toStdString();
  EXPECT_TRUE(r.contains(QRegularExpression("== /proc/self/fd/\\d+ mode 600\n/dev/ttyS0\n115200\n"))) << r.toStdString();
  // The quote in the user name comes out escaped with a backslash inside the quoted option value.
  EXPECT_TRUE(r.contains("user \"ma\\\"fe\"\n")) << r.toStdString();
  // usepeerdns follows peerNameServers and noccp follows compression = false; the next check shows
  // novj is not added.
  EXPECT_TRUE(r.contains("\ndefaultroute\nusepeerdns\nnoccp\n")) << r.toStdString();
  EXPECT_FALSE(r.contains("novj")) << r.toStdString();
  const QString work = daemon.workFolder();
  QFile chat(work + "/chat");
  ASSERT_TRUE(chat.open(QIODevice::ReadOnly)) << work.toStdString();
  const QByteArray script = chat.readAll();
  // From "9,0123\"4\nTIMEOUT 1" the script keeps 9,01234 and then T, T, 1: the quote, newline,
  // space and the letters I, M, E, O, U are all gone.
  EXPECT_TRUE(script.contains("OK ATDT9,01234TT1\n")) << script.toStdString();
  // The work folder must not be readable by group or others.
  EXPECT_EQ(QFileInfo(work).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
  // Nothing on the disk holds the password, not while the link is dialled either.
  for (const QString& f : QDir(work).entryList(QDir::Files)) {
    QFile file(work + "/" + f);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("pw\\\"x")) << f.toStdString();
  }
  daemon.hangUp();
  // Hanging up deletes the work folder and the chat script inside it.
  EXPECT_FALSE(QFileInfo::exists(work));

  // Inputs the daemon cannot be given safely are refused before anything is written.
  const struct {
    // Each case alters one field of a valid entry; 87 is the parameter error code whose text is
    // checked below.
    std::function<void(DialEntry&)> change;
    int error;
  } refused[] = {{[](DialEntry& d) { d.device = "/dev/ttyS0 connect /bin/sh"; }, error::kDeviceUnavailable},
                 {[](DialEntry& d) { d.device = "ttyS0"; }, error::kDeviceUnavailable},
                 {[](DialEntry& d) { d.number = "abc"; }, 87},
                 {[](DialEntry& d) { d.user = ""; }, 87}};
  for (const auto& k : refused) {
    DialEntry bad = entry();
    k.change(bad);
    EXPECT_FALSE(daemon.dial(bad));
    EXPECT_EQ(daemon.error(), k.error);
    // A refused dial must not create a work folder.
    EXPECT_EQ(workFolders(), QStringList());
  }
  EXPECT_FALSE(PppDaemon("/nonexistent/pppd").available());
  EXPECT_TRUE(daemon.available());
}

TEST(PppErrorTexts, FixedAndUnknownCodes) {
  // 87 and 1784 have fixed texts, 650 names the function, and any other code falls back to a
  // generic text with the code.
  EXPECT_EQ(errorText(87), QStringLiteral("파라미터가 잘못되었습니다."));
  EXPECT_EQ(errorText(1784), QStringLiteral("사용자버퍼가 잘못되었습니다."));
  EXPECT_EQ(errorText(650), QStringLiteral("오류발생: RasGetErrorString() [Code=650]"));
  EXPECT_EQ(errorText(5), QStringLiteral("오류발생 [Code=5]"));
}
