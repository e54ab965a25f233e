// ConnectPPP and DisconnectPPP over a stand-in PPP daemon (tests/platform/rasdial/FakePppd.cpp):
// their results and messages, the phonebook entry their index names, and what a hang-up leaves.

#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include "common/Cp949.h"
#include "common/IniFile.h"
#include "library/api/ConfigExports.h"
#include "library/config/Passwords.h"
#include "library/dialup/ModemSession.h"
#include "tests/library/config/LibraryFixture.h"

using namespace tessel;
using namespace tessel::api;

namespace {

class Networking final : public Dialup {
 public:
  bool networkingAvailable() const override { return available; }
  QStringList modemDevices() const override { return {"/dev/ttyS0"}; }
  std::optional<int> searchModem(const comm::ModemSettings&, const std::function<void(const QString&)>&) override {
    return std::nullopt;
  }
  bool available = true;
};

class PppExports : public LibraryFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(state.isValid());
    qputenv("FAKE_PPPD_STATE", state.filePath("n").toLocal8Bit());
    app.writeString(kUserInfo, "RESULTDIR", result());
    app.writeString(kUserInfo, "SCRIPTDIR", script());
    app.writeInt(kComm, "HOST-NAME", 0);
    app.writeString(kComm, "HOST-IP0", "127.0.0.1");
    app.writeString(kComm, "HOST-PORT0", "7324");
    app.writeString(kComm, "MODEM-DEVICE", "/dev/ttyS0");
    for (int e : {0, 1}) {
      app.writeString(kComm, QString("PPP-ID%1").arg(e), pppScramble("mafe"));
      app.writeString(kComm, QString("PPP-PWD%1").arg(e), pppScramble("tanrimes"));
      app.writeString(kComm, QString("PPP-NUM%1").arg(e), e == 0 ? "01435" : "01436");
    }
  }
  void TearDown() override {
    daemon.hangUp();
    for (const char* v : {"FAKE_PPPD_STATE", "FAKE_PPPD_MODES"}) qunsetenv(v);
  }
  void modes(const char* m) {
    qputenv("FAKE_PPPD_MODES", m);
    QFile::remove(state.filePath("n"));
  }
  Environment env() {
    Environment e;
    e.messages = &messages;
    e.registryPath = home.registryPath();
    e.today = [] { return QDate(2025, 1, 2); };
    e.dialup = &networking;
    e.links = &links;
    return e;
  }
  QString script() const { return home.path("Script"); }
  QStringList shown() {
    const QStringList l = messages.log();
    messages.clear();
    return l;
  }
  QString sessionLog() const { return cp949::decodeLossy(read(result() + "/20250102.log")); }

  QTemporaryDir state;
  Networking networking;
  rasdial::PppDaemon daemon{binFolder() + "/fake_pppd"};
  dialup::ModemLinks links{30000, &daemon, dialup::PppTimings{20, 10}};
};

}  // namespace

TEST_F(PppExports, ConnectAnswersEveryWayTheDialEnds) {
  const QString phonebook1 = script() + "/edippp1.pbk";
  const struct {
    std::function<void()> setup;
    const char* modes;
    int result;
    QString message;
  } cases[] = {
      {[&] { networking.available = false; }, "up", -666, "전화접속 네트워크가 설치되어 있지 않습니다."},
      {[&] { networking.available = true; }, "up", -777, "스크립트 파일이 없습니다.\n" + phonebook1},
      {[&] { write(phonebook1, ""); }, "busy,busy,nocarrier", -888,
       "캐리어를 감지하지 못했습니다. [Code=679] RasDial()"},
      {[] {}, "auth,busy,up", 1, "PPP서버에 연결이 성공되었습니다."},
      // A link already up is used as it is: no dial.
      {[] {}, "busy", 1, "PPP서버에 연결이 성공되었습니다."},
  };
  for (const auto& k : cases) {
    k.setup();
    modes(k.modes);
    EXPECT_EQ(connectPpp("FbTarn.exe", -1, env()), k.result) << k.modes;
    EXPECT_EQ(shown(), QStringList{"information: " + k.message}) << k.modes;
    EXPECT_TRUE(sessionLog().contains(QString(k.message).replace("\n", "\r\n") + "\r\n")) << k.modes;
  }
  EXPECT_TRUE(daemon.active());
  EXPECT_EQ(daemon.name(), "타비르EDI");

  // An index outside the two entries is a gap in the PPP settings.
  EXPECT_EQ(connectPpp("FbTarn.exe", 2, env()), -777);
  EXPECT_EQ(shown(), QStringList{"information: 먼저 PPP접속 설정을 확인하시기 바랍니다."});
  EXPECT_EQ(connectPpp("", -1, env()), -777);
  EXPECT_EQ(shown(), QStringList{"information: RegistryKey 오류"});
}

// The index names the entry, whatever PPP-SCRIPT says; a negative one means PPP-SCRIPT. The
// entry goes into its own phonebook while the link is up and out of it at the hang-up.
TEST_F(PppExports, TheIndexChoosesTheEntryAndDisconnectLeavesNothing) {
  app.writeInt(kComm, "PPP-SCRIPT", 0);
  write(script() + "/edippp1.pbk", "");
  write(script() + "/edippp2.pbk", "; the operator's second entry\r\n");
  modes("up");
  EXPECT_EQ(disconnectPpp("FbTarn.exe", 1, env()), 0);
  EXPECT_EQ(shown(), QStringList{"information: 연결된 PPP접속이 없습니다."});

  ASSERT_EQ(connectPpp("FbTarn.exe", 1, env()), 1);
  shown();
  EXPECT_EQ(daemon.name(), "Dar-ADU");
  const IniFile second(script() + "/edippp2.pbk");
  EXPECT_EQ(second.readString("Dar-ADU", "PhoneNumber"), "01436");
  EXPECT_EQ(second.readString("Dar-ADU", "DialScript"), QDir::toNativeSeparators(script() + "/ediPPP2.scp"));
  EXPECT_EQ(read(script() + "/edippp1.pbk"), QByteArray()) << "the other entry's phonebook is not touched";
  const QString work = daemon.workFolder();
  EXPECT_TRUE(QFileInfo(work).isDir());

  // Another entry's link is not ours to hang up.
  for (int index : {0, -1}) {
    EXPECT_EQ(disconnectPpp("FbTarn.exe", index, env()), -888) << index;
    EXPECT_EQ(shown(), QStringList{"information: 연결된 PPP접속이 없습니다."}) << index;
    EXPECT_TRUE(daemon.active()) << index;
  }

  // Settings that went missing since the dial do not keep a link up.
  app.remove(kComm, "HOST-IP0");
  app.remove(kComm, "PPP-NUM1");
  EXPECT_EQ(disconnectPpp("FbTarn.exe", 1, env()), 1);
  EXPECT_EQ(shown(), QStringList{"information: PPP접속이 단절되었습니다."});
  EXPECT_FALSE(daemon.active());
  EXPECT_TRUE(daemon.log().contains("Terminating on signal 15"));
  EXPECT_FALSE(QFileInfo::exists(work));
  EXPECT_EQ(read(script() + "/edippp2.pbk"), "; the operator's second entry\r\n") << "the entry is gone, the file stays";
  EXPECT_EQ(filesIn(script()), QStringList({"edippp1.pbk", "edippp2.pbk"}));

  EXPECT_EQ(disconnectPpp("FbTarn.exe", 1, env()), 0);
  networking.available = false;
  EXPECT_EQ(disconnectPpp("FbTarn.exe", 1, env()), -666);
  EXPECT_EQ(shown(), QStringList({"information: 연결된 PPP접속이 없습니다.", "information: \"RASAPI32.DLL\"이 없습니다."}));
}

// The phonebook entry is what is dialled: a new one is written whole (the EDI server's address as
// first name server); one the user has edited keeps the options and name servers, and the device
// unless the settings name another; number and dial script always follow the settings.
TEST_F(PppExports, TheEntryAsThePhonebookHoldsItIsDialled) {
  QTemporaryDir record;
  qputenv("FAKE_PPPD_RECORD", record.filePath("r").toLocal8Bit());
  const QString path = script() + "/edippp1.pbk";
  write(path, "");
  modes("up");
  ASSERT_EQ(connectPpp("FbTarn.exe", 0, env()), 1);
  const QString dialScript = QDir::toNativeSeparators(script() + "/ediPPP1.scp");
  EXPECT_EQ(cp949::decodeLossy(read(path)),
            "[타비르EDI]\r\nDeviceType=modem\r\nDeviceName=/dev/ttyS0\r\nPhoneNumber=01435\r\nDialScript=" + dialScript +
                "\r\nFraming=PPP\r\nProtocol=IP\r\nSoftwareCompression=1\r\nIpHeaderCompression=1\r\n"
                "RemoteDefaultGateway=1\r\nSpecificNameServers=1\r\nNameServer1=127.0.0.1\r\nNameServer2=127.0.0.1\r\n");
  EXPECT_EQ(disconnectPpp("FbTarn.exe", 0, env()), 1);

  write(path, cp949::encode("[타비르EDI]\r\nDeviceName=/dev/ttyUSB0\r\nPhoneNumber=999\r\nSoftwareCompression=0\r\n"
                            "RemoteDefaultGateway=0\r\nNameServer2=10.1.2.3\r\n").value());
  app.writeString(kComm, "MODEM-DEVICE", "");
  app.writeInt(kComm, "MODEM-EXTUSE", 1);
  QFile::remove(record.filePath("r"));
  ASSERT_EQ(connectPpp("FbTarn.exe", 0, env()), 1);
  const IniFile pbk(path);
  EXPECT_EQ(pbk.readString("타비르EDI", "DeviceName"), "/dev/ttyUSB0");
  EXPECT_EQ(pbk.readString("타비르EDI", "PhoneNumber"), "9,01435");
  EXPECT_EQ(pbk.readString("타비르EDI", "NameServer2"), "10.1.2.3");
  EXPECT_EQ(pbk.readString("타비르EDI", "DialScript"), dialScript);
  const QString options = QString::fromUtf8(read(record.filePath("r")));
  EXPECT_TRUE(options.contains("\n/dev/ttyUSB0\n")) << options.toStdString();
  EXPECT_TRUE(options.contains("\nnoccp\n")) << options.toStdString();
  EXPECT_FALSE(options.contains("defaultroute")) << options.toStdString();
  EXPECT_EQ(disconnectPpp("FbTarn.exe", 0, env()), 1);
  EXPECT_EQ(read(path), QByteArray());
  qunsetenv("FAKE_PPPD_RECORD");
}
