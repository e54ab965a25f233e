#pragma once
// A private program folder with a fresh, upgraded database (a withdrawal and an apartment
// institution, two fund kinds, the partner bank's codes), the user's dialogue, a fixed clock
// (2024-03-13 10:00), a desktop that records what it is asked to open, the account checks over
// the built libKontra.so (their setting off), and the contexts the import screens and the consent
// register are given.

#include <QDateTime>
#include <QStringList>
#include <ostream>

#include "client/app/ActivityLog.h"
#include "client/app/AppContext.h"
#include "client/app/FirmSettings.h"
#include "client/app/Folders.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/consent/RegisterContext.h"
#include "client/db/TDM1.h"
#include "common/Clock.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "tests/support/ScriptedChoosers.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempHome.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

class RecordingShell final : public Shell {
 public:
  bool openDocument(const QString& path) override {
    opened << path;
    return true;
  }
  bool startProgram(const QString& program, const QStringList& arguments) override {
    started << program + u' ' + arguments.join(u' ');
    opened << arguments.value(0);
    return true;
  }
  QList<ProcessInfo> processes() const override { return {}; }
  qint64 currentPid() const override { return 1; }
  QStringList opened, started;
};

struct ImportFixture {
  ImportFixture();

  QStringList rows(const QString& sql, const db::Params& params = {});
  void exec(const QString& sql, const db::Params& params = {});
  db::Connection& connection() { return data.connection(); }
  QStringList logLines() const;
  // The files of the Temp folder.
  QStringList tempFiles() const;

  TempHome home;
  FixedClock clock{QDateTime(QDate(2024, 3, 13), QTime(10, 0, 0))};
  ActivityLog log{home.program(), clock};
  ScriptedMessages messages;
  ScriptedChoosers choosers;
  RecordingShell shell;
  Folders folders;
  Registry registry;
  FirmSettings firm;
  db::TDM1 data;
  KontraLibrary kontra;
  AccountChecks accounts;
  AppContext context;
  // What the consent register screen is given.
  consent::RegisterContext registerContext;
};
