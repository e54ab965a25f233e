// The PPP road through fbtarn-cli, from the program folder the client has just made: the user
// chooses PPP in the communication settings (the dialogs' logic), the library dials through a
// stand-in PPP daemon (TESSEL32_PPPD names tests/platform/rasdial/FakePppd.cpp) and sends to
// vanserver over the link; a dial that fails says why; a send killed while dialling leaves no
// daemon and no password behind.

#include <signal.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "client/app/AppNames.h"
#include "library/config/TesselApp.h"
#include "library/config/dialogs/ConnectionSetupLogic.h"
#include "library/config/dialogs/EnvSetupLogic.h"
#include "platform/registry/Registry.h"
#include "tests/e2e/RoadFixture.h"
#include "tests/support/CliRunner.h"
#include "tests/support/ScriptedMessages.h"

using namespace tessel;

namespace {

// A machine with dial-up networking and one modem.
class OneModem final : public Dialup {
 public:
  bool networkingAvailable() const override { return true; }
  QStringList modemDevices() const override { return {QStringLiteral("/dev/ttyS0")}; }
  std::optional<int> searchModem(const comm::ModemSettings&, const std::function<void(const QString&)>&) override {
    return std::nullopt;
  }
};

// A process that is there and not only a zombie waiting for its parent.
bool running(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray s = stat.readAll();
  return s.mid(s.lastIndexOf(')') + 2, 1) != "Z";
}

const QString kAt = QStringLiteral("2024-05-16 10:00:00");

class PppRoad : public Road {
 protected:
  void SetUp() override {
    Road::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(state_.isValid());
    qputenv("TESSEL32_PPPD", (binFolder() + QStringLiteral("/fake_pppd")).toLocal8Bit());
    qputenv("FAKE_PPPD_STATE", state_.filePath(QStringLiteral("n")).toLocal8Bit());
    qputenv("FAKE_PPPD_PIDS", state_.filePath(QStringLiteral("pids")).toLocal8Bit());

    // 통신 환경 설정: 접속방법 PPP접속, its 설정 with the offered entry and number, 모뎀셋팅 with
    // the one modem; nothing else is typed.
    Registry registry;
    TesselApp app(registry, QStringLiteral("FbTarn.exe"));
    ScriptedMessages messages;
    OneModem modem;
    EnvSetupLogic env(app, messages, false);
    env.setComType(comm::Ppp);
    PppSetupLogic ppp(app, messages, modem);
    ppp.announceMissing();
    ASSERT_TRUE(ppp.accept());
    ModemDeviceLogic device(app, messages, modem);
    device.selected = 0;
    ASSERT_TRUE(device.accept());
    ASSERT_TRUE(env.accept());
    EXPECT_EQ(messages.log(), QStringList());
    EXPECT_EQ(EnvSetupLogic(app, messages, false).connectionLine(),
              QStringLiteral("스크립트:타비르EDI, 연결:01435, 호스트:타비르EDI"));
  }
  void TearDown() override {
    for (const char* v : {"TESSEL32_PPPD", "FAKE_PPPD_STATE", "FAKE_PPPD_PIDS", "FAKE_PPPD_MODES"}) qunsetenv(v);
    Road::TearDown();
  }
  void modes(const char* m) {
    qputenv("FAKE_PPPD_MODES", m);
    QFile::remove(state_.filePath(QStringLiteral("n")));
  }
  QList<qint64> daemons() const {
    QFile f(state_.filePath(QStringLiteral("pids")));
    QList<qint64> out;
    if (f.open(QIODevice::ReadOnly))
      for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty()) out << line.toLongLong();
    return out;
  }
  QByteArray shipped(const char* phonebook) const {
    QFile f(binFolder() + QStringLiteral("/Script/") + QLatin1String(phonebook));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QByteArray phonebook(const char* name) const {
    QFile f(folders_.script + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  QTemporaryDir state_;
};

}  // namespace

TEST_F(PppRoad, ASendGoesOverTheLinkOrSaysWhyNot) {
  depositBatch(tomorrow(), {QStringLiteral("30100000011")});
  modes("busy,nocarrier,busy");
  CliRun r = runFbtarnCli({QStringLiteral("--yes"), QStringLiteral("send"), QStringLiteral("--at"), kAt});
  EXPECT_EQ(r.code, 1);
  const QString busy = QStringLiteral("회선이 통화 중입니다. [Code=676] RasDial()");
  EXPECT_TRUE(r.err.contains(busy)) << r.err.toStdString();
  EXPECT_NE(sessionLog().find(busy.toStdString()), std::string::npos) << sessionLog();
  EXPECT_EQ(rows(QStringLiteral("SELECT State FROM Tong1")), QStringList{QStringLiteral("1")}) << "still waiting";

  modes("up,up");
  r = runFbtarnCli({QStringLiteral("--yes"), QStringLiteral("send"), QStringLiteral("--at"), kAt});
  EXPECT_EQ(r.code, 0) << r.err.toStdString() << sessionLog();
  EXPECT_EQ(rows(QStringLiteral("SELECT State FROM Tong1")), QStringList{QStringLiteral("2")});
  for (const qint64 pid : daemons()) EXPECT_FALSE(running(pid)) << pid;
  EXPECT_EQ(phonebook("edippp1.pbk"), shipped("edippp1.pbk")) << "the entry went with the link";
}

TEST_F(PppRoad, ASendKilledWhileDiallingLeavesNoDaemonAndNoPassword) {
  depositBatch(tomorrow(), {QStringLiteral("30100000011")});
  modes("silent");
  QProcess send;
  send.start(binFolder() + QStringLiteral("/fbtarn-cli"),
             {QStringLiteral("--yes"), QStringLiteral("send"), QStringLiteral("--at"), kAt});
  ASSERT_TRUE(send.waitForStarted(10000));
  const qint64 killed = send.processId();
  QElapsedTimer t;
  t.start();
  while (daemons().isEmpty() && t.elapsed() < 60000 && !send.waitForFinished(10)) {
  }
  ASSERT_EQ(daemons().size(), 1) << send.readAllStandardError().toStdString();
  ::kill(static_cast<pid_t>(killed), SIGKILL);
  send.waitForFinished(10000);

  // The daemon follows its program.
  t.restart();
  while (running(daemons().front()) && t.elapsed() < 5000) QThread::msleep(10);
  EXPECT_FALSE(running(daemons().front()));
  // The password is on no disk: neither in the program folder nor in what the dial left.
  const QStringList left =
      QDir(QDir::tempPath()).entryList({QStringLiteral("fbtarn-ppp-%1-*").arg(killed)}, QDir::Dirs);
  ASSERT_EQ(left.size(), 1) << "the killed dial's folder is still there";
  int searched = 0;
  for (const QString& root : {folders_.program, QDir::tempPath() + u'/' + left.front()}) {
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
      EXPECT_FALSE(f.readAll().contains("tanrimes")) << f.fileName().toStdString();
      ++searched;
    }
  }
  EXPECT_GT(searched, 10);

  // The next send removes what the killed one left and goes (its delivery list and its upload
  // each dial).
  modes("up,up");
  const CliRun r = runFbtarnCli({QStringLiteral("--yes"), QStringLiteral("send"), QStringLiteral("--at"), kAt});
  EXPECT_EQ(r.code, 0) << r.err.toStdString() << sessionLog();
  EXPECT_EQ(rows(QStringLiteral("SELECT State FROM Tong1")), QStringList{QStringLiteral("2")});
  EXPECT_EQ(QDir(QDir::tempPath()).entryList({QStringLiteral("fbtarn-ppp-%1-*").arg(killed)}, QDir::Dirs), QStringList());
  for (const qint64 pid : daemons()) EXPECT_FALSE(running(pid)) << pid;
}
