#pragma once
// Work on whole batches of any kind (see BatchKind.h): the totals of a batch by bank group and
// the recount that stores them, the count of fund kinds a collection may send at once, the hold
// toggle, the copies of a batch (all details or the failed ones), of a template into a batch and
// of a template into a new template. Each runs in one transaction with set-based statements, in
// chunks so that the wait window can show progress.

#include <QDate>
#include <QString>
#include <optional>

#include "client/batches/BatchKind.h"
#include "client/db/Sql.h"

class Messages;

namespace batches {

struct Totals {
  qint64 count = 0;
  qint64 amount = 0;
};
// All details; the central association; the member cooperatives; other banks.
struct BatchTotals {
  Totals all, central, member, other;
};

// The four-part query over the details of one header, by the given groups.
std::optional<BatchTotals> readTotals(db::Connection& connection, const BatchTables& tables, const BankGroups& groups,
                                      qint64 headerId, db::Status* status = nullptr);

// The close-time recount. Batches: for a header below 송신완료, stores the totals (TotNo/TotMoney
// and the E1 pairs, by the kind's groups) and moves -1 to 1 when details exist, anything to -1
// when none does. Templates: the count and sum of the details only.
db::Status recount(db::Connection& connection, const BatchKind& kind, qint64 headerId);

// The number of fund kinds among the waiting details (State 1) of a header.
std::optional<int> waitingFundKinds(db::Connection& connection, const BatchKind& kind, qint64 headerId,
                                    db::Status* status = nullptr);
// A collection sends at most fifteen fund kinds at once.
inline constexpr int kMaxFundKinds = 15;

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

// Copies a batch into a new header dated `transferDate`: every detail, or with `failedOnly`
// those whose flag is 'X' or 'N'. Deposits replace the merged bank codes; apartment copies take
// `today` as their send date and their payer numbers from 동 and 호. A failure part-way keeps
// what was copied (with the totals of what was copied) and holds the copy back (송신불가) so
// that half a batch is never sent by itself.
CopyOutcome copyBatch(db::Connection& connection, Messages& messages, const BatchKind& kind, qint64 sourceId, bool failedOnly,
                      const QDate& transferDate, const QDate& today);

// Creates a batch of `kind` from one of its templates, details numbered from 1, with the totals
// by the deposit's bank groups (the close-time recount of the details puts the kind's own in
// place). The deposit template's salary kinds are carried over; apartment rows take their payer
// numbers from 동 and 호.
CopyOutcome copyTemplate(db::Connection& connection, Messages& messages, const BatchKind& kind, qint64 templateId,
                         const QDate& transferDate);

// 복사 on a template screen: a new template "이름없음" dated `tomorrow` with the institution,
// password, totals, state and every detail of `sourceId`.
CopyOutcome duplicateTemplate(db::Connection& connection, Messages& messages, const BatchKind& templateKind, qint64 sourceId,
                              const QDate& tomorrow, const QDate& today);

}  // namespace batches
