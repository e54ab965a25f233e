#pragma once
// Work on whole batches: the totals of a batch by bank group and the recount that stores them,
// the hold toggle, the copies of a batch (all details or the failed ones) and of a template.
// Each runs in one transaction with set-based statements, in chunks so that the wait window
// can show progress.

#include <QDate>
#include <QString>
#include <optional>

#include "client/batches/BatchTables.h"
#include "client/db/Sql.h"

class Messages;

namespace batches {

struct Totals {
  qint64 count = 0;
  qint64 amount = 0;
};
// All details; the central association (10, 11); the member cooperatives (12 to 15); other banks.
struct BatchTotals {
  Totals all, central, member, other;
};

// The four-part query over the details of one header.
std::optional<BatchTotals> readTotals(db::Connection& connection, const BatchTables& tables, qint64 headerId,
                                      db::Status* status = nullptr);

// The close-time recount: for a header below 송신완료, stores the totals (TotNo/TotMoney and the
// E1 pairs) and moves -1 to 1 when details exist, anything to -1 when none does.
db::Status recount(db::Connection& connection, const BatchTables& tables, qint64 headerId);

// Sets the state of a header and of every detail of it, all or nothing.
db::Status setBatchState(db::Connection& connection, const BatchTables& tables, qint64 headerId, int state);

// The log line after a header was written: caption + action (" 자료입력", " 전체복사", ...) and
// ", GiganID10 v", ", IcheDate v", ", SendDate v", ", STime v", ", RDate v", ", TotNo v",
// ", TotMoney v", ", DataNo v", ", State v" read from the stored header.
QString headerLogLine(db::Connection& connection, const BatchTables& tables, qint64 headerId, const QString& caption,
                      const QString& action);

struct CopyOutcome {
  qint64 newId = -1;     // -1: no header was made
  qint64 rows = 0;       // details copied
  qint64 amount = 0;
  bool replacedBankCodes = false;  // a 21 or 26 became 88
  bool complete = true;  // false: a failure stopped the copy after newId was made
  db::Status status;     // the failure, if any
};

// Copies a deposit batch into a new header dated `transferDate`: every detail, or with
// `failedOnly` those whose flag is 'X' or 'N'. A failure part-way keeps what was copied (with
// the totals of what was copied) and holds the copy back (송신불가) so that half a batch is never
// sent by itself.
CopyOutcome copyDepositBatch(db::Connection& connection, Messages& messages, qint64 sourceId, bool failedOnly,
                             const QDate& transferDate);

// Creates a deposit batch from a template of GroupTo1/GroupTo2, details numbered from 1, with
// the totals by bank group. The template detail's salary kind is carried over.
CopyOutcome copyDepositTemplate(db::Connection& connection, Messages& messages, qint64 templateId,
                                const QDate& transferDate);

}  // namespace batches
