/*
 * Builds the end-to-end fixture: Road::SetUp starts vanserver on its own data folder, then writes
 * the library's user and communication settings into the registry and points host entry 0 at the
 * server's port. connectTo rewrites only the port, so a test can send the same settings to another
 * port and back again. sessionLogIn gathers the library's logs into one text for failure messages.
 * inject runs the server's inject subcommand against the same data folder, so the next receive
 * finds what was put there.
 */
#include "tests/e2e/RoadFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include "client/app/AppNames.h"
#include "client/app/LibraryFolders.h"
#include "common/Cp949.h"
#include "common/ScrambleKey.h"
#include "platform/registry/Registry.h"

QString vanserverProgram() { return binFolder() + QStringLiteral("/vanserver"); }

void writeLibraryUser(const Folders& folders) {
  Registry registry;
  // The registry is first set up as the library does at load for this program folder; the user's
  // folders and login are then written over it.
  initialiseAtLoad(registry, folders.program);
  const QString user = app::kUserInfoKey;
  registry.setString(user, QStringLiteral("SENDDIR"), folders.send);
  registry.setString(user, QStringLiteral("RECVDIR"), folders.recv);
  registry.setString(user, QStringLiteral("RESULTDIR"), folders.result);
  registry.setString(user, QStringLiteral("LOGINID"), QStringLiteral("DEMO001"));
  // The password is stored in its scrambled form as registry text, as the library reads it, never
  // as the plain word.
  registry.setString(user, QStringLiteral("PASSWORD"), scramble::bytesAsRegistryText(scramble::libraryScramble("demo1234")));
  registry.setInteger(user, QStringLiteral("MESSAGECHECK"), 1);
}

std::string sessionLogIn(const QString& resultFolder) {
  QString out;
  // Only *.log files directly in the folder are read; a file that fails to open is skipped rather
  // than failing the test.
  for (const QString& name : QDir(resultFolder).entryList({QStringLiteral("*.log")}, QDir::Files)) {
    QFile f(QDir(resultFolder).filePath(name));
    if (f.open(QIODevice::ReadOnly)) out += cp949::decodeLossy(f.readAll());
  }
  return out.toStdString();
}

void Road::SetUp() {
  ConsoleTest::SetUp();
  van_ = std::make_unique<VanServerProcess>(vanserverProgram(), data_.path(), QByteArray(), serverOptions());
  // The assertion returns from SetUp, so no settings are written for a server that never started.
  ASSERT_TRUE(van_->start()) << van_->errors().toStdString();
  // The library's settings, as the client writes them at start and the communication settings
  // leave them.
  writeLibraryUser(folders_);
  Registry registry;
  const QString user = app::kUserInfoKey, comm = app::kCommKey;
  registry.setInteger(user, QStringLiteral("DELETECHECK"), 1);
  registry.setInteger(comm, QStringLiteral("COM-TYPE"), 0);
  registry.setInteger(comm, QStringLiteral("HOST-NAME"), 0);
  registry.setString(comm, QStringLiteral("HOST-IP0"), QStringLiteral("127.0.0.1"));
  registry.setString(comm, QStringLiteral("HOST-TIMEOUT0"), QStringLiteral("20"));
  // Runs after the host address and timeout are written, so entry 0 is complete once the server's
  // chosen port is in.
  connectTo(van_->port());
  // api_ points at the fixture's own library_ member, so it stays valid only for the fixture's
  // lifetime.
  api_ = &library_;
}

void Road::connectTo(int port) {
  Registry registry;
  registry.setString(app::kCommKey, QStringLiteral("HOST-PORT0"), QString::number(port));
}

std::string Road::sessionLog() const { return sessionLogIn(folders_.result); }

int Road::inject(const QStringList& args) {
  QProcess p;
  p.start(vanserverProgram(), QStringList{QStringLiteral("inject")} + args + QStringList{QStringLiteral("--data"), data_.path()});
  p.waitForFinished(30000);
  return p.exitCode();
}
