// fbtarn-cli backup, restore and reorganize as a script runs them (exit codes, nothing changed
// without --yes, the data in use refused), and the restore and the reorganisation killed with
// SIGKILL at many moments: afterwards the data are always either the old or the new, whole.
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include "tests/client/maintenance/MaintenanceFixture.h"
#include "tests/support/CliRunner.h"

namespace {

class MaintenanceCli : public MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    enterPayroll(4, 30);
    module_.closeConnection();
    before_ = content();
    QDir().mkpath(backups());
  }
  QString backups() const { return home_.program() + QStringLiteral("backups/"); }
  QStringList before_;
};

TEST_F(MaintenanceCli, CommandsChangeNothingUnlessConfirmedAndSayHowTheyEnded) {
  const QString missing = home_.program() + QStringLiteral("nowhere");
  EXPECT_EQ(runFbtarnCli({"backup", missing}).code, 1);
  EXPECT_EQ(runFbtarnCli({"backup", "a", "b"}).code, 2);
  const CliRun backup = runFbtarnCli({"backup", backups()});
  ASSERT_EQ(backup.code, 0) << backup.err.toStdString();
  const QString set = backup.out.trimmed();
  EXPECT_TRUE(set.endsWith(QStringLiteral(".zip")) && QFileInfo::exists(set)) << set.toStdString();

  ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM Tong2 WHERE DataNo > 3")));
  module_.closeConnection();
  const QStringList changed = content();
  EXPECT_EQ(runFbtarnCli({"restore"}).code, 2);
  EXPECT_EQ(runFbtarnCli({"--yes", "restore", missing}).code, 1);
  const CliRun refused = runFbtarnCli({"restore", set});
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(refused.err.contains(QStringLiteral("--yes"))) << refused.err.toStdString();
  EXPECT_EQ(runFbtarnCli({"reorganize"}).code, 1);
  EXPECT_EQ(runFbtarnCli({"reorganize", "--backup"}).code, 2);
  EXPECT_EQ(content(), changed);

  // Another program holding the data: refused, nothing changed.
  db::Connection holder(QStringLiteral("holder"));
  ASSERT_TRUE(holder.open(database()));
  ASSERT_TRUE(holder.scalar(QStringLiteral("SELECT COUNT(*) FROM Tong2")).isValid());
  const CliRun busy = runFbtarnCli({"--yes", "restore", set});
  EXPECT_EQ(busy.code, 1);
  EXPECT_TRUE(busy.err.contains(QStringLiteral("다른 프로그램이 자료를 사용하고 있습니다"))) << busy.err.toStdString();
  holder.close();
  EXPECT_EQ(content(), changed);

  const CliRun restored = runFbtarnCli({"--yes", "restore", set});
  ASSERT_EQ(restored.code, 0) << restored.err.toStdString();
  EXPECT_EQ(content(), before_);
  const CliRun reorganised = runFbtarnCli({"--yes", "reorganize", "--backup", backups() + QStringLiteral("second")});
  EXPECT_EQ(reorganised.code, 1) << "a backup folder that is not there stops it";
  QDir().mkpath(backups() + QStringLiteral("second"));
  const CliRun again = runFbtarnCli({"--yes", "reorganize", "--backup", backups() + QStringLiteral("second")});
  ASSERT_EQ(again.code, 0) << again.err.toStdString();
  EXPECT_EQ(QDir(backups() + QStringLiteral("second")).entryList(QDir::Files).size(), 1);
  EXPECT_EQ(content(), before_);
}

// Kills `args` after each of `trials` delays spread over a little more than one whole run, and
// hands every outcome to `check`, after `reset` has prepared the next trial.
struct KillTrials {
  QStringList args;
  int trials = 20;
  std::function<void()> reset;
  std::function<void(int trial, qint64 delayMs)> check;

  void run() {
    reset();
    QElapsedTimer whole;
    whole.start();
    const CliRun once = runFbtarnCli(args);
    const qint64 span = whole.elapsed();
    ASSERT_EQ(once.code, 0) << once.err.toStdString();
    check(-1, span);
    for (int t = 0; t < trials; ++t) {
      reset();
      const qint64 delay = span * (t * 7 % trials) * 11 / (trials * 10);  // 0 .. 1.1 runs, in mixed order
      QProcess p;
      p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
      p.start(binFolder() + QStringLiteral("/fbtarn-cli"), args);
      ASSERT_TRUE(p.waitForStarted(10000));
      if (!p.waitForFinished(int(delay))) {
        p.kill();
        p.waitForFinished(10000);
      }
      check(t, delay);
    }
  }
};

QString integrity(const QString& file) {
  db::Connection c(QStringLiteral("integrity"));
  if (!c.open(file)) return QStringLiteral("does not open");
  const QStringList r = rows(c, QStringLiteral("PRAGMA integrity_check"));
  c.close();
  return r.join(u' ');
}

TEST_F(MaintenanceCli, ARestoreKilledAtAnyMomentLeavesTheOldDataOrTheNewWhole) {
  enterPayroll(30, 60, 100);
  module_.closeConnection();
  const QStringList fresh = content();
  const CliRun backup = runFbtarnCli({"backup", backups()});
  ASSERT_EQ(backup.code, 0) << backup.err.toStdString();
  const QString set = backup.out.trimmed();
  // The old data: the set minus most of its rows, kept as a file to start every trial from.
  ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM Tong2 WHERE TongID >= 100")));
  module_.closeConnection();
  const QStringList old = content();
  const QString oldFile = home_.program() + QStringLiteral("old.db");
  ASSERT_TRUE(QFile::copy(database(), oldFile));

  int oldSeen = 0, newSeen = 0;
  KillTrials trials;
  trials.args = {"--yes", "restore", set};
  trials.reset = [&] {
    QFile::remove(database() + QStringLiteral("-journal"));
    QFile::remove(database());
    QFile::copy(oldFile, database());
  };
  trials.check = [&](int t, qint64 delay) {
    ASSERT_EQ(integrity(database()), QStringLiteral("ok")) << "trial " << t << " after " << delay << " ms";
    const QStringList now = content();
    if (now == old) ++oldSeen;
    else if (now == fresh) ++newSeen;
    else FAIL() << "trial " << t << " after " << delay << " ms: neither the old nor the new data";
  };
  trials.run();
  // The kills fell on both sides of the swap.
  EXPECT_GT(oldSeen, 0);
  EXPECT_GT(newSeen, 1);
  // What the killed runs left behind does not stand in the way of the next one.
  trials.reset();
  const CliRun last = runFbtarnCli({"--yes", "restore", set});
  ASSERT_EQ(last.code, 0) << last.err.toStdString();
  EXPECT_EQ(content(), fresh);
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
  std::printf("restore: %d trials ended with the old data, %d with the new\n", oldSeen, newSeen - 1);
}

TEST_F(MaintenanceCli, AReorganisationKilledAtAnyMomentLeavesTheDataWhole) {
  enterPayroll(30, 60, 100);
  ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM Tong2 WHERE DataNo % 4 = 0")));
  module_.closeConnection();
  const QStringList data = content();
  KillTrials trials;
  trials.args = {"--yes", "reorganize"};
  trials.reset = [] {};
  trials.check = [&](int t, qint64 delay) {
    ASSERT_EQ(integrity(database()), QStringLiteral("ok")) << "trial " << t << " after " << delay << " ms";
    ASSERT_EQ(content(), data) << "trial " << t << " after " << delay << " ms";
  };
  trials.run();
  const CliRun last = runFbtarnCli({"--yes", "reorganize"});
  ASSERT_EQ(last.code, 0) << last.err.toStdString();
  EXPECT_EQ(content(), data);
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

}  // namespace
