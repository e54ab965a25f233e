/*
 * Tests how the client reads and writes its settings. That covers the registry keys shared with
 * the communication library, the folders derived from them, the supplied modem scripts, password
 * scrambling in Firm.ini and in the registry, the upgrade cycle, and the pages behind the settings
 * dialog. Each test runs in a temporary home with its own registry file, so first-run defaults can
 * be checked from an empty state. Dialog tests drive EnvironmentSettings directly and compare the
 * scripted message log to see which checks ran and in what order.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "client/app/AppNames.h"
#include "client/app/EdiConfig.h"
#include "client/app/EnvironmentSettings.h"
#include "client/app/FirmSettings.h"
#include "client/app/LibraryFolders.h"
#include "client/app/UpgradeSettings.h"
#include "common/ScrambleKey.h"
#include "platform/registry/Registry.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempHome.h"

// Before anything runs, readConnectionType gives -1 for a missing COM-TYPE. initialiseAtLoad fills
// both keys with eight and fifteen default values and creates Send, Recv and Result. It returns
// folders ending in a separator, while the registry holds Send without one.
TEST(LibrarySettings, FirstRunCreatesBothKeysWithDefaultsAndTheFolders) {
  TempHome home;
  Registry registry(home.registryPath());
  EXPECT_EQ(readConnectionType(registry), -1);
  const Folders folders = initialiseAtLoad(registry, home.program());

  EXPECT_TRUE(registry.keyExists(app::kCommKey));
  EXPECT_TRUE(registry.keyExists(app::kUserInfoKey));
  EXPECT_EQ(registry.valueNames(app::kCommKey).size(), 8);
  EXPECT_EQ(registry.valueNames(app::kUserInfoKey).size(), 15);
  EXPECT_EQ(*registry.readString(app::kCommKey, QStringLiteral("CONNECT2")), QStringLiteral("DNS망"));
  EXPECT_EQ(*registry.readString(app::kUserInfoKey, QStringLiteral("SENDDIR")), home.program() + QStringLiteral("Send"));
  EXPECT_EQ(*registry.readInteger(app::kUserInfoKey, QStringLiteral("DELETECHECK")), 1);
  EXPECT_EQ(*registry.readInteger(app::kUserInfoKey, QStringLiteral("HEADERCHECK")), 0);
  for (const char* sub : {"Send", "Recv", "Result"}) EXPECT_TRUE(QFileInfo(home.program() + QString::fromLatin1(sub)).isDir()) << sub;
  EXPECT_EQ(folders.send, home.program() + QStringLiteral("Send/"));
  EXPECT_EQ(folders.data, home.program() + QStringLiteral("Data/"));
  EXPECT_TRUE(folders.accountCheck);
  EXPECT_EQ(readConnectionType(registry), -1);  // the client never writes COM-TYPE
}

TEST(LibrarySettings, TheSuppliedModemScriptsGoIntoTheScriptFolderWithoutReplacingTheUsers) {
  TempHome home;
  const QString supplied = home.path(QStringLiteral("supplied"));
  QDir().mkpath(supplied);
  QDir().mkpath(home.program() + QStringLiteral("Script"));
  for (const char* name : {"SEND_K7X.SCR", "RECV_K7X.SCR", "edippp1.pbk", "readme.txt"}) {
    QFile f(supplied + u'/' + QString::fromLatin1(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("supplied");
  }
  QFile own(home.program() + QStringLiteral("Script/SEND_K7X.SCR"));
  ASSERT_TRUE(own.open(QIODevice::WriteOnly));
  own.write("the user's own");
  own.close();
  EXPECT_EQ(installScripts(home.program(), supplied), 2);
  EXPECT_EQ(QDir(home.program() + QStringLiteral("Script")).entryList(QDir::Files),
            (QStringList{"edippp1.pbk", "RECV_K7X.SCR", "SEND_K7X.SCR"}));
  ASSERT_TRUE(own.open(QIODevice::ReadOnly));
  EXPECT_EQ(own.readAll(), QByteArray("the user's own"));
  EXPECT_EQ(installScripts(home.program(), supplied), 0);
}

// Folder values are trimmed and end in a single slash, so a value of two blanks, the program path,
// R, a backslash and a blank becomes the program path with R/. Send/Old, Recv/Old and Result are
// created.
TEST(LibrarySettings, FolderSettingsWithOrWithoutTheSeparatorAndLibraryNames) {
  TempHome home;
  Registry registry(home.registryPath());
  // The library writes its own value names in upper case; the client finds them all the same.
  registry.setString(app::kUserInfoKey, QStringLiteral("SENDDIR"), home.program() + QStringLiteral("Out"));
  registry.setString(app::kUserInfoKey, QStringLiteral("RECVDIR"), home.program() + QStringLiteral("In/"));
  registry.setString(app::kUserInfoKey, QStringLiteral("RESULTDIR"), QStringLiteral("  ") + home.program() + QStringLiteral("R\\ "));
  registry.setString(app::kUserInfoKey, QStringLiteral("LOGINID"), QStringLiteral("DEMO01"));
  registry.setInteger(app::kCommKey, QStringLiteral("COM-TYPE"), 0);
  initialiseAtLoad(registry, home.program());

  FirmSettings firm(home.path(QStringLiteral("Firm.ini")));
  Folders folders = Folders::initial(home.program());
  ASSERT_TRUE(prepareLibraryFolders(registry, firm, folders));
  EXPECT_EQ(folders.send, home.program() + QStringLiteral("Out/"));
  EXPECT_EQ(folders.recv, home.program() + QStringLiteral("In/"));
  EXPECT_EQ(folders.result, home.program() + QStringLiteral("R/"));
  EXPECT_EQ(folders.loginId, QStringLiteral("DEMO01"));
  EXPECT_EQ(readLoginId(registry), QStringLiteral("DEMO01"));
  EXPECT_EQ(readConnectionType(registry), 0);
  for (const char* sub : {"Send/Old", "Recv/Old", "Result"}) EXPECT_TRUE(QFileInfo(home.program() + QString::fromLatin1(sub)).isDir()) << sub;
  // Written back under the names the library already used, not beside them.
  EXPECT_TRUE(registry.valueNames(app::kUserInfoKey).contains(QStringLiteral("SENDDIR")));
  EXPECT_FALSE(registry.valueNames(app::kUserInfoKey).contains(QStringLiteral("SendDir")));
}

// Without the registry keys both calls return false and leave the folder values as they were.
TEST(LibrarySettings, AMissingKeyLeavesTheFolderValuesAlone) {
  TempHome home;
  Registry registry(home.registryPath());
  FirmSettings firm(home.path(QStringLiteral("Firm.ini")));
  Folders folders = Folders::initial(home.program());
  folders.send = QStringLiteral("/keep/");
  EXPECT_FALSE(refreshFolderValues(registry, firm, folders));
  EXPECT_FALSE(prepareLibraryFolders(registry, firm, folders));
  EXPECT_EQ(folders.send, QStringLiteral("/keep/"));
}

// The software password is the bitwise complement of each byte, so scrambling twice gives back the
// input. Firm.ini gets a [General] section with CRLF line ends.
TEST(Scrambling, SoftwarePasswordIsTheComplementAndLibraryPasswordUsesTheKeyTable) {
  EXPECT_EQ(FirmSettings::scramblePassword("abc"), QByteArray("\x9E\x9D\x9C"));
  EXPECT_EQ(FirmSettings::scramblePassword("\x9E\x9D\x9C"), QByteArray("abc"));

  TempHome home;
  FirmSettings firm(home.path(QStringLiteral("Firm.ini")));
  ASSERT_TRUE(firm.setSoftwarePassword(QStringLiteral("abc")));
  EXPECT_EQ(home.read(QStringLiteral("Firm.ini")), QByteArray("[General]\r\nPassword=\x9E\x9D\x9C\r\n"));
  EXPECT_EQ(firm.softwarePassword(), QStringLiteral("abc"));

  // The library adds key byte i to character i; the client subtracts the same key.
  const QByteArray stored = scramble::libraryScramble("secret");
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(static_cast<unsigned char>(stored[i]), (static_cast<unsigned char>("secret"[i]) + scramble::kKeyTable[i]) & 0xFF);
  EXPECT_EQ(scramble::libraryUnscramble(stored), QByteArray("secret"));
  EXPECT_EQ(scramble::libraryUnscramble(stored + QByteArray(1, static_cast<char>(scramble::keyByte(7))) + "zz"), QByteArray("secret"));
}

// An empty registry gives empty cycle fields. Writing a cycle sets UpdateDt to 20000101 whatever
// it held. Installed versions go under a subkey named after the library file.
TEST(UpgradeSettings, SavingTheCycleResetsTheUpgradeDate) {
  TempHome home;
  Registry registry(home.registryPath());
  EXPECT_EQ(readUpgradeCycle(registry).interval1, QString());
  registry.setString(app::kUpgradeKey, QStringLiteral("UpdateDt"), QStringLiteral("20081105"));
  ASSERT_TRUE(writeUpgradeCycle(registry, QStringLiteral("WEEK"), QStringLiteral("2")));
  const UpgradeCycle cycle = readUpgradeCycle(registry);
  EXPECT_EQ(cycle.interval1, QStringLiteral("WEEK"));
  EXPECT_EQ(cycle.interval2, QStringLiteral("2"));
  EXPECT_EQ(cycle.updateDt, QStringLiteral("20000101"));
  ASSERT_TRUE(recordInstalledVersions(registry, home.program(), QStringLiteral("4.0.0.4"), QStringLiteral("2.1.1.4")));
  EXPECT_EQ(*registry.readString(app::kUpgradeKey + QStringLiteral("\\Tessel32.dll"), QStringLiteral("Ver")),
            QStringLiteral("2.1.1.4"));
}

// Each test gets a fresh home, firm file and folders; members are built in declaration order, so
// home exists before firm takes a path inside it.
class SettingsDialog : public ::testing::Test {
 protected:
  TempHome home;
  FirmSettings firm{home.path(QStringLiteral("Firm.ini"))};
  Folders folders = Folders::initial(home.program());
  ScriptedMessages messages;
};

// Only files whose names start with Main_, without case, are offered as pictures. The stored name
// is matched without case too, so Main_Space.bmp selects main_space.BMP. The Screen and Other
// pages save without any message and leave the password alone, and the account check reaches
// folders at once.
TEST_F(SettingsDialog, OtherPagesSaveWithoutAskingThePassword) {
  ASSERT_TRUE(firm.setSoftwarePassword(QStringLiteral("1234")));
  home.write(QStringLiteral("Bmps/Main_Sea.bmp"), "BM");
  home.write(QStringLiteral("Bmps/main_space.BMP"), "BM");
  home.write(QStringLiteral("Bmps/Other.bmp"), "BM");
  EnvironmentSettings screen(EnvironmentSettings::Page::Screen, firm, folders, messages);
  ASSERT_EQ(screen.pictures().size(), 2);
  EXPECT_EQ(screen.pictures().at(screen.selectedPicture()), QStringLiteral("main_space.BMP"));  // stored "Main_Space.bmp"
  screen.selectPicture(0);
  screen.setTextColor(0x0000FF);
  EXPECT_TRUE(screen.accept());
  EXPECT_EQ(firm.pictureName(), QStringLiteral("Main_Sea.bmp"));
  EXPECT_EQ(firm.noticeTextColor(), 0x0000FF);

  EnvironmentSettings other(EnvironmentSettings::Page::Other, firm, folders, messages);
  other.setAccountCheck(false);
  folders.accountCheck = true;
  EXPECT_TRUE(other.accept());
  EXPECT_FALSE(firm.accountCheck());
  EXPECT_FALSE(folders.accountCheck);  // at once, not at the next start
  EXPECT_TRUE(messages.log().isEmpty());
  EXPECT_EQ(firm.softwarePassword(), QStringLiteral("1234"));
}

// Checks run in order: the current password first, then new against confirm. Empty new entries ask
// whether to go on without a password; No keeps the old one and Yes clears it. Each refused step
// leaves its own message in the log.
TEST_F(SettingsDialog, PasswordPageChecksInOrder) {
  ASSERT_TRUE(firm.setSoftwarePassword(QStringLiteral("old")));
  EnvironmentSettings page(EnvironmentSettings::Page::Password, firm, folders, messages);

  page.setCurrentPassword(QStringLiteral("wrong"));
  EXPECT_FALSE(page.accept());
  EXPECT_EQ(page.focus(), EnvironmentSettings::Field::CurrentPassword);

  page.setCurrentPassword(QStringLiteral("old"));
  page.setNewPassword(QStringLiteral("a"));
  page.setConfirmPassword(QStringLiteral("b"));
  EXPECT_FALSE(page.accept());

  page.setNewPassword(QString());
  page.setConfirmPassword(QString());
  messages.answerNo();
  EXPECT_FALSE(page.accept());
  EXPECT_EQ(firm.softwarePassword(), QStringLiteral("old"));

  messages.answerYes();
  EXPECT_TRUE(page.accept());
  EXPECT_EQ(firm.softwarePassword(), QString());
  EXPECT_EQ(messages.log(), (QStringList{
                                QStringLiteral("information: \"기존비밀번호\"가 틀리게 입력되었습니다."),
                                QStringLiteral("information: \"새 비밀번호\"와 \"확인 비밀번호\"가 틀리게 입력되었습니다."),
                                QStringLiteral("confirm(No): 비밀번호를 등록하지 않으시겠습니까?"),
                                QStringLiteral("confirm(No): 비밀번호를 등록하지 않으시겠습니까?"),
                            }));
}
