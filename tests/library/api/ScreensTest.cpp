// Every library window as the user sees it. The grabs are written as PNG files into the folder
// named by FBTARN_SCREENS when it is set (docs/screens/library/ holds the committed ones).

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include "common/Cp949.h"
#include "library/api/dialogs/SetupDialogs.h"
#include "library/api/dialogs/ViewerDialogs.h"
#include "library/api/session/TdlgOtp.h"
#include "library/config/HeaderRegistrations.h"
#include "library/config/Passwords.h"
#include "library/mailbox/ResultList.h"
#include "tests/library/config/LibraryFixture.h"

using namespace tessel;
using namespace tessel::api;

// Shows the widget and processes events so it is laid out and painted, then grabs it. The image
// must be non-null and wider than 150 px. Only when FBTARN_SCREENS names a folder is that folder
// created and the image saved as name.png. Hiding the widget afterwards stops earlier dialogs from
// staying open behind later ones.
class TesselApiScreens : public LibraryFixture {
 protected:
  void grab(QWidget& w, const char* name) {
    w.show();
    QApplication::processEvents();
    const QPixmap shot = w.grab();
    EXPECT_FALSE(shot.isNull()) << name;
    EXPECT_GT(shot.width(), 150) << name;
    const QString folder = qEnvironmentVariable("FBTARN_SCREENS");
    if (!folder.isEmpty()) {
      QDir().mkpath(folder);
      EXPECT_TRUE(shot.save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"))) << name;
    }
    w.hide();
  }
};

TEST_F(TesselApiScreens, EveryDialog) {
  // Fixed values fill the registry and every option flag is set, so each dialog shows filled
  // fields and ticked boxes rather than its defaults.
  app.writeString(kUserInfo, "LOGINID", "EDI0001");
  writePassword(app, "secret");
  app.writeString(kUserInfo, "SENDDIR", "/home/clerk/FbTarn/Send");
  app.writeString(kUserInfo, "RECVDIR", "/home/clerk/FbTarn/Recv");
  app.writeString(kUserInfo, "RESULTDIR", "/home/clerk/FbTarn/Result");
  app.writeString(kUserInfo, "SCRIPTDIR", "/home/clerk/FbTarn/Script");
  for (const char* o : {"DELETECHECK", "APPENDCHECK", "RESULTCHECK", "HEADERVALCHECK", "MESSAGECHECK"})
    app.writeInt(kUserInfo, o, 1);
  app.writeInt(kComm, "HOST-NAME", 0);
  // One text registration and one binary registration, so both kinds appear in the header setup
  // list.
  writeHeaderRegistrations(app, {{"PAY.TXT", false, "PAY01", "BANK001;"}, {"IMAGE.BIN", true, "IMG01", "BANK001;BANK002;"}});
  NoDialup none;
  // NoDialup makes the PPP setup the one dialog that reports a missing dial-up network, which the
  // check at the end expects.
  DialogContext context{app, messages, none};

  TdlgEnvSetup env(context);
  grab(env, "env-setup");
  TdlgLanSetup lan(context);
  grab(lan, "lan-setup");
  TdlgPppSetup ppp(context);
  grab(ppp, "ppp-setup");
  TdlgModemDevice device(context);
  grab(device, "modem-device");
  TdlgModemSetup modem(context);
  grab(modem, "modem-setup");
  TdlgHeaderSetup header(context);
  grab(header, "header-setup");
  TdlgPassword password(context, "EDI0001", "secret");
  grab(password, "password");
  TdlgOtp otp(context, "48213075");
  grab(otp, "otp-input");

  write(result() + "/notice.inf", cp949::encode("[공지] 시스템 점검 안내\r\n11월 8일 02:00~04:00 송수신이 중단됩니다.\r\n\t감사합니다.\r\n").value());
  TdlgTextViewer notice(context, TextViewerLogic::Mode::Notice, result());
  // load must succeed before the grab, or the viewer would show no notice text.
  ASSERT_TRUE(notice.load());
  grab(notice, "notice-viewer");

  // Three dated logs give the history list rows to show.
  for (const char* day : {"20081103.log", "20081104.log", "20081105.log"}) write(result() + "/" + day, "x");
  TdlgHistoryList history(context, result());
  grab(history, "history-list");
  // A system folder: the grab shows nothing of the machine it was taken on.
  TdlgFolderPicker picker(context, "/usr/share/fonts");
  grab(picker, "folder-picker");

  // Builds one fixed-layout result record with Form and Error encoded as CP949. Concatenated
  // records make up the delivery file (rptedi) and the received file (rptrecv). The differing
  // Count values and the error on CMS01 give the rows different states.
  auto record = [](const char* doc, const char* partner, const char* count, const QString& error) {
    return mailbox::resultRecordLayout().write({{"DocName", doc}, {"Form", cp949::encode("텍스트").value()}, {"Partner", partner},
                                                {"SendTime", "0811051030"}, {"RecvTime", "0811051102"}, {"Count", count},
                                                {"Size", "40200"}, {"Error", cp949::encode(error).value()}});
  };
  write(result() + "/rptedi", record("PAY01", "BANK001", "0", "") + record("PAY02", "BANK001", "1", "") +
                                  record("CMS01", "BANK002", "0", "수신자없음"));
  // The delivery view gets a callback that does nothing; the receive view below gets an empty one.
  TdlgResultView delivery(context, mailbox::ResultKind::Delivery, result(), [](mailbox::ResultKind, bool) {});
  grab(delivery, "delivery-results");
  write(result() + "/rptrecv", record("RES01", "BANK001", "1", "") + record("RES02", "BANK001", "0", ""));
  TdlgResultView received(context, mailbox::ResultKind::Receive, result(), {});
  grab(received, "receive-results");
  EXPECT_EQ(messages.log(), QStringList({"information: 전화접속 네트워크가 설정되어 있지 않습니다.\n먼저 전화접속 네트워크를 설치하시기 바랍니다."}))
      << "only the PPP setup has something to say here";
}

// PPP chosen on a machine with a modem: the environment line names the entry, its number and
// host; the PPP setup offers 모뎀셋팅, and the device choice lists the modem.
TEST_F(TesselApiScreens, PppChosenWithAModem) {
  // Reports dial-up networking as available with a single modem device, so the PPP setup has
  // nothing to warn about and the log stays empty.
  class OneModem final : public Dialup {
   public:
    bool networkingAvailable() const override { return true; }
    QStringList modemDevices() const override { return {"/dev/ttyS0"}; }
    std::optional<int> searchModem(const comm::ModemSettings&, const std::function<void(const QString&)>&) override {
      return std::nullopt;
    }
  } modem;
  app.writeString(kUserInfo, "LOGINID", "EDI0001");
  app.writeString(kUserInfo, "SCRIPTDIR", "/home/clerk/FbTarn/Script");
  app.writeInt(kUserInfo, "TRYMODEMCHECK", 1);
  app.writeInt(kComm, "COM-TYPE", 1);
  app.writeInt(kComm, "HOST-NAME", 0);
  app.writeInt(kComm, "PPP-SCRIPT", 0);
  app.writeString(kComm, "PPP-NUM0", "01435");
  app.writeString(kComm, "MODEM-DEVICE", "/dev/ttyS0");
  DialogContext context{app, messages, modem};
  TdlgEnvSetup env(context);
  grab(env, "env-setup-ppp");
  TdlgPppSetup ppp(context);
  grab(ppp, "ppp-setup-modem");
  TdlgModemDevice device(context);
  grab(device, "modem-device-one");
  EXPECT_EQ(messages.log(), QStringList()) << "nothing is missing";
}
