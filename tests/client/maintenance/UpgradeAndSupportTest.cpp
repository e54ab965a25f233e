// The upgrade check's answers as the user sees them, the automatic-upgrade dialog's rules, and
// the support documents the help desk receives.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "client/app/AppContext.h"
#include "client/app/AppNames.h"
#include "client/app/FirmSettings.h"
#include "client/app/LibraryFolders.h"
#include "client/app/MainWindowLogic.h"
#include "client/app/UpgradeSettings.h"
#include "client/app/forms/DataModuleLink.h"
#include "client/app/forms/TfmMain.h"
#include "client/app/utilities/TesselApi.h"
#include "client/maintenance/AutoUpgradeSettings.h"
#include "client/maintenance/Backup.h"
#include "client/maintenance/MaintenanceActions.h"
#include "client/maintenance/SupportTransfer.h"
#include "client/maintenance/UpgradeService.h"
#include "client/maintenance/forms/MaintenanceDesk.h"
#include "client/maintenance/forms/TfmAutoUpgrade.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "platform/upgrade/VersionDocument.h"
#include "platform/ziparchive/ZipArchive.h"
#include "tests/client/maintenance/MaintenanceFixture.h"

using namespace maintenance;

namespace {

// Stands in for the upgrade library. It logs each call as "appCode loginId now|cycle" and returns
// whatever result the test sets, 2 by default.
class FakeUpgrade final : public UpgradeLibrary {
 public:
  int startUpgrade(const QString& appCode, const QString& loginId, bool now) override {
    calls << QStringLiteral("%1 %2 %3").arg(appCode, loginId, now ? QStringLiteral("now") : QStringLiteral("cycle"));
    return result;
  }
  int result = 2;
  QStringList calls;
};

// Each result code goes through UpgradeService::check with now=false, and each must return false.
// Unknown codes such as 99 and -5 share the generic text, while 2, and 1 with no update
// information written yet, show nothing.
TEST(UpgradeCheck, EveryResultIsAnsweredAsTheUserExpects) {
  TempHome home;
  ScriptedMessages messages;
  FakeUpgrade library;
  UpgradeService service(messages, library, home.program());
  const std::pair<int, const char*> cases[] = {
      {2, ""},
      {10, "사용자 정보가 맞지 않습니다."},
      {11, "네트웍 장애에 의한 패킷 에러 발생."},
      {12, "서버에 접속할수 없습니다."},
      {13, "서버와의 통신이 중단되었습니다."},
      {14, "소켓 버퍼 OverFlow."},
      {15, "사용자가 업그레이드을 종료 하였습니다."},
      {16, "업데이트 정보 파일을 생성하지 못하였습니다."},
      {17, "업데이트 파일의 수가 맞지 않습니다."},
      {99, "업그레이드 도중 알수 없는 오류가 발생하였습니다."},
      {-5, "업그레이드 도중 알수 없는 오류가 발생하였습니다."},
      // 1 without the update information: as when the upgrade program cannot be started.
      {1, ""},
  };
  for (const auto& [result, text] : cases) {
    messages.clear();
    library.result = result;
    EXPECT_FALSE(service.check(QStringLiteral("DEMO001"), false)) << result;
    // An empty expected text means no message at all; otherwise exactly one Ok box with an empty
    // title and that text.
    const QStringList expected = *text ? QStringList{QStringLiteral("box(; Ok): ") + QString::fromUtf8(text)} : QStringList{};
    EXPECT_EQ(messages.log(), expected) << result;
  }
  // The first call came from the loop, so it carries the application code QK and the periodic
  // "cycle" mode.
  EXPECT_EQ(library.calls.front(), QStringLiteral("QK DEMO001 cycle"));

  // A new version waits: the user learns which and how to install it, and the client ends.
  ASSERT_TRUE(upgrade::writeUpdateInfo(home.program(), QStringLiteral("QK"),
                                       {"4.1.0.0", "fbtarn_4.1.0.0_amd64.deb", {"fbtarn_4.1.0.0_amd64.deb"}, "4.0.0.4", "20041223"}));
  messages.clear();
  library.result = 1;
  EXPECT_TRUE(service.check(QStringLiteral("DEMO001"), true));
  EXPECT_EQ(messages.log(), QStringList{QStringLiteral("information: ") +
                                        UpgradeService::installMessage(QStringLiteral("4.1.0.0"), QStringLiteral("fbtarn_4.1.0.0_amd64.deb"))});
  EXPECT_EQ(library.calls.back(), QStringLiteral("QK DEMO001 now"));
  // Until that version runs, its first start is not yet due; when it runs, it is, once.
  EXPECT_FALSE(upgradeJustInstalled(home.program(), QStringLiteral("4.0.0.4")));
  EXPECT_TRUE(upgradeJustInstalled(home.program(), QStringLiteral("4.1.0.0")));
  EXPECT_FALSE(upgradeJustInstalled(home.program(), QStringLiteral("4.1.0.0")));
}

// Each stored cycle maps to the dialog's option, list positions and summary text. Stored weekday 6
// shows index 4, 금요일, and stored day 15 shows index 14. An unknown weekly value 1 and an empty
// cycle both fall back to "every start" with "설정되어 있지 않음".
TEST(AutoUpgradeDialog, ShowsTheStoredCycleAndStoresTheChosenOne) {
  struct Shown {
    UpgradeCycle stored;
    AutoUpgradeSettings::Option option;
    int weekday, day;
    const char* text;
  } shown[] = {
      {{"EXE", "", ""}, AutoUpgradeSettings::Option::EveryStart, 0, 0, "프로그램실행시"},
      {{"WEEK", "6", ""}, AutoUpgradeSettings::Option::Weekly, 4, 0, "매주  금요일"},
      {{"MONTH", "15", ""}, AutoUpgradeSettings::Option::Monthly, 0, 14, "매월  15일"},
      {{"MONTH", "3", ""}, AutoUpgradeSettings::Option::Monthly, 0, 2, "매월  3 일"},
      {{"WEEK", "1", ""}, AutoUpgradeSettings::Option::EveryStart, 0, 0, "설정되어 있지 않음"},
      {{"", "", ""}, AutoUpgradeSettings::Option::EveryStart, 0, 0, "설정되어 있지 않음"},
  };
  for (const Shown& s : shown) {
    const AutoUpgradeSettings settings(s.stored);
    EXPECT_EQ(settings.option(), s.option) << s.text;
    EXPECT_EQ(settings.weekday(), s.weekday) << s.text;
    EXPECT_EQ(settings.day(), s.day) << s.text;
    EXPECT_EQ(settings.currentText(), QString::fromUtf8(s.text));
    // Whatever the stored cycle, no control is enabled until change() is called.
    EXPECT_FALSE(settings.optionsEnabled() || settings.weekdaysEnabled() || settings.daysEnabled() || settings.saveEnabled());
  }
  AutoUpgradeSettings s(UpgradeCycle{"EXE", "", ""});
  // change() enables the options and Save. Under "every start" the weekday and day lists stay off,
  // and the second interval is empty ("EXE/").
  s.change();
  EXPECT_TRUE(s.saveEnabled() && s.optionsEnabled());
  EXPECT_FALSE(s.weekdaysEnabled() || s.daysEnabled());
  EXPECT_EQ(s.interval1() + u'/' + s.interval2(), QStringLiteral("EXE/"));
  s.choose(AutoUpgradeSettings::Option::Weekly);
  s.chooseWeekday(AutoUpgradeSettings::weekdays().indexOf(QStringLiteral("금요일")));
  EXPECT_TRUE(s.weekdaysEnabled() && !s.daysEnabled());
  EXPECT_EQ(s.interval1() + u'/' + s.interval2(), QStringLiteral("WEEK/6"));
  // Switching to monthly turns the weekday list off again, and choosing "31일" stores MONTH/31.
  s.choose(AutoUpgradeSettings::Option::Monthly);
  s.chooseDay(AutoUpgradeSettings::days().indexOf(QStringLiteral("31일")));
  EXPECT_TRUE(s.daysEnabled() && !s.weekdaysEnabled());
  EXPECT_EQ(s.interval1() + u'/' + s.interval2(), QStringLiteral("MONTH/31"));
}

TEST(AutoUpgradeDialog, TheFormFollowsItsRules) {
  AutoUpgradeSettings settings(UpgradeCycle{"MONTH", "15", ""});
  TfmAutoUpgrade form(settings);
  form.show();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("자동 업그레이드 주기 설정"));
  EXPECT_TRUE(form.option(AutoUpgradeSettings::Option::Monthly)->isChecked());
  EXPECT_EQ(form.dayList()->currentText(), QStringLiteral("15일"));
  EXPECT_EQ(form.currentText()->text(), QStringLiteral("매월  15일"));
  // As in the model, Save and the day list stay disabled until Change is clicked.
  EXPECT_FALSE(form.saveButton()->isEnabled() || form.dayList()->isEnabled());
  form.changeButton()->click();
  EXPECT_TRUE(form.saveButton()->isEnabled() && form.dayList()->isEnabled() && !form.weekdayList()->isEnabled());
  form.option(AutoUpgradeSettings::Option::Weekly)->click();
  EXPECT_TRUE(form.weekdayList()->isEnabled() && !form.dayList()->isEnabled());
  // Index 4 is 금요일, which the table above stores as weekday 6.
  form.weekdayList()->setCurrentIndex(4);
  // With FBTARN_SCREENS set the dialog is kept as a picture (docs/screens/maintenance/ holds it).
  if (const QString shots = qEnvironmentVariable("FBTARN_SCREENS"); !shots.isEmpty())
    form.grab().save(QDir(shots).absoluteFilePath(QStringLiteral("TfmAutoUpgrade.png")));
  form.saveButton()->click();
  EXPECT_EQ(form.outcome(), TfmAutoUpgrade::Outcome::Saved);
  EXPECT_EQ(settings.interval1() + u'/' + settings.interval2(), QStringLiteral("WEEK/6"));
}

// Only send does any work: it records the application name and lists the send folder's files at
// that moment, showing which documents the send carried. Every other call reports 1.
class RecordingApi final : public TesselApi {
 public:
  int envSetup(const QString&) override { return 1; }
  int send(const QString& appName) override {
    sends << appName;
    for (const QString& f : QDir(sendFolder).entryList(QDir::Files)) seen << f;
    return result;
  }
  int receive(const QString&) override { return 1; }
  int sendReceive(const QString&, int*, int*) override { return 1; }
  int reReceive(const QString&) override { return 1; }
  int resultReceiveNoDlg(const QString&) override { return 1; }
  QString sendFolder;
  QStringList sends, seen;
  int result = 1;
};

class SupportTest : public MaintenanceTest {
 protected:
  // The login ID has twelve characters, so the ten-character sender field must cut it. SENDDIR and
  // the fake's send folder name the same Send folder.
  SupportTest() : registry_(home_.registryPath()), firm_(folders_.settingsFile) {}
  void SetUp() override {
    MaintenanceTest::SetUp();
    initialiseAtLoad(registry_, folders_.program);
    registry_.setString(app::kUserInfoKey, QStringLiteral("LOGINID"), QStringLiteral("GAONSANGSA01"));
    registry_.setString(app::kUserInfoKey, QStringLiteral("SENDDIR"), folders_.program + QStringLiteral("Send"));
    api_.sendFolder = folders_.program + QStringLiteral("Send");
  }
  SupportTransfer transfer() {
    // Each call builds a fresh SupportTransfer. Its callback records every window disable and
    // enable in window_.
    return SupportTransfer({context_, data_, api_, blankArchive(), [this](bool on) { window_ << on; }});
  }
  QByteArray sendDocument(const QString& name) { return fileBytes(folders_.send + name); }

  Registry registry_;
  FirmSettings firm_;
  SystemShell shell_;
  AppContext context_{folders_, registry_, firm_, log_, messages_, choosers_, clock_, shell_};
  RecordingApi api_;
  QList<bool> window_;
};

TEST_F(SupportTest, AFileGoesToTheHelpDeskAsFntxtAlone) {
  QByteArray body(1234, '\0');
  // The body is binary, i*7 modulo 256 and including zero bytes, so any text conversion would
  // change it.
  for (int i = 0; i < body.size(); ++i) body[i] = char(i * 7);
  writeBytes(home_.program() + QStringLiteral("error.bin"), body);
  writeBytes(folders_.program + QStringLiteral("Send/TO110"), "a leftover outbound document");
  // A livestock-cooperative request waiting for the next send is the user's: it neither goes
  // to the help desk nor is lost.
  const QByteArray request = "D163011234567890\r\n";
  writeBytes(folders_.program + QStringLiteral("Send/Convert"), request);
  // A yes to the warning, then an empty answer for the following input prompt, since no software
  // password is set here.
  messages_.answerYes().enter(QString());
  choosers_.choose(home_.program() + QStringLiteral("error.bin"));
  api_.result = 1;
  ASSERT_TRUE(transfer().sendFile()) << messages_.log().join(u'\n').toStdString();
  EXPECT_EQ(messages_.log().front(), QStringLiteral("confirm(No): ") + SupportTransfer::kWarning);
  EXPECT_EQ(messages_.texts(QStringLiteral("information")), QStringList{SupportTransfer::kFileSent});
  EXPECT_EQ(choosers_.log(), QStringList{QStringLiteral("open: 보낼 파일 선택 | 모든 파일 (*.*)|*.*")});
  EXPECT_EQ(api_.sends, QStringList{app::kApplicationName});
  // The leftover went first: the send carried the support document only.
  EXPECT_EQ(api_.seen, QStringList{QStringLiteral("FNTXT")});
  const QByteArray document = sendDocument(QStringLiteral("FNTXT"));
  // The ten-character sender cuts the longer login ID.
  EXPECT_EQ(document.left(63), QByteArray("<<NEHEAD>>1B0000001234          GAONSANGSAFNTXT 001HELP005   \r\n"));
  EXPECT_EQ(document.mid(63), body);
  // The Convert request is still in the send folder with its bytes unchanged.
  EXPECT_EQ(sendDocument(QStringLiteral("Convert")), request);
  // The window is disabled for the transfer and enabled again afterwards.
  EXPECT_EQ(window_, (QList<bool>{false, true}));
}

TEST_F(SupportTest, TheDatabaseGoesAsFnzipAndNothingHappensWithoutConsent) {
  enterPayroll(1, 5);
  const QStringList before = content();
  // No, and a wrong password three times: nothing is sent.
  messages_.answerNo();
  EXPECT_FALSE(transfer().sendDatabase());
  firm_.setSoftwarePassword(QStringLiteral("1234"));
  // Each enter() answers one password prompt in order. After "0", "1" and "2" the transfer gives
  // up without sending.
  messages_.answerYes().enter(QStringLiteral("0")).enter(QStringLiteral("1")).enter(QStringLiteral("2"));
  EXPECT_FALSE(transfer().sendDatabase());
  EXPECT_TRUE(api_.sends.isEmpty());

  messages_.clear();
  messages_.answerYes().enter(QStringLiteral("1234"));
  ASSERT_TRUE(transfer().sendDatabase()) << messages_.log().join(u'\n').toStdString();
  EXPECT_EQ(messages_.texts(QStringLiteral("information")), QStringList{SupportTransfer::kDatabaseSent});
  EXPECT_EQ(api_.seen, QStringList{QStringLiteral("FNZIP")});
  const QByteArray document = sendDocument(QStringLiteral("FNZIP"));
  const QByteArray header = document.left(63);
  EXPECT_TRUE(header.startsWith("<<NEHEAD>>1B"));
  // A zip's size is not known beforehand, so the size field is checked against the body's actual
  // length.
  EXPECT_EQ(header.mid(12, 10).toLongLong(), document.size() - 63);
  EXPECT_EQ(header.mid(22), QByteArray("          GAONSANGSAFNZIP 001HELP005   \r\n"));
  // The body is the backup archive: the database, whole.
  writeBytes(home_.program() + QStringLiteral("got.zip"), document.mid(63));
  QTemporaryDir out;
  ASSERT_TRUE(ziparchive::extractAll(home_.program() + QStringLiteral("got.zip"), out.path()));
  EXPECT_EQ(contentOf(out.path() + QStringLiteral("/FbTarn.db")), before);
  EXPECT_TRUE(module_.connection().isOpen());
  // The archive made for the document is not left behind in the send folder.
  EXPECT_EQ(QDir(folders_.send).entryList({QStringLiteral("FN*.zip")}, QDir::Files), QStringList{});

  // A failed send says nothing more (the library has said why).
  messages_.clear();
  // Any failing result from send makes sendDatabase return false.
  api_.result = -2012;
  messages_.answerYes().enter(QStringLiteral("1234"));
  EXPECT_FALSE(transfer().sendDatabase());
  EXPECT_TRUE(messages_.texts(QStringLiteral("information")).isEmpty());
}

}  // namespace

namespace {

// The first start after an upgrade backs the data up below AUTODB_BACKUP without asking, then
// with the ordinary backup.
TEST_F(SupportTest, TheFirstStartAfterAnUpgradeBacksTheDataUp) {
  enterPayroll(1, 5);
  const QStringList before = content();
  MaintenanceDesk desk(context_, data_);
  // MaintenanceDesk serves as both the upgrade and the backup service of the window logic.
  MainWindowLogic logic(context_, data_, desk, desk, {QStringLiteral("FbTarn"), QStringLiteral("upgrade")});
  const QString chosen = home_.program() + QStringLiteral("usb/");
  QDir().mkpath(chosen);
  choosers_.choose(chosen);
  logic.postUpgradeBackup([this](bool on) { window_ << on; });
  // Both paths come from the fixed clock, 2004-12-23 15:30:12: the folder as yyyyMMddhhmmss, the
  // archive as FN plus yyMMddhhmm. Only the ordinary backup reports kBackupDone; the automatic one
  // adds no message.
  const QString automatic = home_.program() + QStringLiteral("AUTODB_BACKUP/20041223153012/FN0412231530.zip");
  ASSERT_TRUE(QFileInfo::exists(automatic)) << messages_.log().join(u'\n').toStdString();
  ASSERT_TRUE(QFileInfo::exists(chosen + QStringLiteral("FN0412231530.zip")));
  EXPECT_EQ(messages_.texts(QStringLiteral("information")), QStringList{MaintenanceActions::kBackupDone});
  QTemporaryDir out;
  ASSERT_TRUE(ziparchive::extractAll(automatic, out.path()));
  EXPECT_EQ(contentOf(out.path() + QStringLiteral("/FbTarn.db")), before);
  EXPECT_TRUE(module_.connection().isOpen());
  EXPECT_EQ(window_, (QList<bool>{false, true}));
}

}  // namespace

namespace {

// The menu entries reach the actions through the main window, and a restore's data show in the
// window's code lists at once.
TEST_F(SupportTest, TheMainWindowsMenuRestoresAndRebuildsItsCodeLists) {
  registry_.setInteger(app::kCommKey, QStringLiteral("COM-TYPE"), 1);  // no upgrade check here
  // The institution is backed up and then deleted, so only the restore can bring it back into the
  // code lists.
  ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO UserCode (Name, TOID210) VALUES ('가온상사', '9000000009')")));
  const QString folder = home_.program() + QStringLiteral("bk/");
  QDir().mkpath(folder);
  ASSERT_TRUE(Backup(context()).run(folder));
  ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM UserCode")));

  DataModuleLink link(module_, folders_.data, messages_, log_);
  // The desk runs its actions through the link, which wraps the real data module, so a restore
  // reopens the same module the window reads its lists from.
  MaintenanceDesk desk(context_, link);
  TfmMain::Services services;
  services.data = &link;
  services.upgrade = &desk;
  services.backup = &desk;
  services.arguments = {QStringLiteral("FbTarn")};
  TfmMain window(context_, services);
  // Attaching the desk to the window's catalog and the window is what lets the menu commands reach
  // the maintenance actions.
  desk.attach(window.catalog(), &window);
  window.firstShow();
  EXPECT_TRUE(window.codeLists().institutions().isEmpty());

  messages_.clear();
  choosers_.choose(folder + QStringLiteral("FN0412231530.zip"));
  MenuItem restore;
  restore.command = Command::Restore;
  // The restore runs through the menu with the chosen archive. Afterwards the code lists show the
  // restored institution without a restart, and the window is enabled again.
  window.run(restore);
  EXPECT_EQ(messages_.texts(QStringLiteral("information")), QStringList{MaintenanceActions::kRestoreDone})
      << messages_.log().join(u'\n').toStdString();
  EXPECT_EQ(window.codeLists().institutions(), QStringList{"9000000009"});
  EXPECT_TRUE(window.isEnabled());
}

}  // namespace
