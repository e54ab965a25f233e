/*
 * Implements the shared row operations. Deletions and the amount change each confirm with the user
 * and run their statements inside one db::Transaction; log lines are written and failures reported
 * through reportFailure only after the commit. Statements over many detail keys go through
 * runChunks, which binds keys in groups of kChunkKeys and feeds a PercentProgress when one is
 * given. Header deletion instead walks the ids one at a time, reading each header for its log line
 * before guarding its deletes with a savepoint. findBadAccount works on an already loaded RowSet
 * rather than the store.
 */
#include "client/batches/RowOperations.h"

#include <QSqlRecord>

#include "client/app/ActivityLog.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/batches/RowSet.h"
#include "common/Messages.h"
#include "common/Texts.h"

namespace batches {
namespace {

// Builds the placeholder list for `n` keys; for example, n = 3 gives ":k0, :k1, :k2", matching the
// names runChunks binds.
QString inList(int n) {
  QStringList marks;
  for (int i = 0; i < n; ++i) marks << QStringLiteral(":k%1").arg(i);
  return marks.join(QStringLiteral(", "));
}

// Writes the status text to the activity log as an error entry, then shows the store's message to
// the user.
void reportFailure(RowOpContext& context, const db::Status& status) {
  context.log.log(status.text(), true);
  context.messages.error(status.message);
}

}  // namespace

// For example, 1,234 ids run as chunks of 500, 500 and 234.
ChunkRun runChunks(db::Connection& c, const QString& sql, const QList<qint64>& ids, const db::Params& extra,
                   PercentProgress* progress, const std::function<void(db::Query&)>& eachRow) {
  ChunkRun run;
  std::unique_ptr<db::Query> full;
  for (qsizetype at = 0; at < ids.size(); at += kChunkKeys) {
    const int n = static_cast<int>(std::min<qsizetype>(kChunkKeys, ids.size() - at));
    std::unique_ptr<db::Query> partial;
    db::Query* q;
    if (n == kChunkKeys) {
      // The full-size statement is prepared once and reused for every full chunk; only a short
      // last chunk needs its own statement.
      if (!full) full = std::make_unique<db::Query>(c, sql.arg(inList(kChunkKeys)));
      q = full.get();
    } else {
      partial = std::make_unique<db::Query>(c, sql.arg(inList(n)));
      q = partial.get();
    }
    // The extra parameters are bound again for each chunk, because the last chunk may use a fresh
    // statement.
    q->bind(extra);
    for (int i = 0; i < n; ++i) q->bind(QStringLiteral(":k%1").arg(i), ids[at + i]);
    // On failure, `done` and `affected` still count only the chunks that ran before it.
    run.status = q->exec();
    if (!run.status) return run;
    if (eachRow) {
      while (q->next()) eachRow(*q);
      // finish() releases the SELECT's result set before the statement is bound and run for the
      // next chunk.
      q->finish();
    }
    run.done += n;
    run.affected += q->rowsAffected();
    // Progress is reported in keys done, not rows affected, so it reaches 100 percent even when
    // some keys match nothing.
    if (progress) progress->advanceTo(run.done);
  }
  return run;
}

PercentProgress::PercentProgress(Messages& messages, const QString& text, qint64 total)
    : messages_(messages), total_(std::max<qint64>(total, 1)) {
  messages_.showProgress(text, 0, 100, false);
}

void PercentProgress::advanceTo(qint64 done) {
  // For example, total 1,234 and done 500 give 500 * 100 / 1234 = 40, so the loop steps the window
  // 40 times; a smaller `done` than already shown steps nothing.
  const int percent = static_cast<int>(std::min<qint64>(100, done * 100 / total_));
  while (shown_ < percent) {
    messages_.stepProgress();
    ++shown_;
  }
}

QString headerDeleteLogLine(const QString& caption, const QStringList& tableFields,
                            const std::function<QVariant(const QString&)>& value) {
  // Fields are logged in this fixed order, whatever order the header table has them in.
  static const QStringList listed{QStringLiteral("GiganID"),      QStringLiteral("Gigan_ID"),     QStringLiteral("Gygan_ID"),
                                  QStringLiteral("GiganCode"),    QStringLiteral("IcheDate"),     QStringLiteral("SendDate"),
                                  QStringLiteral("STime"),        QStringLiteral("RDate"),        QStringLiteral("Trade_Dt"),
                                  QStringLiteral("Trans_Dt"),     QStringLiteral("Trans_Ti"),     QStringLiteral("TotNo"),
                                  QStringLiteral("TotMoney"),     QStringLiteral("Tot_Ok_In_No"), QStringLiteral("Tot_Ok_In_Pay"),
                                  QStringLiteral("Pay_Ip_No"),    QStringLiteral("Pay_Ip_Mon"),   QStringLiteral("DataNo"),
                                  QStringLiteral("State")};
  QString line = caption + QStringLiteral(" 자료삭제");
  for (const QString& f : listed)
    if (tableFields.contains(f, Qt::CaseInsensitive)) line += QStringLiteral(", ") + f + u' ' + plainText(value(f));
  return line;
}

QList<qint64> deleteHeaders(RowOpContext& context, const BatchTables& tables, const QString& caption,
                            const QList<qint64>& selected, qint64 current) {
  // One selected row is the row meant, even when the cursor stands elsewhere.
  const QList<qint64> ids = selected.isEmpty() ? (current >= 0 ? QList<qint64>{current} : QList<qint64>{}) : selected;
  if (ids.isEmpty()) return {};
  // With nothing selected, the confirmation speaks of the one current row.
  const int count = selected.isEmpty() ? 1 : static_cast<int>(selected.size());
  if (!context.messages.confirm(QStringLiteral("선택된 %1개의 자료를 삭제하시겠습니까?").arg(count), false)) return {};
  if (!context.messages.confirm(QStringLiteral("한번 삭제된 자료는 다시 복구할 수 없습니다.\r\r정말 삭제하시겠습니까?"), false))
    return {};

  // Two or more ids get a stepped progress window; a single id gets a plain wait window.
  const bool many = ids.size() >= 2;
  if (many)
    context.messages.showProgress(QStringLiteral("자료 삭제 처리 중..."), 0, static_cast<int>(ids.size()), true);
  else
    context.messages.showWait(QStringLiteral("자료 삭제 처리 중..."));

  db::Connection& c = context.connection;
  // The header's field names are read once, before the transaction, and are reused for every log
  // line.
  const QStringList fields = c.fieldNames(tables.header);
  QList<qint64> deleted;
  QStringList lines;
  db::Status failure;
  {
    db::Transaction tx(c);
    if (!tx.active()) {
      failure = tx.beginStatus();
    } else {
      // All three statements are prepared once and rebound for each id.
      db::Query read(c, QStringLiteral("SELECT * FROM %1 WHERE %2 = :id").arg(tables.header, tables.key));
      db::Query details(c, QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(tables.detail, tables.key));
      db::Query header(c, QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(tables.header, tables.key));
      for (qint64 id : ids) {
        read.bind(QStringLiteral(":id"), id);
        if (failure = read.exec(); !failure) break;
        if (!read.next()) {  // gone already
          read.finish();
          if (many) context.messages.stepProgress();
          continue;
        }
        // The record is taken before the delete, so the log line shows the header's values as they
        // were.
        const QSqlRecord record = read.raw().record();
        const QString line =
            headerDeleteLogLine(caption, fields, [&](const QString& f) { return record.value(f); });
        // The read is finished before the deletes run on the same connection.
        read.finish();
        // A header goes with all its details or not at all.
        if (failure = c.exec(QStringLiteral("SAVEPOINT header_delete")); !failure) break;
        details.bind(QStringLiteral(":id"), id);
        header.bind(QStringLiteral(":id"), id);
        failure = details.exec();
        if (failure) failure = header.exec();
        if (!failure) {
          // The savepoint rollback undoes this header's detail delete, so earlier headers remain
          // deleted and are committed below.
          c.exec(QStringLiteral("ROLLBACK TO header_delete"));
          c.exec(QStringLiteral("RELEASE header_delete"));
          break;
        }
        c.exec(QStringLiteral("RELEASE header_delete"));
        deleted << id;
        lines << line;
        if (many) context.messages.stepProgress();
      }
      // What was deleted before a failure stays deleted.
      if (const db::Status s = tx.commit(); !s) {
        failure = s;
        // When the commit fails nothing is reported as deleted and no log line is written.
        deleted.clear();
        lines.clear();
      }
    }
  }
  context.messages.closeWait();
  // Log lines are written only after the commit, one per header actually deleted.
  for (const QString& line : lines) context.log.log(line);
  if (!failure) reportFailure(context, failure);
  return deleted;
}

int deleteDetails(RowOpContext& context, const BatchTables& tables, const QString& caption, qint64 headerId,
                  const QList<qint64>& selected, qint64 current, int rowCount) {
  if (rowCount <= 0 || (selected.isEmpty() && current < 0)) return 0;
  const QList<qint64> ids = selected.isEmpty() ? QList<qint64>{current} : selected;
  const int count = static_cast<int>(ids.size());
  if (!context.messages.confirm(QStringLiteral("선택된 %1 개의 자료를 삭제하시겠습니까?").arg(count), false)) return 0;
  if (!selected.isEmpty()) context.messages.showWait(QStringLiteral("자료 삭제 처리 중..."));

  db::Connection& c = context.connection;
  int done = 0;
  db::Status failure;
  {
    db::Transaction tx(c);
    if (!tx.active()) {
      failure = tx.beginStatus();
    } else {
      bool all = false;
      // The single-statement path is taken only when every grid row is selected and the store
      // confirms the header has exactly that many details. For example, 300 of 300 selected while
      // the store holds 301 falls back to deleting by detail keys.
      if (count == rowCount) {
        db::Query total(c, QStringLiteral("SELECT Count(*) FROM %1 WHERE %2 = :id").arg(tables.detail, tables.key));
        total.bind(QStringLiteral(":id"), headerId);
        all = total.exec() && total.next() && total.value(0).toLongLong() == count;
      }
      if (all) {
        // Every detail of the header: one statement through the header's index.
        failure = c.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(tables.detail, tables.key),
                         {{QStringLiteral(":id"), headerId}});
        if (failure) done = count;
      } else {
        // The "%1" argument leaves the placeholder in the SQL for runChunks to fill with the key
        // list.
        const ChunkRun run = runChunks(
            c, QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(tables.detail, tables.detailKey, QStringLiteral("%1")),
            ids, {}, nullptr);
        failure = run.status;
        // `done` counts rows the store actually deleted, which can be fewer than the selected ids.
        done = run.affected;
      }
      if (const db::Status s = tx.commit(); !s) {
        failure = s;
        done = 0;
      }
    }
  }
  context.messages.closeWait();
  if (done > 0) context.log.log(caption + QStringLiteral(" 자료삭제 %1 건").arg(done));
  if (!failure) reportFailure(context, failure);
  return done;
}

int changeAmount(RowOpContext& context, const BatchTables& tables, const QString& caption, const QList<qint64>& selected,
                 qint64 current, const QString& currentAmount) {
  const QList<qint64> ids = selected.isEmpty() ? (current >= 0 ? QList<qint64>{current} : QList<qint64>{}) : selected;
  if (ids.isEmpty()) return 0;
  const std::optional<QString> typed =
      context.messages.inputText(QStringLiteral("이체금액 입력"), QStringLiteral("이체금액"), currentAmount);
  if (!typed) return 0;
  // Text that parseMoney rejects stops the operation before any transaction is opened.
  const std::optional<qint64> amount = texts::parseMoney(*typed);
  if (!amount) {
    context.messages.information(QStringLiteral("이체금액이 적절하지 않습니다."));
    return 0;
  }
  db::Connection& c = context.connection;
  int changed = 0;
  db::Status failure;
  {
    // The progress object is scoped to this block, so it is gone before closeWait runs.
    PercentProgress progress(context.messages, QStringLiteral("이체금액 변경 처리 중..."), ids.size());
    db::Transaction tx(c);
    if (!tx.active()) {
      failure = tx.beginStatus();
    } else {
      // Rows already sent keep the amount they were sent with.
      const ChunkRun run = runChunks(c,
                                     QStringLiteral("UPDATE %1 SET IcheMoney = :money WHERE %2 IN (%3) AND COALESCE(State, 0) < 2")
                                         .arg(tables.detail, tables.detailKey, QStringLiteral("%1")),
                                     ids, {{QStringLiteral(":money"), *amount}}, &progress);
      failure = run.status;
      // `changed` counts only the rows the UPDATE touched; rows excluded by their state are not
      // counted.
      changed = run.affected;
      if (const db::Status s = tx.commit(); !s) {
        failure = s;
        changed = 0;
      }
    }
  }
  context.messages.closeWait();
  if (changed > 0)
    context.log.log(caption + QStringLiteral(" 이체금액수정 %1 건, IcheMoney %2").arg(changed).arg(*amount));
  if (!failure) reportFailure(context, failure);
  return changed;
}

int findBadAccount(Messages& messages, RowSet& rows, int fromRow, const std::function<bool(const QString&)>& knownBank,
                   const AccountChecks& accounts) {
  const int bank = rows.fieldIndex(QStringLiteral("BankCode"));
  const int account = rows.fieldIndex(QStringLiteral("BankNo"));
  // The search starts at the current row itself; a negative `fromRow` starts from the first row.
  for (int row = std::max(0, fromRow); row < rows.count(); ++row) {
    const QString code = rows.value(row, bank).toString();
    // The bank code is checked first; an account is validated only against a known bank.
    if (!knownBank(code)) {
      messages.information(QStringLiteral("은행코드 오류가 발견되었습니다."));
      return row;
    }
    if (!accounts.accountValid(code, rows.value(row, account).toString())) {
      messages.information(QStringLiteral("계좌번호 오류가 발견되었습니다."));
      return row;
    }
  }
  messages.information(QStringLiteral("커서 이후의 계좌번호 오류가 발견되지 않았습니다."));
  // When nothing is found the last row becomes current; with no rows at all this returns -1.
  return rows.count() - 1;
}

}  // namespace batches
