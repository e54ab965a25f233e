// The session window and the session exports in this process, offscreen: captions and buttons
// per mode, the receive-conditions panel, 종 료 during a download, the common entry, and pictures
// of the window (written as PNG files into FBTARN_SCREENS when it is set).

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "common/Cp949.h"
#include "library/api/ConfigExports.h"
#include "library/api/SessionExports.h"
#include "library/api/session/NumberEdit.h"
#include "library/api/session/TfmSession.h"
#include "library/config/Passwords.h"
#include "library/protocol/forms/TransferProgressDialog.h"
#include "tests/library/config/LibraryFixture.h"
#include "tests/library/protocol/ProtocolTestSupport.h"
#include "tests/library/protocol/VanServerProcess.h"
#include "tools/vanserver/ServerXml.h"

using namespace tessel;
using namespace tessel::api;
using session::Mode;

// Fixture that builds session windows against the fixture's registry, message recorder and result
// folders; every window in these tests is built from its `context`.
class SessionWindow : public LibraryFixture {
 protected:
  // ALPHA01 with its folders, reaching a server on `port`.
  void configure(int port) {
    app.writeString(kUserInfo, "LOGINID", "ALPHA01");
    writePassword(app, "alpha");
    app.writeString(kUserInfo, "SENDDIR", send());
    app.writeString(kUserInfo, "RECVDIR", recv());
    app.writeString(kUserInfo, "RESULTDIR", result());
    // MESSAGECHECK 1 sends notices to the status lines and the session log, as the library config
    // tests show, so these tests read results from the window.
    app.writeInt(kUserInfo, "MESSAGECHECK", 1);
    app.writeInt(kComm, "COM-TYPE", 0);
    // HOST-NAME 0 goes with the HOST-IP0, HOST-PORT0 and HOST-TIMEOUT0 entries written next; the
    // transport loader refuses to start without HOST-NAME and a host address and port.
    app.writeInt(kComm, "HOST-NAME", 0);
    app.writeString(kComm, "HOST-IP0", "127.0.0.1");
    app.writeString(kComm, "HOST-PORT0", QString::number(port));
    app.writeString(kComm, "HOST-TIMEOUT0", "10");
  }
  // The fixed clock makes the session log's file name and its closing time known in advance, which
  // the close-during-download test compares byte for byte.
  Environment env() {
    Environment e;
    e.messages = &messages;
    e.registryPath = home.registryPath();
    e.now = [] { return QDateTime(QDate(2025, 1, 2), QTime(9, 30, 0)); };
    return e;
  }
  // The window gets the same fixed clock as `env()`, so default conditions and log times agree
  // between the exports and a directly built window.
  SessionWindowSetup setup(Mode mode) {
    SessionWindowSetup s;
    s.mode = mode;
    s.now = [] { return QDateTime(QDate(2025, 1, 2), QTime(9, 30, 0)); };
    return s;
  }
  // The width check always runs, even when no picture is written; the PNG is saved only when
  // FBTARN_SCREENS names a folder, which is created if needed.
  void grab(QWidget& w, const char* name) {
    const QPixmap shot = w.grab();
    EXPECT_GT(shot.width(), 150) << name;
    const QString folder = qEnvironmentVariable("FBTARN_SCREENS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"))) << name;
  }
  // Looks a child up by object name; a missing name yields null, and the tests dereference the
  // result directly.
  static QPushButton* button(QWidget& w, const char* name) { return w.findChild<QPushButton*>(QString::fromLatin1(name)); }
  static NumberEdit* number(QWidget& w, const char* name) { return w.findChild<NumberEdit*>(QString::fromLatin1(name)); }

  NoDialup none;
  // Every window in these tests is built from this one context, using the fixture's settings and
  // message recorder.
  DialogContext context{app, messages, none};
};

// Each row gives a mode, its expected caption and whether the receive-conditions panel applies;
// when it does, the start and fold buttons show and the panel opens unfolded, otherwise the window
// opens folded.
TEST_F(SessionWindow, CaptionsButtonsAndPanelPerMode) {
  const struct {
    Mode mode;
    const char* caption;
    bool conditions;
  } cases[] = {{Mode::Send, "자료 송신  V2.1.1.4", false},
               {Mode::Receive, "자료 수신 V2.1.1.4", false},
               {Mode::ReReceive, "자료 재수신 V2.1.1.4", true},
               {Mode::SendReceive, "자료 송수신 V2.1.1.4", false},
               {Mode::DeliverySelected, "자료 수신 V2.1.1.4", true},
               {Mode::DeliveryAll, "배달결과 수신 V2.1.1.4", false},
               {Mode::ReceiveListSelected, "수신리스트 수신 V2.1.1.4", true},
               {Mode::ReceiveListAll, "수신결과리스트 수신 V2.1.1.4", false}};
  for (const auto& c : cases) {
    TfmSession w(context, setup(c.mode));
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption));
    // `isHidden` is used instead of `isVisible` because these windows are never shown, and
    // `isVisible` is false for every child of an unshown window.
    EXPECT_EQ(!button(w, "start")->isHidden(), c.conditions) << c.caption;
    EXPECT_EQ(!button(w, "fold")->isHidden(), c.conditions) << c.caption;
    EXPECT_EQ(w.folded(), !c.conditions) << c.caption;
    EXPECT_FALSE(button(w, "close")->isHidden());
  }

  SessionWindowSetup s = setup(Mode::ReReceive);
  session::Conditions preset = session::Conditions::defaults(Mode::ReReceive, 2025, 1, 2);
  preset.partnerId = "BRAVO01XYZ";  // ten characters may be stored; the box takes seven
  preset.docName = "TONG1";
  s.preset = preset;
  TfmSession w(context, s);
  EXPECT_EQ(button(w, "fold")->text(), "<<수신조건");
  // Folding flips the fold button's arrows; the second toggle reopens the panel so its fields can
  // be read.
  w.toggleConditions();
  EXPECT_TRUE(w.folded());
  EXPECT_EQ(button(w, "fold")->text(), "수신조건>>");
  w.toggleConditions();
  // The ten-character preset is cut to the box's `maxLength` of seven when shown, so the
  // conditions carry "BRAVO01".
  EXPECT_EQ(w.findChild<QLineEdit*>("partnerId")->text(), "BRAVO01");
  EXPECT_EQ(w.findChild<QLineEdit*>("partnerId")->maxLength(), 7);
  EXPECT_EQ(w.findChild<QLineEdit*>("docName")->maxLength(), 5);
  EXPECT_EQ(w.conditions().status, session::Conditions::Received) << "re-receiving opens with 기수신";
  EXPECT_EQ(w.conditions().toHour, 23);
  // The arrows keep to the field's range; typing may go beyond it.
  NumberEdit* hour = number(w, "fromHour");
  // Stepping up from 23 stays at 23, but `setValue(24)` is accepted and passed on unchanged to
  // `conditions()`, which the next test relies on.
  hour->setValue(23);
  hour->stepBy(1);
  EXPECT_EQ(hour->value(), 23);
  hour->setValue(24);
  EXPECT_EQ(w.conditions().fromHour, 24);
}

// Port 9 has no listener, but nothing should reach it: an end hour of 24 makes start return before
// any status line, log file or session, leaving the window open and start enabled.
TEST_F(SessionWindow, AnHourOf24MakesStartDoNothing) {
  configure(9);
  SessionWindowSetup s = setup(Mode::ReReceive);
  session::Conditions preset = session::Conditions::defaults(Mode::ReReceive, 2025, 1, 2);
  preset.toHour = 24;
  s.preset = preset;
  TfmSession w(context, s);
  w.show();
  QApplication::processEvents();
  button(w, "start")->click();
  EXPECT_TRUE(w.statusLines().isEmpty());
  EXPECT_TRUE(w.isVisible()) << "left open for a correction";
  EXPECT_TRUE(button(w, "start")->isEnabled());
  EXPECT_TRUE(filesIn(result()).isEmpty()) << "no session log: nothing began";
  button(w, "close")->click();
  EXPECT_FALSE(w.isVisible());
  // Closing without any session having run reports -999, the same value the exports return when
  // the window closed with nothing run.
  EXPECT_EQ(w.receiveResult(), -999);
}

TEST_F(SessionWindow, CloseDuringADownloadCancelsItAndTheSessionUnwinds) {
  // A server that starts the download and then stalls.
  ScriptedServer server([](ScriptedServer& s) {
    if (!s.serveKeyExchange() || !s.serveLogin()) return;
    s.readDocument();
    s.sendDocument(van::xml::named("RECEIVE_MSG", "EDIBATCH.RCV", 1000001));
    s.readDocument();
    s.sendRaw(QByteArray(4096, 'x'));
    s.waitForClose();
  });
  configure(server.port());
  TfmSession w(context, setup(Mode::Receive));
  bool pressed = false;
  QTimer watch;
  watch.setInterval(5);
  // Polled every 5 ms; close is pressed once, only after the transfer dialog is visible and has
  // shown some progress, and `pressed` stops a second press.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* transfer = w.findChild<TransferProgressDialog*>();
    if (pressed || !transfer || !transfer->isVisible() || transfer->progressValue() == 0) return;
    pressed = true;
    button(w, "close")->click();
    EXPECT_TRUE(w.isVisible()) << "the window waits for the session to unwind";
    EXPECT_FALSE(button(w, "close")->isEnabled());
  });
  watch.start();
  // `exec` runs the window's own event loop, which ends only after the cancelled session has
  // unwound and the window has closed.
  w.exec();
  watch.stop();
  server.join();
  ASSERT_TRUE(pressed);
  const QStringList lines = w.statusLines();
  // The two cancellation lines must be adjacent: the user-request line first, then the
  // transfer-stopped line right after it.
  const qsizetype cancel = lines.indexOf("사용자의 요청으로 종료 처리합니다..");
  ASSERT_GE(cancel, 0) << lines.join(" | ").toStdString();
  EXPECT_EQ(lines.indexOf("파일 송수신중지. 사용자 요청으로 시스템이 종료되었습니다."), cancel + 1);
  // A cancelled receive reports -1, leaves nothing in the receive folder, and ends the day's log
  // with the stop message and the closing frame in CP949 with CR LF endings.
  EXPECT_EQ(w.receiveResult(), -1);
  EXPECT_TRUE(filesIn(recv()).isEmpty()) << "the part that arrived is not kept";
  const QByteArray log = read(result() + "/20250102.log");
  EXPECT_TRUE(log.endsWith(cp949::encode("파일 송수신중지.\r\n사용자 요청으로 시스템이 종료되었습니다.\r\n"
                                        "[========== LOG 수행종료 09:30:00 ==========]\r\n")
                               .value()))
      << log.constData();
}

TEST_F(SessionWindow, TheCommonEntryComesBeforeAnyWindow) {
  configure(9);
  // An empty key fails before any window is built, and `sent` keeps its caller value of 1 because
  // no result is written back.
  EXPECT_EQ(receiveSession("", env()), kRegistryKeyError);
  int sent = 1, received = 1;
  EXPECT_EQ(sendReceiveSession("", &sent, &received, env()), kRegistryKeyError);
  EXPECT_EQ(sent, 1) << "nothing written when the window did not run";
  EXPECT_EQ(messages.log(), (QStringList{"information: RegistryKey 오류", "information: RegistryKey 오류"}));
  EXPECT_TRUE(filesIn(result()).isEmpty());

  // No transport set up and the question answered No: the window closes, nothing ran.
  app.remove(kComm, "COM-TYPE");
  app.writeInt(kUserInfo, "MESSAGECHECK", 0);
  messages.clear();
  messages.answerNo();
  EXPECT_EQ(receiveSession("FbTarn.exe", env()), -999);
  messages.answerNo();
  EXPECT_EQ(sendReceiveSession("FbTarn.exe", &sent, &received, env()), 1);
  EXPECT_EQ(sent, -999);
  EXPECT_EQ(received, -999);
  EXPECT_EQ(messages.texts("confirm").size(), 2);
  EXPECT_TRUE(filesIn(result()).isEmpty());
}

TEST_F(SessionWindow, UnattendedSessionsNeverWait) {
  configure(9);  // nothing listens there
  Environment e = env();
  // Unattended runs start without a start press and get no message boxes; anything that would need
  // a person ends the session instead.
  e.unattended = true;
  // Re-receiving starts by itself; conditions nobody can correct end the session.
  ReReceiveArguments a;
  a.flag = 0;
  a.fromYear = a.toYear = 2025;
  a.fromMonth = a.toMonth = 1;
  // A start day after the end day is a range nobody can correct, so the session returns -999
  // before the log is opened; with a valid range it starts, and because port 9 has no listener it
  // fails with -1.
  a.fromDay = 3;
  a.toDay = 2;
  EXPECT_EQ(reReceiveExSession("FbTarn.exe", a, e), -999);
  EXPECT_TRUE(filesIn(result()).isEmpty()) << "stopped before the session log was opened";
  a.fromDay = 2;
  EXPECT_EQ(reReceiveExSession("FbTarn.exe", a, e), -1) << "started with the preset conditions";
  EXPECT_EQ(reReceiveSession("FbTarn.exe", e), -1);
  // Nobody can type the password.
  app.writeInt(kUserInfo, "PASSWORDCHECK", 1);
  EXPECT_EQ(receiveSession("FbTarn.exe", e), kPasswordFailed);
  EXPECT_TRUE(messages.log().isEmpty()) << messages.log().join('\n').toStdString();
}

TEST_F(SessionWindow, TheResultViewsFetchTheirListsInTheSessionWindow) {
  QTemporaryDir data;
  VanServerProcess server(binFolder() + "/vanserver", data.path(), "ALPHA01 alpha\nBRAVO01 bravo\n");
  ASSERT_TRUE(server.start()) << server.errors().toStdString();
  configure(server.port());
  // One document addressed to two partners is sent first, so the server holds two result records
  // for the result view's list.
  write(send() + "/pay.txt", envelope('N', 5, "ALPHA01", "TONG1", {"BRAVO01", "NOBODY1"}) + "hello");
  ASSERT_EQ(sendSession("FbTarn.exe", env()), 1);

  int rows = -1;
  // Held in a `std::function` so the lambda can reschedule itself every 5 ms until the result view
  // is the active modal window.
  std::function<void()> press = [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w->objectName() != "TdlgResultView" || !w->isVisible()) {
      QTimer::singleShot(5, press);
      return;
    }
    button(*w, "receiveAll")->click();  // runs a session window of its own and reloads
    rows = w->findChild<QTableWidget*>("list")->rowCount();
    button(*w, "close")->click();
  };
  QTimer::singleShot(5, press);
  EXPECT_EQ(resultView("FbTarn.exe", true, env()), 0);
  // Two rows, one for each partner in the sent document, and RPTEDI holds two records of 90 bytes.
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(read(result() + "/RPTEDI").size(), 2 * 90);
}

TEST_F(SessionWindow, LoginWithoutWindows) {
  QTemporaryDir data;
  VanServerProcess server(binFolder() + "/vanserver", data.path(), "ALPHA01 alpha\n");
  ASSERT_TRUE(server.start()) << server.errors().toStdString();
  const QString port = QString::number(server.port());
  const struct {
    const char* password;
    QString port;
    int result;
  } cases[] = {{"alpha", port, 1}, {"wrong", port, -2}, {"alpha", "x", -2}, {"alpha", "", -2}};
  for (const auto& c : cases)
    EXPECT_EQ(loginNoneVisual("ALPHA01", c.password, result(), "127.0.0.1", c.port, "타비르EDI", "10"), c.result)
        << c.password << " " << c.port.toStdString();
  server.stop();
  EXPECT_EQ(loginNoneVisual("ALPHA01", "alpha", result(), "127.0.0.1", port, "타비르EDI", "10"), -2);
}

TEST_F(SessionWindow, Pictures) {
  QTemporaryDir data;
  VanServerProcess server(binFolder() + "/vanserver", data.path(), "ALPHA01 alpha\nBRAVO01 bravo\n");
  ASSERT_TRUE(server.start()) << server.errors().toStdString();
  configure(server.port());

  SessionWindowSetup s = setup(Mode::ReReceive);
  session::Conditions preset = session::Conditions::defaults(Mode::ReReceive, 2025, 1, 2);
  preset.partnerId = "BRAVO01";
  preset.period = true;
  s.preset = preset;
  {
    TfmSession w(context, s);
    w.show();
    QApplication::processEvents();
    // Unfolded, the window is wider than `foldedWidth()`; folding shrinks it to exactly that
    // width.
    EXPECT_GT(w.width(), w.foldedWidth());
    grab(w, "session-rereceive");
    w.toggleConditions();
    QApplication::processEvents();
    EXPECT_EQ(w.width(), w.foldedWidth());
    button(w, "close")->click();
  }

  write(send() + "/pay.txt", envelope('N', 5, "ALPHA01", "TONG1", {"BRAVO01"}) + "hello");
  write(send() + "/docb.txt", envelope('N', 3, "ALPHA01", "DOCB", {"BRAVO01", "NOBODY1"}) + "abc");
  {
    // The window as the session leaves it, just before it closes itself.
    TfmSession w(context, setup(Mode::Send));
    w.show();
    // `startClicked` returns only after the session has finished, so the results can be checked at
    // once; the window then closes itself once pending events are processed.
    w.startClicked();
    EXPECT_EQ(w.sendResult(), 2);
    EXPECT_EQ(w.statusLines().back(), "[2개 파일] 송신 완료되었습니다.");
    grab(w, "session-send");
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible()) << "closed by itself";
  }
  server.stop();
  {
    TfmSession w(context, setup(Mode::Receive));
    w.show();
    w.startClicked();
    // With the server stopped the receive fails with -1, and the picture shows the window in that
    // failed state.
    EXPECT_EQ(w.receiveResult(), -1);
    grab(w, "session-receive-failed");
    QApplication::processEvents();
  }
}
