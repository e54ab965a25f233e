// Backup and restore: data entered, backed up, changed and restored, compared row by row; sets
// cut into volumes over a folder that plays a small removable drive; the name rules; and damaged
// or incomplete sets, which must leave the data exactly as they were.
#include <QTemporaryDir>

#include "client/maintenance/Backup.h"
#include "client/maintenance/BackupNames.h"
#include "client/maintenance/MaintenanceActions.h"
#include "client/maintenance/Restore.h"
#include "platform/ziparchive/ZipArchive.h"
#include "tests/client/maintenance/MaintenanceFixture.h"

using namespace maintenance;

namespace {

// The user at the drive: every question is seen by `react` (which changes the medium) before the
// scripted answer is taken.
class MediumUser final : public Messages {
 public:
  // Wraps a ScriptedMessages and forwards every call to it unchanged; only question() adds
  // behaviour, and it runs `react` only when the scripted answer is Ok. A Cancel therefore leaves
  // the medium untouched, which lets a test script "insert a medium, then give up".
  MediumUser(ScriptedMessages& inner, std::function<void(const QString&)> react) : inner_(inner), react_(std::move(react)) {}
  void information(const QString& t) override { inner_.information(t); }
  void error(const QString& t) override { inner_.error(t); }
  bool confirm(const QString& t, bool y) override { return inner_.confirm(t, y); }
  MsgButton question(const QString& t, MsgButtons b, MsgButton d) override {
    const MsgButton answer = inner_.question(t, b, d);
    if (answer == MsgButton::Ok) react_(t);
    return answer;
  }
  MsgButton box(const QString& t, const QString& c, MsgIcon i, MsgButtons b, MsgButton d) override { return inner_.box(t, c, i, b, d); }
  void showWait(const QString& t) override { inner_.showWait(t); }
  void showProgress(const QString& t, int l, int h, bool c) override { inner_.showProgress(t, l, h, c); }
  void stepProgress() override { inner_.stepProgress(); }
  void closeWait() override { inner_.closeWait(); }
  std::optional<QString> inputText(const QString& c, const QString& l, const QString& v) override { return inner_.inputText(c, l, v); }
  std::optional<QString> inputSecret(const QString& c, const QString& l, const QString& p) override { return inner_.inputSecret(c, l, p); }

 private:
  ScriptedMessages& inner_;
  std::function<void(const QString&)> react_;
};

// The question Backup asks when the current medium is full. The three-media test takes the medium
// out each time this is answered with Ok.
const QString kNoRoom = QStringLiteral("디스켓의 여유 공간이 부족합니다.\r\r다른 디스켓을 넣어 주십시오.");
// The question Restore asks for the next volume. The reader in the three-media test swaps media on
// this text only.
const QString kNext = QStringLiteral("다음 디스켓을 넣으십시오.");

class BackupRestore : public MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    // Runs before every test, so each one starts from the same entered payroll. `before_` is the
    // row-by-row picture that a successful restore must reproduce.
    enterPayroll(3, 40);
    before_ = content();
  }
  QString backups() const { return home_.program() + QStringLiteral("backups/"); }
  // A hard-disk set of the current data.
  QString backupOnDisk() {
    QDir().mkpath(backups());
    Backup b(context());
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value. If nothing was written, value(0) yields an empty path, and later file
    // checks then fail.
    EXPECT_TRUE(b.run(backups()));
    return b.written().value(0);
  }
  void changeData() {
    // Deletes one group of rows and enters new ones. The ASSERT_NE proves the data really differ,
    // so a later equality with `before_` can only come from the restore.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM Tong2 WHERE TongID = 2")));
    enterPayroll(1, 7, 10);
    ASSERT_NE(content(), before_);
  }
  // The data module closes its connection first, as the menu action does.
  bool restore(const MaintenanceContext& c, const QString& file) {
    module_.closeConnection();
    return Restore(c).run(file);
  }
  // Lists zip files left directly in the program folder. Every test expects none once a backup or
  // restore has ended.
  QStringList programZips() const { return QDir(home_.program()).entryList({QStringLiteral("*.zip")}, QDir::Files); }

  QStringList before_;
};

TEST_F(BackupRestore, DataComeBackRowByRowThroughTheMenu) {
  std::vector<bool> window;
  // The callback records each switch of the main window. Backup and restore each turn it off and
  // then back on.
  MaintenanceActions actions(context(), data_, [&](bool on) { window.push_back(on); });
  QDir().mkpath(backups());
  choosers_.choose(backups());
  ASSERT_TRUE(actions.backup());
  // The name comes from the fixture's clock: a ten-digit stamp after the "FN" prefix.
  const QString set = backups() + QStringLiteral("FN0412231530.zip");
  ASSERT_TRUE(QFileInfo::exists(set));
  // A set holds exactly one entry, the database file.
  EXPECT_EQ(ziparchive::entries(set).files, QStringList{QStringLiteral("FbTarn.db")});
  EXPECT_EQ(choosers_.log(), QStringList{QStringLiteral("folder: 자료를 저장할 폴더 선택")});

  changeData();
  const QStringList changed = content();
  messages_.clear();
  choosers_.choose(set);
  ASSERT_TRUE(actions.restore()) << messages_.log().join(u'\n').toStdString();
  EXPECT_EQ(content(), before_);
  EXPECT_EQ(messages_.texts(QStringLiteral("information")), QStringList{MaintenanceActions::kRestoreDone});
  EXPECT_EQ(messages_.texts(QStringLiteral("wait")),
            (QStringList{"압축을 해제하고 있습니다", "기존 자료를 삭제하고 있습니다", "자료 재정리를 준비중입니다.",
                         "초기 자료를 생성중입니다.", "자료 재정리를 마무리중입니다.", "자료를 열고 있습니다."}));
  // The window was off while the data were closed, and the tables are open again.
  EXPECT_EQ(window, (std::vector<bool>{false, true, false, true}));
  EXPECT_TRUE(module_.connection().isOpen());
  EXPECT_EQ(rows(db(), QStringLiteral("SELECT COUNT(*) FROM Tong2")), QStringList{"120"});
  // The data it replaced are kept until the next restore; nothing else is left behind.
  EXPECT_EQ(contentOf(Restore::previousDatabase(folders_.data)), changed);
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
  EXPECT_TRUE(programZips().isEmpty());
}

TEST_F(BackupRestore, TheBackupHoldsOneCommittedStateWhileAnotherProgramWrites) {
  db::Connection writer(QStringLiteral("writer"));
  // A second connection opens a transaction and deletes every row without committing, while the
  // backup runs.
  ASSERT_TRUE(writer.open(database()));
  db::Transaction tx(writer);
  ASSERT_TRUE(tx.active());
  ASSERT_TRUE(writer.exec(QStringLiteral("DELETE FROM Tong2")));
  const QString set = backupOnDisk();
  // The rollback happens only after the backup, so the set must hold the committed rows, not the
  // writer's uncommitted deletion.
  tx.rollback();
  QTemporaryDir out;
  ASSERT_TRUE(ziparchive::extractAll(set, out.path()));
  EXPECT_EQ(contentOf(out.path() + QStringLiteral("/FbTarn.db")), before_);
}

TEST_F(BackupRestore, ASetSpreadOverThreeMediaComesBackFromThem) {
  const qint64 size = QFileInfo(backupOnDisk()).size();
  const QString drive = home_.program() + QStringLiteral("media/usb/");
  QDir().mkpath(drive);
  // Each medium holds size/2 − 100 bytes. With a set of 10 000 bytes that is 4 900 per medium, so
  // two media hold 9 800 and a third is needed. The result is the volumes .001, .002 and .end.
  FakeRemovable usb(drive, size / 2 - 100);
  int medium = 1;
  MediumUser user(messages_, [&](const QString& text) {
    if (text == kNoRoom) usb.takeOut(medium++);
  });
  MaintenanceContext c = context(&usb);
  // Rebuilds the context so that questions go through `user` and files go to `usb`, copying the
  // other members from `c`.
  MaintenanceContext mc{c.folders, user, c.choosers, c.clock, usb, c.log, true, c.blankDatabase};
  // Two Ok answers, one for each "no room" question. Each answer takes out the full medium and
  // advances `medium`.
  messages_.answer(MsgButton::Ok).answer(MsgButton::Ok);
  Backup backup(mc);
  ASSERT_TRUE(backup.run(drive));
  EXPECT_EQ(messages_.texts(QStringLiteral("question")), (QStringList{kNoRoom, kNoRoom}));
  // Takes out the last medium so that its files are recorded under medium 3 and can be listed with
  // filesOn(3).
  usb.takeOut(3);
  EXPECT_EQ(usb.filesOn(1), QStringList{"FN0412231530.001"});
  EXPECT_EQ(usb.filesOn(2), QStringList{"FN0412231530.002"});
  EXPECT_EQ(usb.filesOn(3), QStringList{"FN0412231530.end"});

  changeData();
  messages_.clear();
  // The restore starts with the first medium inserted and the counter reset. The reader takes out
  // the current medium and puts in the next whenever it is asked.
  usb.putIn(1);
  medium = 1;
  MediumUser reader(messages_, [&](const QString& text) {
    if (text != kNext) return;
    usb.takeOut(medium++);
    usb.putIn(medium);
  });
  MaintenanceContext rc{c.folders, reader, c.choosers, c.clock, usb, c.log, true, c.blankDatabase};
  messages_.answer(MsgButton::Ok).answer(MsgButton::Ok);
  ASSERT_TRUE(restore(rc, drive + QStringLiteral("FN0412231530.001"))) << messages_.log().join(u'\n').toStdString();
  // Each next medium is asked for once the current one is out; the one holding ".end" ends it.
  EXPECT_EQ(messages_.texts(QStringLiteral("question")), (QStringList{kNext, kNext}));
  // Restore is run directly, not through MaintenanceActions, so the module is opened here before
  // content() reads the data.
  ASSERT_TRUE(module_.openAndUpgrade(folders_.data));
  EXPECT_EQ(content(), before_);
  EXPECT_TRUE(programZips().isEmpty());
}

TEST_F(BackupRestore, NoSetIsWrittenInsideTheDataFolder) {
  // Its folders are emptied by the next reorganisation.
  QDir().mkpath(folders_.data + QStringLiteral("Temp"));
  // Both the data folder itself and a folder inside it are refused, with the same error and no
  // file written.
  for (const QString& inside : {folders_.data, folders_.data + QStringLiteral("Temp/")}) {
    messages_.clear();
    EXPECT_FALSE(Backup(context()).run(inside));
    EXPECT_EQ(messages_.texts(QStringLiteral("error")), QStringList{"자료 폴더 안에는 백업할 수 없습니다.\r\r다른 폴더를 선택하여 주십시오."});
    EXPECT_TRUE(QDir(inside).entryList({QStringLiteral("FN*")}, QDir::Files).isEmpty());
  }
}

TEST_F(BackupRestore, ASetThatFitsOneMediumIsItsZip) {
  const QString drive = home_.program() + QStringLiteral("media/usb/");
  QDir().mkpath(drive);
  // A 1 GiB medium holds the whole set, so it is written as a single zip and no question is asked.
  FakeRemovable usb(drive, qint64(1) << 30);
  Backup backup(context(&usb));
  ASSERT_TRUE(backup.run(drive));
  EXPECT_EQ(QDir(drive).entryList(QDir::Files), QStringList{"FN0412231530.zip"});
  EXPECT_TRUE(messages_.texts(QStringLiteral("question")).isEmpty());
}

TEST_F(BackupRestore, MediaQuestionsAskForAMediumAndCancelKeepsWhatWasWritten) {
  const qint64 size = QFileInfo(backupOnDisk()).size();
  const QString drive = home_.program() + QStringLiteral("media/usb/");  // nothing mounted yet
  FakeRemovable usb(drive, size / 2);
  MediumUser user(messages_, [&](const QString& text) {
    // Creates the drive folder when the insert question is answered with Ok. This stands for a
    // medium being mounted.
    if (text == QStringLiteral("디스켓을 넣어 주십시오.")) QDir().mkpath(drive);
  });
  MaintenanceContext c = context(&usb);
  MaintenanceContext mc{c.folders, user, c.choosers, c.clock, usb, c.log, true, c.blankDatabase};
  // Ok to the insert question, then Cancel to the first "no room" question. With room for half a
  // set, only the first volume has been written when the run stops.
  messages_.answer(MsgButton::Ok).answer(MsgButton::Cancel);
  EXPECT_FALSE(Backup(mc).run(drive));
  EXPECT_EQ(messages_.texts(QStringLiteral("question")), (QStringList{"디스켓을 넣어 주십시오.", kNoRoom}));
  EXPECT_EQ(messages_.texts(QStringLiteral("information")), QStringList{Backup::kCancelled});
  EXPECT_EQ(QDir(drive).entryList(QDir::Files), QStringList{"FN0412231530.001"});
  EXPECT_EQ(content(), before_);
  EXPECT_TRUE(programZips().isEmpty());
}

TEST_F(BackupRestore, ChosenNamesFollowTheSetNames) {
  struct Case {
    const char* name;
    // The expected stamp for each name. An empty stamp means chosenSet refused the name.
    const char* stamp;  // empty: refused
  } cases[] = {{"FN0412231530.zip", "0412231530"}, {"fn0412231530.ZIP", "0412231530"}, {"FN0412231530.001", "0412231530"},
               {"FN041223.ZIP", "041223"},         {"FN0412231530.txt", ""},           {"XX0412231530.zip", ""},
               {"FN04122315.zip", ""},             {"FN0412231530.end", ""},           {"FN04122315301.zip", ""}};
  // Accepted: a ten- or six-digit stamp, in either letter case, ending in .zip or .001. Refused: a
  // wrong extension, a wrong prefix, 8 or 11 digits, and an .end volume chosen as the start.
  for (const Case& c : cases) {
    const std::optional<ChosenSet> set = chosenSet(QStringLiteral("/x/") + QString::fromLatin1(c.name));
    EXPECT_EQ(set ? set->stamp : QString(), QString::fromLatin1(c.stamp)) << c.name;
  }
  changeData();
  // A refused name reaches no error. The only message is the format information, and the data stay
  // unchanged.
  EXPECT_FALSE(restore(context(), backups() + QStringLiteral("FN0412231530.txt")));
  EXPECT_EQ(messages_.log(), QStringList{QStringLiteral("information: ") + Restore::kFormatMessage});
}

TEST_F(BackupRestore, ASetOfAnOlderVersionAndVolumesCopiedToADiskAreRead) {
  const QString set = backupOnDisk();
  changeData();
  // Six digits, as older versions named their sets.
  const QString old = backups() + QStringLiteral("FN041223.zip");
  // The same bytes under a six-digit name.
  QFile::copy(set, old);
  ASSERT_TRUE(restore(context(), old));
  EXPECT_EQ(content(), before_);

  changeData();
  const QByteArray bytes = fileBytes(set);
  // The last volume takes everything from 2·third to the end, so no byte is lost. With 10 bytes
  // the volumes hold 3, 3 and 4 bytes.
  const qsizetype third = bytes.size() / 3;
  writeBytes(backups() + QStringLiteral("FN0501021200.001"), bytes.left(third));
  writeBytes(backups() + QStringLiteral("FN0501021200.002"), bytes.mid(third, third));
  writeBytes(backups() + QStringLiteral("FN0501021200.end"), bytes.mid(2 * third));
  ASSERT_TRUE(restore(context(), backups() + QStringLiteral("FN0501021200.001"))) << messages_.log().join(u'\n').toStdString();
  EXPECT_EQ(content(), before_);
}

TEST_F(BackupRestore, DamagedOrIncompleteSetsLeaveTheDataAsTheyWere) {
  const QByteArray good = fileBytes(backupOnDisk());
  changeData();
  const QStringList changed = content();
  QTemporaryDir scratch;
  // Empties the scratch folder first, so each zip holds exactly the one named file. The zip is
  // written beside that folder, not inside the folder being packed.
  auto zipOf = [&](const QString& name, const QByteArray& bytes) {
    QDir(scratch.path()).removeRecursively();
    QDir().mkpath(scratch.path());
    writeBytes(scratch.path() + u'/' + name, bytes);
    const QString zip = scratch.path() + QStringLiteral(".zip");
    QFile::remove(zip);
    EXPECT_TRUE(ziparchive::create(zip, scratch.path(), name));
    return fileBytes(zip);
  };
  QTemporaryDir unpacked;
  ASSERT_TRUE(ziparchive::extractAll(backupOnDisk(), unpacked.path()));
  QByteArray database = fileBytes(unpacked.path() + QStringLiteral("/FbTarn.db"));
  QByteArray torn = database;
  // Overwrites 600 bytes from offset 8192. The file keeps its length, and only its contents are
  // damaged.
  for (qsizetype i = 8192; i < 8192 + 600; ++i) torn[i] = char(0x5A);
  QByteArray foreign;
  {
    QTemporaryDir other;
    db::Connection c(QStringLiteral("foreign"));
    ASSERT_TRUE(c.create(other.path() + QStringLiteral("/x.db")));
    ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE Memo (a TEXT)")));
    c.close();
    foreign = fileBytes(other.path() + QStringLiteral("/x.db"));
  }
  struct Case {
    const char* what;
    QByteArray set;
    // A bound is set only for the last case. Its bound, 1 << 20 = 1 048 576 bytes, is the number
    // the expected error message quotes.
    qint64 limit = -1;  // the most a restore may unpack; negative: the disk's room
  } cases[] = {{"half an archive", good.left(good.size() / 2)},
               {"not an archive", QByteArray("PK\x03\x04 nothing more")},
               {"no database in it", zipOf(QStringLiteral("readme.txt"), "hello")},
               {"a database that is no database", zipOf(QStringLiteral("FbTarn.db"), QByteArray(9000, 'x'))},
               {"a database with a damaged page", zipOf(QStringLiteral("FbTarn.db"), torn)},
               {"another program's database", zipOf(QStringLiteral("FbTarn.db"), foreign)},
               // 16 MiB of zeros pack to a few kilobytes: an archive that would fill the disk.
               {"an archive that unpacks beyond the bound", zipOf(QStringLiteral("FbTarn.db"), QByteArray(16 << 20, '\0')), 1 << 20}};
  int n = 0;
  for (const Case& c : cases) {
    messages_.clear();
    // Each case gets its own accepted name. For example, n = 0 gives FN0501021200.zip and n = 6
    // gives FN0501021206.zip.
    const QString file = backups() + QStringLiteral("FN05010212%1.zip").arg(n++, 2, 10, QLatin1Char('0'));
    writeBytes(file, c.set);
    MaintenanceContext bounded = context();
    bounded.maxRestoreBytes = c.limit;
    EXPECT_FALSE(restore(bounded, file)) << c.what;
    const QStringList errors = messages_.texts(QStringLiteral("error"));
    // Every kind of damage is reported by exactly one error, and the log is printed when it is
    // not.
    EXPECT_EQ(errors.size(), 1) << c.what << "\n" << messages_.log().join(u'\n').toStdString();
    if (c.limit >= 0)
      EXPECT_TRUE(errors.value(0).contains(QStringLiteral("압축을 풀면 1048576 바이트를 넘습니다. 손상되었거나 잘못 만들어진 압축 파일"))) << errors.value(0).toStdString();
    EXPECT_EQ(content(), changed) << c.what;
    EXPECT_TRUE(leftovers().isEmpty()) << c.what;
  }
  // No case got as far as replacing the data, so no previous database was kept.
  EXPECT_FALSE(QFileInfo::exists(Restore::previousDatabase(folders_.data)));
}

TEST_F(BackupRestore, AMissingVolumeIsAskedForAndCancelEndsTheRestore) {
  const QByteArray bytes = fileBytes(backupOnDisk());
  changeData();
  // The first two volumes hold 100 bytes each, and the .end volume would hold the rest from byte
  // 200. Its absence makes Restore ask.
  writeBytes(backups() + QStringLiteral("FN0501021200.001"), bytes.left(100));
  writeBytes(backups() + QStringLiteral("FN0501021200.002"), bytes.mid(100, 100));
  // The last volume is missing: OK looks again, and now it is there.
  MediumUser user(messages_, [&](const QString& text) {
    // Writing .end when the question is answered with Ok means the second look finds it, and the
    // restore completes.
    if (text == QStringLiteral("자료를 읽을 수 없습니다.")) writeBytes(backups() + QStringLiteral("FN0501021200.end"), bytes.mid(200));
  });
  MaintenanceContext c = context();
  MaintenanceContext mc{c.folders, user, c.choosers, c.clock, c.drives, c.log, true, c.blankDatabase};
  messages_.answer(MsgButton::Ok);
  ASSERT_TRUE(restore(mc, backups() + QStringLiteral("FN0501021200.001"))) << messages_.log().join(u'\n').toStdString();
  EXPECT_EQ(messages_.texts(QStringLiteral("question")), QStringList{"자료를 읽을 수 없습니다."});
  EXPECT_EQ(content(), before_);

  changeData();
  const QStringList changed = content();
  QFile::remove(backups() + QStringLiteral("FN0501021200.end"));
  messages_.clear();
  // The plain context has no MediumUser, so Cancel ends the restore with Restore::kCancelled. The
  // changed data stay as they were, and no zip is left in the program folder.
  messages_.answer(MsgButton::Cancel);
  EXPECT_FALSE(restore(context(), backups() + QStringLiteral("FN0501021200.001")));
  EXPECT_EQ(messages_.texts(QStringLiteral("information")), QStringList{Restore::kCancelled});
  EXPECT_EQ(content(), changed);
  EXPECT_TRUE(programZips().isEmpty());
}

}  // namespace
