/*
 * Runs one of three status changes over rows of TongRegister that the user chose, and counts the
 * register's rows by status. runStatusAction first re-reads the chosen rows and keeps, in the
 * user's order, only those that still exist. It then applies the action's refusals and questions
 * through context.messages. Next it rewrites Status and clears the send, receive and result
 * columns in slices inside one transaction, showing progress after each slice. The outcome is
 * written to context.log and told to the user. readStatusCounts is a separate read that the counts
 * of the radio group depend on.
 */
#include "client/consent/StatusActions.h"

#include <QHash>
#include <QSet>

#include "client/app/ActivityLog.h"
#include "client/batches/BatchHeaders.h"
#include "client/batches/RowOperations.h"
#include "client/consent/RegisterContext.h"
#include "client/db/TDM1.h"
#include "common/Messages.h"

namespace consent {
namespace {

// The three texts of an action: the message shown on success, the message shown on failure, and
// the word appended to the log line after registerCaption().
struct ActionText {
  const char* success;
  const char* failure;
  const char* logName;
};

// An action value outside the three cases gets three empty texts.
ActionText textsOf(StatusAction action) {
  switch (action) {
    case StatusAction::Register: return {"일괄 등록신청되었습니다.", "등록신청이  실패 되었습니다.", " 등록신청"};
    case StatusAction::Cancel: return {"일괄 해지신청되었습니다.", "해지신청이  실패 되었습니다.", " 해지신청"};
    case StatusAction::Reset: return {"일괄 재신청되었습니다.", "재신청이  실패 되었습니다.", " 재신청"};
  }
  return {"", "", ""};
}

// Gives the SQL expression that is placed after "SET Status =" in the update. Register and Cancel
// set a constant; Reset decides per row.
QString newStatusSql(StatusAction action) {
  switch (action) {
    case StatusAction::Register: return QStringLiteral("0");
    case StatusAction::Cancel: return QStringLiteral("4");
    // For example, a row at 6 goes to 4 and a row at 2 goes to 0.
    case StatusAction::Reset: return QStringLiteral("CASE WHEN Status BETWEEN 4 AND 7 THEN 4 ELSE 0 END");
  }
  return {};
}

// A chosen row as read back before the change. status stays a QVariant so that a NULL Status can
// be told apart from 0.
struct Chosen {
  QString name;
  QVariant status;
};

// A NULL status never matches, even though toInt() of a null value gives 0.
bool hasStatus(const Chosen& row, int status) { return !row.status.isNull() && row.status.toInt() == status; }

// Writes the status text to the log as an error, then shows the batch post-failure message if one
// is given for this status, otherwise the status's own message.
void reportFailure(RegisterContext& context, const db::Status& status) {
  context.log.log(status.text(), true);
  context.messages.error(batches::postFailureMessage(status).value_or(status.message));
}

}  // namespace

// The register's caption. It starts every log line that an action writes.
QString registerCaption() { return QStringLiteral("출금동의 등록/해지"); }

// Reset has no caption of its own and shares the one used for Register.
QString actionCaption(StatusAction action) {
  return action == StatusAction::Cancel ? QStringLiteral("해지신청") : QStringLiteral("등록신청");
}

// Returns the number of rows the update affected. It returns 0 on every early exit: an empty or
// vanished selection, a refusal, an answer that stops the action, or a failure.
int runStatusAction(RegisterContext& context, StatusAction action, const QList<qint64>& rowIds, Confirmation confirmation) {
  Messages& messages = context.messages;
  const QString selectFirst = QStringLiteral("키보드(Shift)+방향키, 마우스+키보드(CTRL)키를 이용하여 선택하세요");
  // The same hint is shown again below when none of the given rowids still exists.
  if (rowIds.isEmpty()) {
    messages.information(selectFirst);
    return 0;
  }
  db::Connection& c = context.data.connection();

  // The chosen rows as they are now, in the order the user sees them.
  QHash<qint64, Chosen> found;
  found.reserve(rowIds.size());
  // Reads the rows in chunks through a rowid IN list. Rows deleted since the user chose them
  // simply do not come back.
  const batches::ChunkRun read = batches::runChunks(
      c, QStringLiteral("SELECT rowid, NAME, Status FROM TongRegister WHERE rowid IN (%1)"), rowIds, {}, nullptr,
      [&found](db::Query& q) { found.insert(q.value(0).toLongLong(), {q.value(1).toString(), q.value(2)}); });
  // A failed read stops before anything is asked or changed.
  if (!read.status) {
    reportFailure(context, read.status);
    return 0;
  }
  // Builds the list of ids to act on. It follows the order of rowIds, skips ids that were not
  // found, and keeps only the first of any duplicate. For example, [7, 3, 7, 9] with row 9 gone
  // becomes [7, 3].
  QList<qint64> ids;
  ids.reserve(found.size());
  QSet<qint64> taken;
  for (qint64 id : rowIds)
    if (found.contains(id) && !taken.contains(id)) {
      taken.insert(id);
      ids << id;
    }
  // Every given rowid may have disappeared, which leaves nothing to act on.
  if (ids.isEmpty()) {
    messages.information(selectFirst);
    return 0;
  }

  const QString caption = actionCaption(action);
  if (action == StatusAction::Reset) {
    // A registration still waiting is taken back by deleting it, not by resetting it.
    for (qint64 id : ids)
      if (hasStatus(found[id], 0)) {
        // The first waiting row in the user's order is named, and the whole action is refused,
        // including every other row.
        messages.information(found[id].name + QStringLiteral(":데이타를 삭제하셔야 합니다."));
        return 0;
      }
  } else if (action == StatusAction::Register) {
    // Only the first completed row triggers the question. The break after a No keeps the box from
    // coming up once per completed row.
    for (qint64 id : ids)
      if (hasStatus(found[id], 2)) {
        // Registering a completed registration again is rarely meant: stopping is the default.
        if (messages.box(QStringLiteral("등록 완료건이 존재합니다"), QStringLiteral("작업을 취소 하시겠습니까?"), MsgIcon::Question,
                         MsgButton::Yes | MsgButton::No, MsgButton::Yes) != MsgButton::No)
          return 0;
        // The answer No is the only way to go on; Yes, or closing the box, returns 0.
        break;
      }
  }
  // Confirmation::Given skips only this final question. The refusals and questions above still
  // apply.
  if (confirmation == Confirmation::Ask) {
    const QString text = ids.size() == 1 ? QStringLiteral("이름 = [") + found[ids.first()].name + QStringLiteral("] 를 신청하시겠습니까?")
                                         : QStringLiteral("선택갯수 = [%1] 일괄 신청하시겠습니까?").arg(ids.size());
    if (messages.box(text, caption, MsgIcon::Question, MsgButton::Ok | MsgButton::Cancel, MsgButton::Cancel) != MsgButton::Ok)
      return 0;
  }

  // Both placeholders are filled in one arg call, which does not rescan the inserted SQL. %1
  // becomes the new-status expression and %2 becomes a literal "%1", which runChunks later fills
  // with each slice's rowid list.
  const QString update = QStringLiteral("UPDATE TongRegister SET Status = %1, Senddate = NULL, Receivedate = NULL, ResultYN = NULL, "
                                        "ResultCD = NULL WHERE rowid IN (%2)")
                             .arg(newStatusSql(action), QStringLiteral("%1"));
  const QString progress = QStringLiteral("자료 변환 중...현재 %1건 처리");
  // changed adds up the rows each slice affected. It is only reported once the whole transaction
  // has committed.
  int changed = 0;
  db::Status failure;
  {
    // The transaction is scoped by this block. Leaving the block without a commit is what undoes
    // partly applied slices.
    db::Transaction tx(c);
    if (!tx.active()) {
      failure = tx.beginStatus();
    } else {
      messages.showWait(progress.arg(0));
      // Each pass sends at most batches::kChunkKeys ids. The loop stops early as soon as a slice
      // returns an unsuccessful status, and the wait text then shows the running affected count.
      for (qsizetype at = 0; at < ids.size() && failure; at += batches::kChunkKeys) {
        const batches::ChunkRun run = batches::runChunks(c, update, ids.mid(at, batches::kChunkKeys), {}, nullptr);
        failure = run.status;
        changed += run.affected;
        messages.showWait(progress.arg(changed));
      }
      // The commit is tried only when every slice succeeded, and its own status replaces the
      // loop's.
      if (failure) failure = tx.commit();
      // Anything short of the whole action is rolled back with the transaction.
    }
  }
  // The wait box is closed on both paths, including when the transaction could not begin.
  messages.closeWait();
  const ActionText texts = textsOf(action);
  // The variable named failure holds the last status. It is falsy only when the begin, a slice or
  // the commit failed.
  if (!failure) {
    reportFailure(context, failure);
    messages.information(QString::fromUtf8(texts.failure));
    return 0;
  }
  // For example, cancelling 3 rows logs the caption followed by " 해지신청 3 건".
  context.log.log(registerCaption() + QString::fromUtf8(texts.logName) + QStringLiteral(" %1 건").arg(changed));
  messages.information(QString::fromUtf8(texts.success));
  return changed;
}

// counts must point to a valid StatusCounts. It is cleared first, so a failed query leaves every
// count at zero.
db::Status readStatusCounts(db::Connection& connection, StatusCounts* counts) {
  *counts = {};
  db::Query q(connection, QStringLiteral("SELECT Status, COUNT(*) FROM TongRegister GROUP BY Status"));
  // The query is executed before rows are read; a failed exec is returned as it is.
  if (db::Status s = q.exec(); !s) return s;
  while (q.next()) {
    const QVariant status = q.value(0);
    const qint64 n = q.value(1).toLongLong();
    counts->all += n;
    // A NULL status is mapped to -1 so that it falls into other, together with codes past the
    // array. For example, 3 rows at status 9 add 3 to other and 3 to all.
    const int code = status.isNull() ? -1 : status.toInt();
    if (code >= 0 && code < static_cast<int>(counts->byStatus.size()))
      counts->byStatus[static_cast<size_t>(code)] += n;
    else
      counts->other += n;
  }
  // Reaching the end of the rows counts as success. Nothing checks whether next() ended because of
  // an error.
  return db::Status::success();
}

}  // namespace consent
