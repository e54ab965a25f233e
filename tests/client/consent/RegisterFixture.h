#pragma once
// A private program folder with a fresh, upgraded database, a withdrawal and an apartment
// institution, a fixed clock (Thursday 2024-05-16, 10:00), the user's dialogue, the account
// checks over the built libKontra.so and a desktop that records what it was asked to open: what
// the consent register's logic is given.

#include <QDateTime>
#include <QStringList>
#include <ostream>

#include "client/app/ActivityLog.h"
#include "client/app/Folders.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/consent/RegisterContext.h"
#include "client/db/TDM1.h"
#include "common/Clock.h"
#include "platform/shell/Shell.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempHome.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

class RecordingShell final : public Shell {
 public:
  bool openDocument(const QString& path) override {
    opened << path;
    return true;
  }
  bool startProgram(const QString&, const QStringList&) override { return false; }
  QList<ProcessInfo> processes() const override { return {}; }
  qint64 currentPid() const override { return 0; }
  QStringList opened;
};

struct RegisterFixture {
  RegisterFixture();

  QStringList rows(const QString& sql, const db::Params& params = {});
  QString one(const QString& sql, const db::Params& params = {}) { return rows(sql, params).value(0); }
  void exec(const QString& sql, const db::Params& params = {});
  // The messages written to the monthly log, without their time stamps.
  QStringList logLines() const;

  // A register row of the withdrawal institution OUT001 at bank 11, stored as the screen
  // stores it, with a result when `result` is not empty; its rowid.
  qint64 addRow(const QString& payer, int status, const QString& name = QStringLiteral("홍길동"),
                const QString& account = QStringLiteral("30112345678"), const QString& result = QString());

  TempHome home;
  FixedClock clock{QDateTime(QDate(2024, 5, 16), QTime(10, 0, 0))};
  ActivityLog log{home.program(), clock};
  ScriptedMessages messages;
  db::TDM1 data;
  Folders folders;
  KontraLibrary kontra;
  AccountChecks accounts;
  RecordingShell shell;
  consent::RegisterContext context;
};
