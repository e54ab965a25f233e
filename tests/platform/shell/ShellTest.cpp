#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/shell/InstanceLock.h"
#include "platform/shell/Shell.h"

namespace {

const QString kTitle = QStringLiteral("가온 보담 펌뱅킹 서비스[중앙회가온]");

// A copy of a harmless program under another name, running until the test ends.
struct RunningCopy {
  explicit RunningCopy(const QString& path) {
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    EXPECT_FALSE(sleep.isEmpty());
    EXPECT_TRUE(QFile::copy(sleep, path));
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    process.start(path, {QStringLiteral("30")});
    EXPECT_TRUE(process.waitForStarted());
  }
  ~RunningCopy() {
    process.kill();
    process.waitForFinished();
  }
  QProcess process;
};

}  // namespace

TEST(SystemShell, ProcessListShowsFullExecutablePathsEvenOfReplacedFiles) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("Holdex"));
  RunningCopy copy(path);
  SystemShell shell;

  // Found by its full path without regard to case, and only by that path.
  const QList<ProcessInfo> found = processesOf(shell.processes(), path.toUpper());
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found.front().pid, copy.process.processId());
  EXPECT_TRUE(processesOf(shell.processes(), path + QStringLiteral(".exe")).isEmpty());

  // An executable deleted (or replaced) while it runs is still that program.
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_EQ(processesOf(shell.processes(), path).size(), 1);

  const QList<ProcessInfo> own = processesOf(shell.processes(), shell.currentExecutable());
  EXPECT_TRUE(std::any_of(own.begin(), own.end(), [&](const ProcessInfo& p) { return p.pid == shell.currentPid(); }));
}

TEST(InstanceLock, OneHolderPerTitleAndALeftoverLockIsTakenOver) {
  QTemporaryDir dir;
  InstanceLock first(kTitle, dir.path());
  InstanceLock second(kTitle, dir.path());
  InstanceLock other(QStringLiteral("가온 보담 펌뱅킹 V4.0.0.4"), dir.path());

  EXPECT_FALSE(second.heldElsewhere());
  ASSERT_TRUE(first.acquire());
  EXPECT_TRUE(first.acquire());  // holding it already
  EXPECT_FALSE(first.heldElsewhere());
  EXPECT_TRUE(second.heldElsewhere());
  EXPECT_FALSE(second.acquire());
  EXPECT_FALSE(other.heldElsewhere());

  first.release();
  EXPECT_FALSE(second.heldElsewhere());
  EXPECT_TRUE(second.acquire());
  second.release();

  // A copy that crashed leaves its lock file behind, naming a process that is gone.
  ASSERT_TRUE(first.acquire());
  QFile lockFile(first.lockPath());
  ASSERT_TRUE(lockFile.open(QIODevice::ReadOnly));
  QList<QByteArray> lines = lockFile.readAll().split('\n');
  lockFile.close();
  first.release();
  QProcess gone;
  gone.start(QStandardPaths::findExecutable(QStringLiteral("true")), {});
  ASSERT_TRUE(gone.waitForStarted());
  lines[0] = QByteArray::number(gone.processId());
  ASSERT_TRUE(gone.waitForFinished());
  ASSERT_TRUE(lockFile.open(QIODevice::WriteOnly));
  lockFile.write(lines.join('\n'));
  lockFile.close();
  EXPECT_FALSE(second.heldElsewhere());
  EXPECT_TRUE(second.acquire());
}

namespace {

// An opener standing in for xdg-open: writes its argument beside itself, then ends with `code`.
QString fakeOpener(const QTemporaryDir& dir, int code) {
  const QString path = QDir(dir.path()).filePath(QStringLiteral("opener%1").arg(code));
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"%1.arg\"\nexit %2\n").arg(path).arg(code).toUtf8());
  f.close();
  f.setPermissions(f.permissions() | QFile::ExeOwner);
  return path;
}

// Runs the event loop until `done` holds or 10 s have passed.
template <class Done>
bool waitFor(Done done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
  return done();
}

}  // namespace

TEST(SystemShell, OpeningSaysWhenNothingCanOpenTheThing) {
  QTemporaryDir dir;
  const QString document = QDir(dir.path()).filePath(QStringLiteral("Error.txt"));
  QFile(document).open(QIODevice::WriteOnly);
  QStringList failures;
  auto recording = [&failures](SystemShell& shell) { shell.setOpenFailed([&failures](const QString& t) { failures << t; }); };

  // The desktop opens it: the opener gets the file's absolute path, and nothing is said.
  SystemShell opens(fakeOpener(dir, 0));
  recording(opens);
  EXPECT_TRUE(opens.openDocument(document));
  const QString argFile = fakeOpener(dir, 0) + QStringLiteral(".arg");
  ASSERT_TRUE(waitFor([&] { return QFile(argFile).size() > 0; }));
  QFile arg(argFile);
  ASSERT_TRUE(arg.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(arg.readAll()), document);

  // The desktop has no program for it (xdg-open ends with 3): the user is told, a moment later.
  SystemShell none(fakeOpener(dir, 3));
  recording(none);
  EXPECT_TRUE(none.openDocument(QStringLiteral("https://bank.example/link/VanFirm.jsp")));
  ASSERT_TRUE(waitFor([&] { return !failures.isEmpty(); }));
  EXPECT_EQ(failures, QStringList{QStringLiteral("https://bank.example/link/VanFirm.jsp")});

  // No opener at all: told at once.
  failures.clear();
  SystemShell missing(QDir(dir.path()).filePath(QStringLiteral("no-such-opener")));
  recording(missing);
  EXPECT_FALSE(missing.openDocument(document));
  EXPECT_EQ(failures, QStringList{QDir::toNativeSeparators(document)});
}
