/*
 * Drives the library's exported entry points (envSetup, information, logDisplay, resultView,
 * getRegInfo, registryUpdate, sendSession, disconnectPpp) and its dialog classes against the
 * per-test registry that LibraryFixture provides. A modal dialog blocks the call that opens it, so
 * each test queues an onModal action before making that call. The action finds widgets by object
 * name with child, edits them and presses a named button. The test then checks the returned code,
 * the registry values and the messages log. Dialogs built directly (PPP, modem, OTP, header) are
 * driven without a modal loop.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "common/Cp949.h"
#include "library/api/ConfigExports.h"
#include "library/api/SessionExports.h"
#include "library/api/dialogs/SetupDialogs.h"
#include "library/api/session/TdlgOtp.h"
#include "library/api/dialogs/ViewerDialogs.h"
#include "library/config/HeaderRegistrations.h"
#include "library/config/Passwords.h"
#include "library/mailbox/ResultList.h"
#include "tests/library/config/LibraryFixture.h"

using namespace tessel;
using namespace tessel::api;

namespace {

// Runs `action` on the next modal dialog once it is shown (and on nothing else).
void onModal(std::function<void(QWidget*)> action, QWidget* notThis = nullptr) {
  // The timer re-arms every 5 ms until a visible modal widget other than notThis exists, so the
  // action runs only once the dialog's own event loop is spinning. notThis lets an onModal queued
  // from inside an outer dialog skip that outer dialog, which is still active. There is no retry
  // limit, so polling goes on while the event loop runs.
  QTimer::singleShot(5, [action, notThis] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w == notThis || !w->isVisible()) return onModal(action, notThis);
    action(w);
  });
}

template <typename T>
T* child(QWidget* w, const char* name) {
  // A missing child is recorded as a non-fatal failure naming the object, and nullptr is returned.
  // click checks for that; callers that dereference the result directly do not.
  T* c = w->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

void click(QWidget* w, const char* name) {
  if (QPushButton* b = child<QPushButton>(w, name)) b->click();
}

}  // namespace

class TesselApiDialogs : public LibraryFixture {
 protected:
  // Points the library at the fixture's message log and registry. today is fixed at 2008-11-05,
  // which makes 20081105.log the current day's result log in the viewer and registryUpdate tests.
  Environment env() {
    Environment e;
    e.messages = &messages;
    e.registryPath = home.registryPath();
    e.today = [] { return QDate(2008, 11, 5); };
    return e;
  }
  // Stores the send, receive and result folders so that envSetup's folder checks pass on ok.
  void folders() {
    app.writeString(kUserInfo, "SENDDIR", send());
    app.writeString(kUserInfo, "RECVDIR", recv());
    app.writeString(kUserInfo, "RESULTDIR", result());
  }
};

TEST_F(TesselApiDialogs, EnvSetupWritesOnlyOnOk) {
  folders();
  onModal([](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "사용자 환경설정 V2.1.1.4 [2114]");
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    child<QLineEdit>(w, "loginId")->setText("edi0001");
    child<QLineEdit>(w, "password")->setText("pw");
    child<QRadioButton>(w, "type1")->click();
    child<QCheckBox>(w, "COMPRESSCHECK")->setChecked(true);
    click(w, "ok");
  });
  // ok writes the settings and returns 1. The typed "edi0001" is stored as "EDI0001", and the
  // type1 radio becomes COM-TYPE 1.
  EXPECT_EQ(envSetup("FbTarn.exe", env()), 1);
  EXPECT_EQ(app.readString(kUserInfo, "LOGINID"), "EDI0001");
  EXPECT_EQ(app.readInt(kComm, "COM-TYPE", -1), 1);
  EXPECT_EQ(app.readInt(kUserInfo, "COMPRESSCHECK", 0), 1);

  onModal([](QWidget* w) {
    child<QLineEdit>(w, "loginId")->setText("OTHER");
    click(w, "cancel");
  });
  // cancel returns 0 and writes nothing, even though loginId was edited before it was pressed.
  EXPECT_EQ(envSetup("FbTarn.exe", env()), 0);
  EXPECT_EQ(app.readString(kUserInfo, "LOGINID"), "EDI0001");
}

TEST_F(TesselApiDialogs, RefusalKeepsTheDialogOpenOnTheField) {
  folders();
  // RECVDIR now names a folder that does not exist. WNDTOPCHECK 1 makes the dialog stay on top.
  app.writeString(kUserInfo, "RECVDIR", home.path("missing"));
  app.writeInt(kUserInfo, "WNDTOPCHECK", 1);
  onModal([](QWidget* w) {
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // ok is refused: an information message is shown, the dialog stays visible and focus moves to
    // recvDir. Only cancel closes it, which gives 0.
    click(w, "ok");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->focusWidget(), child<QLineEdit>(w, "recvDir"));
    click(w, "cancel");
  });
  EXPECT_EQ(envSetup("FbTarn.exe", env()), 0);
  EXPECT_EQ(messages.log(), QStringList({"information: 존재하지않는 Directory 설정 입니다."}));
}

TEST_F(TesselApiDialogs, ConnectionDialogsOpenFromTheEnvironment) {
  folders();
  onModal([](QWidget* env) {
    // env is passed as notThis so that this action waits for the LAN dialog rather than firing on
    // the environment dialog.
    onModal(
        [](QWidget* lan) {
          EXPECT_EQ(lan->windowTitle(), "인터넷접속 환경설정");
          EXPECT_EQ(child<QLineEdit>(lan, "address")->text(), "127.0.0.1");
          EXPECT_EQ(child<QLineEdit>(lan, "port")->text(), "7324");
          // Choosing the second entry switches the port field from 7324 to 7334.
          child<QComboBox>(lan, "entry")->setCurrentIndex(1);
          EXPECT_EQ(child<QLineEdit>(lan, "port")->text(), "7334");
          click(lan, "ok");
        },
        env);
    click(env, "connectionSetup");  // internet: the LAN setup, modal until it closes
    EXPECT_EQ(child<QLineEdit>(env, "connection")->text(), "호스트:Dar-ADU");
    click(env, "cancel");
  });
  EXPECT_EQ(envSetup("FbTarn.exe", env()), 0);
  // Cancelling the environment dialog does not undo what the LAN dialog already stored.
  EXPECT_EQ(app.readString(kComm, "HOST-IP1"), "127.0.0.1") << "the LAN setup writes on its own 확인";
}

TEST_F(TesselApiDialogs, PppSetupSaysDialUpIsMissing) {
  app.writeInt(kComm, "COM-TYPE", 1);
  NoDialup none;
  DialogContext context{app, messages, none};
  TdlgPppSetup ppp(context);
  ppp.show();
  // The missing dial-up message arrives after show(), so events are pumped up to 100 times, 10 ms
  // each, until the log is no longer empty.
  for (int i = 0; i < 100 && messages.log().isEmpty(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(messages.log(),
            QStringList({"information: 전화접속 네트워크가 설정되어 있지 않습니다.\n먼저 전화접속 네트워크를 설치하시기 바랍니다."}));
  EXPECT_FALSE(child<QPushButton>(&ppp, "modemDevice")->isEnabled());
  EXPECT_FALSE(child<QLineEdit>(&ppp, "pppId")->isVisible());
}

TEST_F(TesselApiDialogs, ModemSetupMapsEachPortToADevice) {
  NoDialup none;
  DialogContext context{app, messages, none};
  TdlgModemSetup dialog(context);
  QComboBox* port = child<QComboBox>(&dialog, "port");
  QComboBox* device = child<QComboBox>(&dialog, "device");
  // Each COMn defaults to /dev/ttyS(n-1). A device edited for one port is kept when switching away
  // and back. On ok, only a port whose device differs from its default gets a PORT-DEVICEn entry.
  EXPECT_EQ(device->currentText(), "/dev/ttyS0") << "COM1 is the first serial port";
  port->setCurrentText("COM2");
  EXPECT_EQ(device->currentText(), "/dev/ttyS1");
  device->setEditText("/dev/ttyUSB0");
  port->setCurrentText("COM3");
  EXPECT_EQ(device->currentText(), "/dev/ttyS2");
  port->setCurrentText("COM2");
  EXPECT_EQ(device->currentText(), "/dev/ttyUSB0") << "the choice stays with its port";
  click(&dialog, "ok");
  EXPECT_EQ(app.readString(kComm, "PORT"), "COM2");
  EXPECT_EQ(app.readString(kComm, "PORT-DEVICE2"), "/dev/ttyUSB0");
  EXPECT_FALSE(app.exists(kComm, "PORT-DEVICE1")) << "a port on its default device stores nothing";
}

TEST_F(TesselApiDialogs, OtpInputWantsTheTokensResult) {
  NoDialup none;
  DialogContext context{app, messages, none};
  TdlgOtp dialog(context, "48213075");
  EXPECT_EQ(dialog.windowTitle(), "OTP Password Input");
  EXPECT_EQ(child<QLineEdit>(&dialog, "randomNumber")->text(), "48213075");
  EXPECT_TRUE(child<QLineEdit>(&dialog, "randomNumber")->isReadOnly());
  // ok with an empty response shows a message and leaves result at 0. The second ok accepts, and
  // the response is trimmed of surrounding spaces.
  click(&dialog, "ok");
  EXPECT_EQ(messages.last(), "information: QSK 결과값을 입력하십시요!!");
  EXPECT_EQ(dialog.result(), 0);
  child<QLineEdit>(&dialog, "response")->setText(" 57031284 ");
  click(&dialog, "ok");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.response(), "57031284");
}

TEST_F(TesselApiDialogs, HeaderRegistrationThroughTheForm) {
  NoDialup none;
  DialogContext context{app, messages, none};
  TdlgHeaderSetup dialog(context);
  child<QLineEdit>(&dialog, "fileName")->setText("PAY.TXT");
  child<QLineEdit>(&dialog, "docName")->setText("PAY01");
  child<QLineEdit>(&dialog, "receivers")->setText("testID1;testID2");
  // The receiver list is rejected without a trailing ';'. Once it is fixed and binary is chosen,
  // the row lists the file name, Binary, the document name and the receivers.
  click(&dialog, "add");
  EXPECT_EQ(messages.last(),
            "information: 1개 수신자는 7자리이며\n각 수신자는 [;]표시로 구분되어져야 합니다.[예:testID1;testID2;]");
  child<QLineEdit>(&dialog, "receivers")->setText("testID1;testID2;");
  child<QRadioButton>(&dialog, "binary")->setChecked(true);
  click(&dialog, "add");
  QListWidget* list = child<QListWidget>(&dialog, "registrations");
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), "PAY.TXT      Binary PAY01 testID1;testID2;");
  click(&dialog, "ok");
  EXPECT_EQ(readHeaderRegistrations(app).size(), 1u);
}

TEST_F(TesselApiDialogs, PasswordCheckGuardsEveryExport) {
  folders();
  app.writeInt(kUserInfo, "PASSWORDCHECK", 1);
  app.writeString(kUserInfo, "LOGINID", "EDI0001");
  ASSERT_TRUE(writePassword(app, "pw"));
  // The function captures itself by reference so it can queue itself again while the password
  // dialog stays open after a wrong entry. With four information messages, the last being the
  // attempt-limit message, envSetup returns kPasswordFailed.
  std::function<void(QWidget*)> wrong = [&wrong](QWidget* w) {
    EXPECT_EQ(w->objectName(), "Password Input");
    EXPECT_EQ(w->windowTitle(), "사용자 암호 입력");
    child<QLineEdit>(w, "password")->setText("nope");
    click(w, "ok");
    if (w->isVisible()) onModal(wrong);
  };
  onModal(wrong);
  EXPECT_EQ(envSetup("FbTarn.exe", env()), kPasswordFailed);
  EXPECT_EQ(messages.texts("information").size(), 4);
  EXPECT_EQ(messages.last(), "information: 암호입력횟수를 초과하여 종료합니다.");

  // The right password closes the password dialog, and the nested onModal then cancels the
  // environment dialog that follows, giving 0. An empty key is rejected as kRegistryKeyError.
  onModal([](QWidget* w) {
    child<QLineEdit>(w, "password")->setText("pw");
    click(w, "ok");
    onModal([](QWidget* env) {
      EXPECT_EQ(env->objectName(), "TdlgEnvSetup");
      click(env, "cancel");
    });
  });
  EXPECT_EQ(envSetup("FbTarn.exe", env()), 0);
  EXPECT_EQ(envSetup("", env()), kRegistryKeyError);
  EXPECT_EQ(messages.last(), "information: RegistryKey 오류");
}

TEST_F(TesselApiDialogs, ViewersAndResultLists) {
  folders();
  // With an empty result folder, information returns 1 after saying there is nothing to show.
  EXPECT_EQ(information("FbTarn.exe", env()), 1);
  EXPECT_EQ(messages.last(), "information: 내역이 없습니다.");

  write(result() + "/20071101.log", "old");
  write(result() + "/20081105.log", "today");
  onModal([](QWidget* w) {
    QListWidget* files = child<QListWidget>(w, "files");
    EXPECT_EQ(files->count(), 1);
    EXPECT_EQ(files->currentItem()->text(), "20081105.log");
    click(w, "close");
  });
  // Only the current day's log is listed, and the call deletes the older 20071101.log.
  EXPECT_EQ(logDisplay("FbTarn.exe", env()), 1);
  EXPECT_FALSE(QFile::exists(result() + "/20071101.log"));

  const QByteArray record = mailbox::resultRecordLayout().write(
      {{"DocName", "PAY01"}, {"Form", cp949::encode("텍스트").value()}, {"Partner", "BANK001"}, {"SendTime", "0811051030"},
       {"RecvTime", "0811051100"}, {"Count", "1"}, {"Size", "1234"}});
  write(result() + "/RPTEDI", record + record);
  onModal([](QWidget* w) {
    QTableWidget* table = child<QTableWidget>(w, "list");
    EXPECT_EQ(table->rowCount(), 2);
    // Two identical records give two received rows. SendTime 0811051030 is shown as
    // 08/11/05-10:30, and the summary counts 2 received out of 2.
    EXPECT_EQ(table->item(0, 0)->text(), "기수신");
    EXPECT_EQ(table->item(0, 4)->text(), "08/11/05-10:30");
    EXPECT_EQ(child<QLabel>(w, "summary")->text(), "배달완료: 0건   수신완료: 2건   배달실패: 0건    총건수: 2건");
    EXPECT_NE(child<QPushButton>(w, "receiveAll"), nullptr);
    click(w, "close");
  });
  EXPECT_EQ(resultView("FbTarn.exe", true, env()), 0);
}

TEST_F(TesselApiDialogs, ConfigurationExportsWithoutWindows) {
  const struct {
    int comType;  // -1: absent
    int pppEnable;
    const char* text;
    int result;
  } cases[] = {{-1, 0, "EDI0001;인터넷;V2.1.1.4,2114", 1},
               {0, 1, "EDI0001;인터넷;V2.1.1.4,2114", 100},
               {1, 0, "EDI0001;PPP;V2.1.1.4,2114", 1},
               {5, 2, "EDI0001;모뎀;V2.1.1.4,2114", 1}};
  app.writeString(kUserInfo, "LOGINID", "EDI0001");
  for (const auto& c : cases) {
    // Only the first case uses -1, so COM-TYPE is truly absent there. Later cases overwrite it in
    // order, and the last leaves it at 5 for sendSession below. COM-TYPE 0 with PPP_ENABLE 1 is
    // the only case returning 100.
    if (c.comType >= 0) app.writeInt(kComm, "COM-TYPE", c.comType);
    app.writeInt(kUserInfo, "PPP_ENABLE", c.pppEnable);
    QByteArray out;
    EXPECT_EQ(getRegInfo("FbTarn.exe", &out, env()), c.result);
    // The output text is compared as CP949 bytes, so the Korean connection names must be encoded
    // the same way.
    EXPECT_EQ(out, cp949::encode(QString::fromUtf8(c.text)).value());
  }

  folders();
  app.writeInt(kUserInfo, "MESSAGECHECK", 1);
  // The single UPREG.DAT line sets PORT in the communication section to COM4. registryUpdate
  // reports 1 change and returns the result folder.
  write(result() + "/UPREG.DAT", "S COMM/PORT=COM4\r\n");
  QString folder;
  EXPECT_EQ(registryUpdate("FbTarn.exe", &folder, env()), 1);
  EXPECT_EQ(folder, result());
  EXPECT_EQ(app.readString(kComm, "PORT"), "COM4");
  EXPECT_TRUE(messages.log().isEmpty()) << "MESSAGECHECK: the message goes to the session log";
  EXPECT_TRUE(read(result() + "/20081105.log").contains(cp949::encode("레지스트리값 변경 성공 [1개]").value()));

  // COM-TYPE 5 is no transport: the session window runs nothing and the result stays -999.
  EXPECT_EQ(sendSession("FbTarn.exe", env()), kNotReached);
  // Without any PPP settings there is no link of ours to hang up (ConnectPPP's own paths are in
  // PppExportsTest.cpp).
  EXPECT_EQ(disconnectPpp("FbTarn.exe", -1, env()), 0);
  EXPECT_TRUE(read(result() + "/20081105.log").size() > 0);
}
