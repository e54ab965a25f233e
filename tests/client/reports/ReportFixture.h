#pragma once
// A private program folder with a database holding what every report prints: institutions of
// every kind, banks and code tables, batches of the three kinds (deposit 1 with its results,
// deposit 2 held by an institution since deleted, deposit 3 without details, withdrawal 1,
// apartment 1) and one received document of each family. The account checks over the built
// libKontra.so. Helpers write a report to PDF and read its pages back with pdftotext.

#include <QDateTime>
#include <QStringList>
#include <ostream>

#include "client/app/ActivityLog.h"
#include "client/app/Folders.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/db/TDM1.h"
#include "common/Clock.h"
#include "tests/support/ScriptedChoosers.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempHome.h"

namespace reports {
class Report;
}

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

struct ReportFixture {
  ReportFixture();

  void exec(const QString& sql, const db::Params& params = {});
  // Adds `count` deposit details (bank 11, accounts 3011000000n, amounts n * 1,000, names
  // "수취인n") to a deposit header.
  void addDepositDetails(qint64 header, int count);
  // The hyphenated form of an account as the reports print it.
  QString account(const QString& bank, const QString& stored) const { return accounts.accountDisplay(bank, stored); }

  TempHome home;
  FixedClock clock{QDateTime(QDate(2024, 5, 20), QTime(10, 0, 0))};
  ActivityLog log{home.program(), clock};
  ScriptedMessages messages;
  ScriptedChoosers choosers;
  db::TDM1 data;
  Folders folders;
  KontraLibrary kontra;
  AccountChecks accounts;
};

// The pages of a PDF file as `pdftotext -layout` reads them.
QStringList pdfPages(const QString& file);
// `pdffonts` of a PDF file.
QString pdfFonts(const QString& file);
// A text without any white space (labels are spaced by the layout, not by their letters).
QString squeezed(QString text);
// The line of a page that holds `text` (compared without white space); empty when none does.
QString lineWith(const QString& page, const QString& text);
