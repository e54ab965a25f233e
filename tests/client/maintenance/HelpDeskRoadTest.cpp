// The support transfers and the upgrade check against vanserver on a free loopback port: the
// documents arrive in the help desk's mailbox through libTessel32.so, and libTiber.so answers
// every result it can reach from the server's version document.
#include <QProcess>

#include "client/app/AppContext.h"
#include "client/app/AppNames.h"
#include "client/app/FirmSettings.h"
#include "client/app/LibraryFolders.h"
#include "client/app/UpgradeSettings.h"
#include "client/app/utilities/TesselApi.h"
#include "client/maintenance/SupportTransfer.h"
#include "client/maintenance/UpgradeService.h"
#include "common/Cp949.h"
#include "common/ScrambleKey.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "platform/upgrade/VersionDocument.h"
#include "platform/ziparchive/ZipArchive.h"
#include "tests/client/maintenance/MaintenanceFixture.h"
#include "tests/library/protocol/VanServerProcess.h"

using namespace maintenance;

namespace {

class HelpDeskRoad : public MaintenanceTest {
 protected:
  HelpDeskRoad() : registry_(home_.registryPath()), firm_(folders_.settingsFile) {}
  void SetUp() override {
    MaintenanceTest::SetUp();
    ASSERT_TRUE(van_.start()) << van_.errors().toStdString();
    initialiseAtLoad(registry_, folders_.program);
    const QString user = app::kUserInfoKey, comm = app::kCommKey;
    registry_.setString(user, QStringLiteral("LOGINID"), QStringLiteral("DEMO001"));
    registry_.setString(user, QStringLiteral("PASSWORD"), scramble::bytesAsRegistryText(scramble::libraryScramble("demo1234")));
    registry_.setInteger(user, QStringLiteral("MESSAGECHECK"), 1);
    registry_.setInteger(user, QStringLiteral("DELETECHECK"), 1);
    registry_.setInteger(comm, QStringLiteral("COM-TYPE"), 0);
    registry_.setInteger(comm, QStringLiteral("HOST-NAME"), 0);
    registry_.setString(comm, QStringLiteral("HOST-IP0"), QStringLiteral("127.0.0.1"));
    registry_.setString(comm, QStringLiteral("HOST-PORT0"), QString::number(van_.port()));
    registry_.setString(comm, QStringLiteral("HOST-TIMEOUT0"), QStringLiteral("20"));
    prepareLibraryFolders(registry_, firm_, folders_);
  }
  // The help desk's documents: "sender name size" from each .inf, and the documents' bytes.
  QStringList helpDeskMail(QList<QByteArray>* documents = nullptr) const {
    const QDir box(server_.path() + QStringLiteral("/mail/HELP005"));
    QStringList out;
    for (const QString& inf : box.entryList({QStringLiteral("*.inf")}, QDir::Files, QDir::Name)) {
      out << QString::fromLatin1(fileBytes(box.absoluteFilePath(inf))).simplified();
      if (documents) *documents << fileBytes(box.absoluteFilePath(inf.chopped(4) + QStringLiteral(".doc")));
    }
    return out;
  }
  void writeVersion(const QByteArray& text) {
    writeBytes(server_.path() + QStringLiteral("/version/QK.txt"), text);
  }

  QTemporaryDir server_;
  VanServerProcess van_{binFolder() + QStringLiteral("/vanserver"), server_.path()};
  Registry registry_;
  FirmSettings firm_;
  SystemShell shell_;
  AppContext context_{folders_, registry_, firm_, log_, messages_, choosers_, clock_, shell_};
  LinkedTesselApi library_;
};

TEST_F(HelpDeskRoad, SupportDocumentsArriveInTheHelpDesksMailbox) {
  enterPayroll(2, 20);
  const QByteArray body = cp949::encode(QStringLiteral("오류 화면 설명\r\n")).value() + QByteArray(5000, 'z');
  writeBytes(home_.program() + QStringLiteral("note.txt"), body);
  SupportTransfer transfer({context_, data_, library_, blankArchive(), {}});
  messages_.answerYes().enter(QString());
  choosers_.choose(home_.program() + QStringLiteral("note.txt"));
  ASSERT_TRUE(transfer.sendFile()) << messages_.log().join(u'\n').toStdString();
  messages_.answerYes().enter(QString());
  ASSERT_TRUE(transfer.sendDatabase()) << messages_.log().join(u'\n').toStdString();

  QList<QByteArray> documents;
  const QStringList mail = helpDeskMail(&documents);
  ASSERT_EQ(mail.size(), 2) << mail.join(u'\n').toStdString();
  EXPECT_TRUE(mail[0].contains(QStringLiteral("DEMO001")) && mail[0].contains(QStringLiteral("FNTXT"))) << mail[0].toStdString();
  EXPECT_TRUE(mail[1].contains(QStringLiteral("FNZIP"))) << mail[1].toStdString();
  // The help desk gets the picked file's bytes unchanged, and the database whole.
  const qsizetype cut = documents[0].indexOf("\r\n") + 2;
  EXPECT_EQ(documents[0].mid(cut), body);
  const QByteArray zip = documents[1].mid(documents[1].indexOf("\r\n") + 2);
  writeBytes(home_.program() + QStringLiteral("got.zip"), zip);
  QTemporaryDir out;
  ASSERT_TRUE(ziparchive::extractAll(home_.program() + QStringLiteral("got.zip"), out.path()));
  EXPECT_EQ(contentOf(out.path() + QStringLiteral("/FbTarn.db")), content());
}

TEST_F(HelpDeskRoad, TheUpgradeCheckReadsTheServersVersionDocument) {
  LinkedUpgradeLibrary tiber;
  const QString key = app::kUpgradeKey;
  recordInstalledVersions(registry_, folders_.program, QStringLiteral("4.0.0.4"), QStringLiteral("4.0.0.4"));
  auto check = [&](const QString& login, bool now = true) { return tiber.startUpgrade(QStringLiteral("QK"), login, now); };

  writeVersion("VERSION=4.0.0.4\r\nPACKAGE=fbtarn_4.0.0.4_amd64.deb\r\nFILES=1\r\nFILE=fbtarn_4.0.0.4_amd64.deb\r\n");
  EXPECT_EQ(check(QStringLiteral("DEMO001")), 2);
  EXPECT_FALSE(QFileInfo::exists(folders_.program + QStringLiteral("Upgrade.inf")));
  // The question goes in clear: it names nobody, so the answer cannot tell who is a user.
  EXPECT_EQ(check(QStringLiteral("NOBODY")), 2);

  writeVersion("# newer\r\nVERSION=4.0.1.0\r\nPACKAGE=fbtarn_4.0.1.0_amd64.deb\r\nFILES=1\r\nFILE=fbtarn_4.0.1.0_amd64.deb\r\n");
  EXPECT_EQ(check(QStringLiteral("DEMO001")), 1);
  const std::optional<upgrade::UpdateInfo> info = upgrade::readUpdateInfo(folders_.program, QStringLiteral("QK"));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->version + u' ' + info->package + u' ' + info->installed, QStringLiteral("4.0.1.0 fbtarn_4.0.1.0_amd64.deb 4.0.0.4"));
  // The client says which version waits and ends; started again the same day, it runs (the
  // package is installed by hand), unless the user asks for the upgrade at once.
  ScriptedMessages told;
  EXPECT_TRUE(UpgradeService(told, tiber, folders_.program).check(QStringLiteral("DEMO001"), true));
  EXPECT_EQ(told.texts(QStringLiteral("information")).size(), 1);
  EXPECT_EQ(check(QStringLiteral("DEMO001"), false), 2);
  EXPECT_EQ(check(QStringLiteral("DEMO001"), true), 1);

  writeVersion("VERSION=4.0.1.0\r\nPACKAGE=fbtarn_4.0.1.0_amd64.deb\r\nFILES=2\r\nFILE=fbtarn_4.0.1.0_amd64.deb\r\n");
  EXPECT_EQ(check(QStringLiteral("DEMO001")), 17);
  writeVersion("VERSION=four\r\n");
  EXPECT_EQ(check(QStringLiteral("DEMO001")), 11);
  QFile::remove(server_.path() + QStringLiteral("/version/QK.txt"));
  EXPECT_EQ(check(QStringLiteral("DEMO001")), 2);

  // The update information file cannot be written into a program folder that is not there.
  writeVersion("VERSION=4.0.1.0\r\nPACKAGE=fbtarn_4.0.1.0_amd64.deb\r\nFILES=1\r\nFILE=fbtarn_4.0.1.0_amd64.deb\r\n");
  registry_.setString(key + QStringLiteral("\\Setup.exe"), QStringLiteral("Dir"), home_.program() + QStringLiteral("gone/"));
  EXPECT_EQ(check(QStringLiteral("DEMO001")), 16);

  // The cycle: a weekly check already made today is not made again; "now" is.
  registry_.setString(key, QStringLiteral("Interval1"), QStringLiteral("WEEK"));
  registry_.setString(key, QStringLiteral("Interval2"), QStringLiteral("2"));
  van_.stop();
  EXPECT_EQ(check(QStringLiteral("DEMO001"), false), 2);
  EXPECT_EQ(check(QStringLiteral("DEMO001"), true), 12);
}

}  // namespace
