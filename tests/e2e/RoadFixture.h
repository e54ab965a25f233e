#pragma once
// The whole road on a free loopback port: the console fixture's program folder and database,
// vanserver with the bank behind it, and the library's settings pointing at it (the demo user
// DEMO001, TCP/IP, messages as status lines, sent files deleted).

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "client/app/utilities/TesselApi.h"
#include "tests/client/console/ConsoleFixture.h"
#include "tests/library/protocol/VanServerProcess.h"

QString vanserverProgram();

// The library's settings as the client writes them at start, with the demo user DEMO001 and
// messages as status lines; the transport is the caller's.
void writeLibraryUser(const Folders& folders);
// The library's session logs in `resultFolder`, for failure messages.
std::string sessionLogIn(const QString& resultFolder);

class Road : public ConsoleTest {
 protected:
  void SetUp() override;

  // Options the server starts with besides its data folder and port.
  virtual QStringList serverOptions() const { return {}; }
  // Points the library at host entry 0 on `port`.
  void connectTo(int port);

  // The library's session log of the day, for failure messages.
  std::string sessionLog() const;
  // `vanserver inject ARGS --data DIR`; its exit code.
  int inject(const QStringList& args);

  QTemporaryDir data_;
  std::unique_ptr<VanServerProcess> van_;
  LinkedTesselApi library_;
};
