#pragma once
// A program folder, its registry file and settings, a fixed clock and a scripted user: what the
// main window's utilities are given.

#include <gtest/gtest.h>

#include "client/app/AppContext.h"
#include "client/app/LibraryFolders.h"
#include "common/Clock.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "tests/support/ScriptedChoosers.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempHome.h"

class NoShell final : public Shell {
 public:
  bool openDocument(const QString&) override { return false; }
  bool startProgram(const QString&, const QStringList&) override { return false; }
  QList<ProcessInfo> processes() const override { return {}; }
  qint64 currentPid() const override { return 1; }
};

class UtilityFixture : public ::testing::Test {
 protected:
  UtilityFixture()
      : registry(home.registryPath()),
        folders(initialiseAtLoad(registry, home.program())),
        firm(folders.settingsFile),
        clock(QDateTime(QDate(2008, 11, 5), QTime(9, 30))),
        log(home.program(), clock),
        context{folders, registry, firm, log, messages, choosers, clock, shell} {}

  TempHome home;
  Registry registry;
  Folders folders;
  FirmSettings firm;
  FixedClock clock;
  ActivityLog log;
  ScriptedMessages messages;
  ScriptedChoosers choosers;
  NoShell shell;
  AppContext context;
};
