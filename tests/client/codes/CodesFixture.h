#pragma once
// A private program folder with a fresh, upgraded database, the dialogue of the user and the
// monthly log, for the code dialogs' tests.

#include <QDateTime>
#include <QStringList>
#include <ostream>

#include "client/app/ActivityLog.h"
#include "client/db/TDM1.h"
#include "common/Clock.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempHome.h"

// Failures show the texts, not their bytes.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

struct CodesFixture {
  CodesFixture();

  // The messages written to the monthly log, without their time stamps.
  QStringList logLines() const;
  // The rows of a query, values joined by '|' (NULL as "<null>").
  QStringList rows(const QString& sql, const db::Params& params = {});
  db::Connection& connection() { return data.connection(); }

  TempHome home;
  FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0))};
  ActivityLog log{home.program(), clock};
  ScriptedMessages messages;
  db::TDM1 data;
};
