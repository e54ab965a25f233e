/*
 * Exercises the file-backed registry store on a temporary path. Values written through one object
 * are read back through a new object on the same file, with name matching that ignores case, each
 * value type kept and a wrong-type read refused. Writers in several processes and several objects
 * must lose nothing. A file that does not parse is reported, copied aside and replaced, while a
 * file that cannot be read is never overwritten. The parser and serialiser of RegistryData must
 * agree, so that whatever parses is written back as text that parses again.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryFile.h"

namespace {

// Key paths use backslash separators, as Windows registry paths do.
const QString kComm = QStringLiteral("Software\\FbTarn.exe\\TESSEL32\\COMM");

// Copies kept aside are named registry.ini.damaged- followed by a suffix, so the glob finds them
// whatever the suffix is.
QStringList asideFiles(const QTemporaryDir& dir) {
  return QDir(dir.path()).entryList({QStringLiteral("registry.ini.damaged-*")}, QDir::Files);
}

}  // namespace

TEST(Registry, KeepsTypesAndMatchesNamesWithoutCase) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("registry.ini"));
  {
    Registry reg(path);
    EXPECT_FALSE(reg.keyExists(kComm));
    ASSERT_TRUE(reg.setString(kComm, QStringLiteral("HOST-IP0"), QStringLiteral("127.0.0.1")));
    // 0xFFFFFFFF is stored as 32 bits and read back as -1 below, so readInteger gives the signed
    // view.
    ASSERT_TRUE(reg.setInteger(kComm, QStringLiteral("COM-TYPE"), 0xFFFFFFFFu));
    // The length 5 is passed explicitly because the data begins with a NUL byte that would
    // otherwise end it.
    ASSERT_TRUE(reg.setBinary(kComm, QStringLiteral("PASSWORDBIN"), QByteArray("\x00\x01\xFF\"\n", 5)));
    // Control characters, quotes and Latin-1 bytes (scrambled passwords) survive in strings.
    ASSERT_TRUE(reg.setString(kComm, QStringLiteral("Password"), QString::fromLatin1("\x01\x9e\"\\\r\n", 6)));
    // This overwrites HOST-IP0 instead of adding a value, and the listing below keeps the first
    // spelling of the name.
    ASSERT_TRUE(reg.setString(kComm, QStringLiteral("host-ip0"), QStringLiteral("10.0.0.1")));  // same value
  }
  // The first object has gone out of scope, so this one reads everything from the file.
  Registry reg(path);  // read back from the file
  // A key that holds only subkeys and no values of its own still exists.
  EXPECT_TRUE(reg.keyExists(QStringLiteral("software\\fbtarn.exe\\tessel32")));  // parent of a key, any case
  EXPECT_EQ(reg.valueNames(kComm),
            (QStringList{QStringLiteral("HOST-IP0"), QStringLiteral("COM-TYPE"), QStringLiteral("PASSWORDBIN"),
                         QStringLiteral("Password")}));
  EXPECT_EQ(*reg.readString(kComm, QStringLiteral("Host-Ip0")), QStringLiteral("10.0.0.1"));
  EXPECT_EQ(*reg.readInteger(kComm, QStringLiteral("com-type")), -1);
  EXPECT_EQ(*reg.readBinary(kComm, QStringLiteral("passwordbin")), QByteArray("\x00\x01\xFF\"\n", 5));
  EXPECT_EQ(*reg.readString(kComm, QStringLiteral("PASSWORD")), QString::fromLatin1("\x01\x9e\"\\\r\n", 6));
  // Reading a string value as binary gives an empty optional.
  EXPECT_FALSE(reg.readBinary(kComm, QStringLiteral("HOST-IP0")));  // another type
  EXPECT_TRUE(reg.deleteValue(kComm, QStringLiteral("password")));
  EXPECT_FALSE(reg.value(kComm, QStringLiteral("Password")));
  // Deleting an ancestor removes every key beneath it.
  EXPECT_TRUE(reg.deleteKey(QStringLiteral("Software\\FbTarn.exe")));
  EXPECT_FALSE(reg.keyExists(kComm));
}

TEST(Registry, WritersInThreeProcessesLoseNoValue) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("registry.ini"));
  constexpr int kPerWriter = 60;
  std::vector<pid_t> children;
  for (int writer = 1; writer <= 2; ++writer) {
    // Two forked children each write 60 integers under their own prefix while the parent writes
    // through two objects.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Registry reg(path);
      bool ok = true;
      for (int i = 0; i < kPerWriter; ++i)
        ok = reg.setInteger(kComm, QStringLiteral("W%1-%2").arg(writer).arg(i), static_cast<quint32>(i)) && ok;
      // _exit keeps the child from running the test framework's exit handlers copied from the
      // parent.
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  // The parent writes too, through two objects as the client and the library in one process do.
  Registry client(path), library(path);
  for (int i = 0; i < kPerWriter; ++i) {
    ASSERT_TRUE(client.setString(kComm, QStringLiteral("C-%1").arg(i), QStringLiteral("c")));
    ASSERT_TRUE(library.setString(kComm, QStringLiteral("L-%1").arg(i), QStringLiteral("l")));
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  Registry check(path);
  // 240 = 4 × 60: the two child prefixes plus the client's and the library's names, all distinct.
  EXPECT_EQ(check.valueNames(kComm).size(), 4 * kPerWriter);
  EXPECT_EQ(*check.readInteger(kComm, QStringLiteral("W2-59")), 59);
  EXPECT_TRUE(check.takeReports().isEmpty());
}

TEST(Registry, ADamagedFileIsReportedAndKeptAside) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("registry.ini"));
  // The third line is neither a key line nor a value line, so the file fails to parse there.
  const QByteArray damaged = "[Software\\A]\n\"X\"=\"one\"\ngarbage line\n";
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(damaged);
  }
  Registry reg(path);
  // X is gone although its line was valid: the whole damaged file is set aside, not the part read
  // before the error.
  EXPECT_FALSE(reg.value(QStringLiteral("Software\\A"), QStringLiteral("X")));
  const QStringList reports = reg.takeReports();
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports.first().contains(QStringLiteral("손상")));
  EXPECT_TRUE(reports.first().contains(QStringLiteral("line 3")));
  // The user's file is kept byte for byte beside the new store, which works again.
  const QStringList aside = asideFiles(dir);
  ASSERT_EQ(aside.size(), 1);
  QFile kept(dir.filePath(aside.first()));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), damaged);
  EXPECT_TRUE(reg.setString(QStringLiteral("Software\\A"), QStringLiteral("X"), QStringLiteral("two")));
  EXPECT_EQ(*Registry(path).readString(QStringLiteral("Software\\A"), QStringLiteral("X")), QStringLiteral("two"));
}

TEST(Registry, AnUnreadableFileIsNeverReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("registry.ini"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Software\\A]\n\"X\"=\"keep\"\n");
  }
  // Write-only permission makes reading fail while the file still exists.
  QFile::setPermissions(path, QFileDevice::WriteOwner);
  Registry reg(path);
  // The write is refused with an error rather than replacing a file whose contents could not be
  // read.
  EXPECT_FALSE(reg.setString(QStringLiteral("Software\\A"), QStringLiteral("Y"), QStringLiteral("v")));
  EXPECT_FALSE(reg.lastError().isEmpty());
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(*Registry(path).readString(QStringLiteral("Software\\A"), QStringLiteral("X")), QStringLiteral("keep"));
}

// What the store reads it writes back so that it reads again: a key line of nothing but
// separators is damage, as "[]" is, never a key whose text no later reading would take.
TEST(RegistryFile, WhatIsReadIsWrittenBackReadable) {
  // A key line of only backslashes, of a slash, or with nothing at all must each fail as a bad key
  // line.
  for (const QByteArray text : {QByteArray("[Software\\A]\n\"X\"=\"1\"\n[\\\\]\n"), QByteArray("[/]\n"), QByteArray("[]\n")}) {
    QString problem;
    EXPECT_FALSE(RegistryData::parse(text, &problem)) << text.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("bad key line"))) << problem.toStdString();
  }
  QString problem;
  // A key containing ']' and a value named "]" with empty hex data are accepted, and serialise
  // then parse then serialise gives the same text.
  const std::optional<RegistryData> odd = RegistryData::parse("[\\of]]\n\"]\"=hex:\n", &problem);
  ASSERT_TRUE(odd) << problem.toStdString();
  const std::optional<RegistryData> again = RegistryData::parse(odd->serialise(), &problem);
  ASSERT_TRUE(again) << problem.toStdString();
  EXPECT_EQ(again->serialise(), odd->serialise());
}
