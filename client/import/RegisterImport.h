#pragma once
// The consent import: the checked payer rows of the preview become consent register rows
// waiting for registration (status 0). A row whose institution, bank, account and payer number
// the register holds already is skipped, as is a row without a resident number; every row is
// noted in the import's log. All rows go in one transaction: an import cut short stores none.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "client/import/WorkbookGrid.h"

struct AppContext;
class Messages;

namespace db {
class Connection;
}

namespace imports {

struct RegisterImport {
  bool ok = true;      // false when the register could not be written (nothing stored)
  QString message;     // the failure, for the user
  int appended = 0;
  int refused = 0;     // duplicates, rows without a resident number, rows that failed to post
  QStringList lines;   // the log: one line per row, its text joined with its note
};

// Appends the rows of `grid` (the preview's cleaned values: 0 name, 1 institution, 2 bank,
// 3 account, 4 payer number, 5 resident number, 6 application date, 7 payment day, 8 branch).
// `now` stamps rows without an application date. The wait text counts the appended rows.
RegisterImport importConsentRows(db::Connection& connection, const ImportGrid& grid, const QDateTime& now,
                                 Messages& messages);

// The end of an import as the screen shows it: the activity log line, the log file
// "Temp/출금동의신청.txt" with its message and the text editor, then the count message.
// Returns the number of rows appended.
int reportConsentImport(AppContext& context, const RegisterImport& result);

// The log file of the consent import below the program folder.
QString consentImportLogFile(const QString& tempFolder);

}  // namespace imports
