#pragma once
// A private program folder with an upgraded database holding received account data of the
// three families and their code tables, the user's dialogue, a fixed clock and the account
// checks over the built libKontra.so: what the inquiry screens' logic is given.
//
// Collections: document 1 (2024-05-16) with three transactions, document 2 (2024-05-17) with
// one. Notes: document 1 with two. Passbook: document 1 with four.

#include <QDateTime>
#include <QStringList>
#include <memory>
#include <ostream>

#include "client/app/ActivityLog.h"
#include "client/app/Folders.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/db/TDM1.h"
#include "client/inquiry/InquiryContext.h"
#include "common/Clock.h"
#include "tests/support/ScriptedChoosers.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempHome.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

struct InquiryFixture {
  InquiryFixture();

  QStringList rows(const QString& sql, const db::Params& params = {});
  void exec(const QString& sql, const db::Params& params = {});
  QStringList logLines() const;

  TempHome home;
  FixedClock clock{QDateTime(QDate(2024, 5, 20), QTime(10, 0, 0))};
  ActivityLog log{home.program(), clock};
  ScriptedMessages messages;
  ScriptedChoosers choosers;
  db::TDM1 data;
  Folders folders;
  KontraLibrary kontra;
  AccountChecks accounts;
  inquiry::InquiryContext context;
};
