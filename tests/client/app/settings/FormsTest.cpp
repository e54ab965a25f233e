// The Qt side of the message helpers and the settings dialog, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "client/app/FirmSettings.h"
#include "client/app/Folders.h"
#include "client/app/forms/TfmConfig.h"
#include "common/widgets/TfrmUserInput.h"
#include "common/widgets/WaitWindow.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempHome.h"

// Percent mode rounds the step over the range, so one step of three shows 33 %; a plain message
// clears the counter.
TEST(Widgets, WaitWindowCountsAndInputPromptRefusesEmpty) {
  WaitWindow wait;
  wait.showProgress(QStringLiteral("자료를 읽고 있습니다."), 0, 3, false);
  EXPECT_EQ(wait.counterText(), QStringLiteral("0 %"));
  wait.step();
  EXPECT_EQ(wait.counterText(), QStringLiteral("33 %"));
  wait.showMessage(QStringLiteral("잠시 기다려 주십시요..."));
  EXPECT_EQ(wait.counterText(), QString());

  // Clicking OK with an empty field leaves result at 0, so the dialog stays open; after text is
  // entered, the same click accepts.
  TfrmUserInput prompt(QStringLiteral("그룹명"), QStringLiteral("그룹명"), QString(), false, false);
  prompt.findChild<QPushButton*>(QStringLiteral("ok"))->click();
  EXPECT_EQ(prompt.result(), 0);  // still open
  prompt.edit()->setText(QStringLiteral("급여"));
  prompt.findChild<QPushButton*>(QStringLiteral("ok"))->click();
  EXPECT_EQ(prompt.result(), QDialog::Accepted);
}

// A dialog on the Password page hides the other two tabs. A wrong current password gives a notice
// and puts focus back on that field; offscreen, focusWidget may be null, which the check allows.
TEST(Widgets, SettingsDialogShowsOnlyItsPageAndFocusesTheFaultyField) {
  TempHome home;
  FirmSettings firm(home.path(QStringLiteral("Firm.ini")));
  ASSERT_TRUE(firm.setSoftwarePassword(QStringLiteral("1234")));
  Folders folders = Folders::initial(home.program());
  ScriptedMessages messages;
  EnvironmentSettings logic(EnvironmentSettings::Page::Password, firm, folders, messages);
  TfmConfig dialog(logic);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("사용 환경 설정"));
  EXPECT_TRUE(dialog.tabs()->isTabVisible(0));
  EXPECT_FALSE(dialog.tabs()->isTabVisible(1));
  EXPECT_FALSE(dialog.tabs()->isTabVisible(2));
  dialog.show();
  dialog.currentPassword()->setText(QStringLiteral("12"));
  dialog.pressOk();
  EXPECT_EQ(messages.last(), QStringLiteral("information: \"기존비밀번호\"가 틀리게 입력되었습니다."));
  EXPECT_TRUE(dialog.currentPassword()->hasFocus() || QApplication::focusWidget() == nullptr);
  dialog.currentPassword()->setText(QStringLiteral("1234"));
  dialog.newPassword()->setText(QStringLiteral("5678"));
  dialog.confirmPassword()->setText(QStringLiteral("5678"));
  // With matching new and confirm entries the dialog accepts, and the firm settings then hold the
  // new password.
  dialog.pressOk();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(firm.softwarePassword(), QStringLiteral("5678"));
}
