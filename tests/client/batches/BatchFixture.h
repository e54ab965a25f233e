#pragma once
// A private program folder with a fresh, upgraded database, two deposit institutions, one
// withdrawal and one apartment institution, the fund kinds of both tables and the result flags, the user's dialogue, a fixed clock (Wednesday 2024-03-13, 10:00)
// and the account checks over the built libKontra.so: what the batch screens' logic is given.

#include <QDateTime>
#include <QStringList>
#include <QVariantHash>
#include <ostream>

#include "client/app/ActivityLog.h"
#include "client/app/Folders.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/app/calendar/BusinessCalendar.h"
#include "client/batches/BatchContext.h"
#include "client/batches/BatchKind.h"
#include "client/db/TDM1.h"
#include "common/Clock.h"
#include "tests/support/ScriptedChoosers.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempHome.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

struct BatchFixture {
  BatchFixture();

  // The messages written to the monthly log, without their time stamps.
  QStringList logLines() const;
  // The rows of a query, values joined by '|' (NULL as "<null>").
  QStringList rows(const QString& sql, const db::Params& params = {});
  QString one(const QString& sql, const db::Params& params = {}) { return rows(sql, params).value(0); }
  void exec(const QString& sql, const db::Params& params = {});
  db::Connection& connection() { return data.connection(); }

  // A header of institution GIGAN001 dated 2024-03-14 with the given state; its TongID.
  qint64 addHeader(int state, qint64 id = -1);
  // A detail of a header; its Tong2ID.
  qint64 addDetail(qint64 header, const QString& bank, const QString& account, qint64 amount, const QString& flag = QStringLiteral("Z"),
                   int state = 1, const QString& name = QStringLiteral("홍길동"));
  // A batch (or template) of any kind, of the kind's first institution, dated 2024-03-14; its key.
  qint64 addBatch(const batches::BatchKind& kind, int state);
  // A detail of a kind's batch: bank "11", an account, 1,000 won, fund kind "01", state 1, and
  // the given fields over these; its key.
  qint64 addRow(const batches::BatchKind& kind, qint64 header, const QVariantHash& fields = {});

  TempHome home;
  FixedClock clock{QDateTime(QDate(2024, 3, 13), QTime(10, 0, 0))};
  ActivityLog log{home.program(), clock};
  ScriptedMessages messages;
  ScriptedChoosers choosers;
  db::TDM1 data;
  Folders folders;
  KontraLibrary kontra;
  AccountChecks accounts;
  BusinessCalendar calendar;
  batches::BatchContext context;
};
