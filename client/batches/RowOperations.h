#pragma once
// The row operations every batch screen shares, over the tables of its kind: deleting headers
// with their details, deleting details, changing the amount of details, and searching for bad
// accounts. Each asks the user through Messages, runs in one transaction and writes its log
// line for what was actually done.
//
// A failure part-way keeps what was completed before it (whole headers with all their details,
// whole statements of details) and is shown with the store's message; no row is ever left half
// changed.

#include <QList>
#include <QString>
#include <functional>

#include "client/batches/BatchTables.h"
#include "client/db/Sql.h"

class AccountChecks;
class ActivityLog;
class Messages;

namespace batches {

class RowSet;

struct RowOpContext {
  Messages& messages;
  const ActivityLog& log;
  db::Connection& connection;
};

// The wait window's progress in percent, stepped only when the percentage grows, so that long
// work pays for at most a hundred repaints.
class PercentProgress {
 public:
  PercentProgress(Messages& messages, const QString& text, qint64 total);
  void advanceTo(qint64 done);

 private:
  Messages& messages_;
  qint64 total_;
  int shown_ = 0;
};

// Statements over many keys bind this many at a time.
inline constexpr int kChunkKeys = 500;

// Runs `sql` (holding "%1" for the list of key placeholders) over `ids` in chunks of kChunkKeys;
// stops at the first failure. A SELECT hands each row it returns to `eachRow`. The number of keys
// done, the rows the statements changed, and the failure.
struct ChunkRun {
  int done = 0;
  int affected = 0;
  db::Status status;
};
ChunkRun runChunks(db::Connection& c, const QString& sql, const QList<qint64>& ids, const db::Params& extra,
                   PercentProgress* progress, const std::function<void(db::Query&)>& eachRow = {});

// Deletes headers with their details. `selected`: the selected headers in grid order (empty
// when none is selected); `current`: the current header (-1 for none). Asks twice; the ids of
// the headers deleted, in order.
QList<qint64> deleteHeaders(RowOpContext& context, const BatchTables& tables, const QString& caption,
                            const QList<qint64>& selected, qint64 current);

// The log line of a deleted header: caption + " 자료삭제" + ", Field value" for each field of the
// shared list that the header table has.
QString headerDeleteLogLine(const QString& caption, const QStringList& tableFields,
                            const std::function<QVariant(const QString&)>& value);

// Deletes details of one header. `selected` as above; `rowCount`: the rows of the grid (all of
// the header's details). Asks once; the number of details deleted.
int deleteDetails(RowOpContext& context, const BatchTables& tables, const QString& caption, qint64 headerId,
                  const QList<qint64>& selected, qint64 current, int rowCount);

// Asks for an amount (initially `currentAmount`) and writes it into the selected details, or the
// current one when none is selected. Rows already sent keep theirs. The number of rows changed;
// 0 when the user cancelled or the text is no amount.
int changeAmount(RowOpContext& context, const BatchTables& tables, const QString& caption, const QList<qint64>& selected,
                 qint64 current, const QString& currentAmount);

// From `fromRow` on (the current row itself first): the first row whose bank code is unknown,
// or whose account fails the account check. Shows what was found. The row to make current: the
// row found, or the last row.
int findBadAccount(Messages& messages, RowSet& rows, int fromRow, const std::function<bool(const QString&)>& knownBank,
                   const AccountChecks& accounts);

}  // namespace batches
