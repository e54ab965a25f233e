/*
 * Checks the communication-settings action twice: first against FakeLibrary, then against the
 * linked library. FakeLibrary implements TesselApi so that envSetup behaves like the library's
 * dialog. It records the program name it was given. When confirm is set it writes the port, speed,
 * login id, a library-scrambled password and the send folder into the registry and returns 1. The
 * first test checks that communicationSettings turns those registry values into Pelto.ini sections
 * and refreshes the folder values. The second test answers the real dialog from a timer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "client/app/AppNames.h"
#include "client/app/EdiConfig.h"
#include "client/app/utilities/CommunicationSettings.h"
#include "client/app/utilities/TesselApi.h"
#include "common/IniFile.h"
#include "common/ScrambleKey.h"
#include "platform/registry/Registry.h"
#include "tests/client/app/utilities/UtilityFixture.h"

namespace {

// The library's dialog as the user fills it: it writes the settings and reports 확인 or 취소.
class FakeLibrary final : public TesselApi {
 public:
  explicit FakeLibrary(Registry& r) : registry(r) {}
  int envSetup(const QString& appName) override {
    calls << appName;
    // Cancelling returns 0 before any registry write, but the call is still recorded in calls.
    if (!confirm) return 0;
    registry.setString(app::kCommKey, "PORT", "COM3");
    registry.setString(app::kCommKey, "SPEED", "38400");
    registry.setString(app::kUserInfoKey, "LOGINID", "EDI0001");
    // The password is stored as the registry text of the library scramble, so the CRLF line
    // expected below proves the action reverses it to ".pw" before writing the ini.
    registry.setString(app::kUserInfoKey, "PASSWORD", scramble::bytesAsRegistryText(scramble::libraryScramble(".pw")));
    registry.setString(app::kUserInfoKey, "SENDDIR", sendDir);
    return 1;
  }
  int send(const QString&) override { return 0; }
  int receive(const QString&) override { return 0; }
  int sendReceive(const QString&, int*, int*) override { return 0; }
  int reReceive(const QString&) override { return 0; }
  int resultReceiveNoDlg(const QString&) override { return 0; }

  Registry& registry;
  // Chooses between the confirmed path (returns 1) and the cancelled path (returns 0).
  bool confirm = true;
  QString sendDir;
  QStringList calls;
};

}  // namespace

class CommSettingsAction : public UtilityFixture {
 protected:
  QString pelto() const { return home.path("Pelto/Pelto.ini"); }
};

TEST_F(CommSettingsAction, WritesTheTerminalSettingsAfterTheDialog) {
  FakeLibrary library(registry);
  // The folder is given without a trailing separator; the check on folders.send expects one added.
  library.sendDir = home.path("Outbox");
  ASSERT_TRUE(communicationSettings(context, library));
  EXPECT_EQ(library.calls, QStringList({"FbTarn.exe"}));
  const QByteArray bytes = home.read("Pelto/Pelto.ini");
  EXPECT_TRUE(bytes.contains("[Modem]\r\nPort=COM3\r\nBaudRate=38400\r\n")) << bytes.constData();
  EXPECT_TRUE(bytes.contains("[Login]\r\nID=EDI0001\r\nPassword=.pw\r\n")) << "the password in clear";
  EXPECT_EQ(folders.send, home.path("Outbox/")) << "the folder values follow the new settings";

  // Deleting the file first is what lets the existence check prove that the cancelled run wrote
  // nothing.
  QFile::remove(pelto());
  library.confirm = false;
  EXPECT_FALSE(communicationSettings(context, library));
  EXPECT_FALSE(QFile::exists(pelto())) << "cancelled: nothing written";
}

TEST_F(CommSettingsAction, RunsTheLinkedLibrary) {
  for (const char* d : {"Send", "Recv", "Result"}) QDir().mkpath(home.path(d));
  // The user confirms the library's own dialog.
  std::function<void()> press = [&press] {
    // runCommunicationSettings blocks in the library's modal dialog, so press re-arms itself every
    // 5 ms until that dialog is visible. It captures itself by reference to be able to do this.
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return QTimer::singleShot(5, press);
    w->findChild<QLineEdit*>("loginId")->setText("edi0002");
    w->findChild<QPushButton*>("ok")->click();
  };
  QTimer::singleShot(5, press);
  ASSERT_TRUE(runCommunicationSettings(context));
  IniFile ini(pelto());
  // The id was typed as "edi0002" and is expected back upper-cased, both in the ini and in the
  // folder values.
  EXPECT_EQ(ini.readString("Login", "ID"), "EDI0002");
  EXPECT_EQ(ini.readString("Modem", "Port"), "COM1");
  EXPECT_EQ(folders.loginId, "EDI0002");
  EXPECT_TRUE(messages.log().isEmpty());
}
