/*
 * Copies batches and templates and keeps header totals in step with their details. Each copy
 * function fills a CopyPlan: the column lists of the new header and details, a filter on source
 * rows, and a totals step. runCopy then carries the plan out in one transaction. It inserts the
 * header under the next free key, lists the source detail keys, inserts the details in key-range
 * chunks while the progress moves, runs the totals step, and holds back an incomplete copy.
 * readTotals and storeTotals compute and write the bank-group breakdown that recount also uses.
 * setBatchState and headerLogLine serve the screens' state changes and log lines.
 */
#include "client/batches/BatchWork.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <vector>

#include "client/batches/RowOperations.h"
#include "common/Messages.h"

namespace batches {
namespace {

// Details copied per statement: large enough that the statements cost nothing beside the rows,
// small enough that the wait window moves.
constexpr int kCopyChunk = 4096;

// The breakdown columns: a batch copy takes them as they are, and storeTotals writes them from
// readTotals.
const QStringList kE1Fields{QStringLiteral("E1TotNo"), QStringLiteral("E1TotMon"), QStringLiteral("E1JunNo"), QStringLiteral("E1JunMon"),
                            QStringLiteral("E1JoNo"),  QStringLiteral("E1JoMon"),  QStringLiteral("E1SucNo"), QStringLiteral("E1SucMon")};

qint64 nextHeaderId(db::Connection& c, const BatchTables& tables) {
  // The next key is the largest one plus one, or 1 in an empty table. runCopy reads it inside its
  // transaction, just before inserting the header.
  return c.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(tables.key, tables.header)).toLongLong();
}

// Target columns and the source expressions that fill them, built up per kind.
struct Columns {
  QStringList targets, sources;
  // An empty source copies the column of the same name.
  Columns& add(const QString& target, const QString& source = QString()) {
    targets << target;
    sources << (source.isEmpty() ? target : source);
    return *this;
  }
  Columns& same(const QStringList& fields) {
    for (const QString& f : fields) add(f);
    return *this;
  }
  // Targets and sources pair up by position, so each add keeps the two lists the same length.
  // `where` may also end in an ORDER BY, as runCopy's detail statement does.
  QString insert(const QString& table, const QString& from, const QString& where) const {
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE %5")
        .arg(table, targets.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")), from, where);
  }
};

// The values a statement holds placeholders for.
db::Params usedBy(const QString& sql, const db::Params& params) {
  db::Params used;
  for (const auto& [name, value] : params)
    if (sql.contains(QRegularExpression(QRegularExpression::escape(name) + QStringLiteral("\\b")))) used.push_back({name, value});
  return used;
}

// 동 followed by 호: the payer number of an apartment row.
const QString kDongHo = QStringLiteral("TRIM(COALESCE(Dong, '')) || TRIM(COALESCE(Ho, ''))");

// The keys of the rows a copy reads, in order.
std::vector<qint64> sourceKeys(db::Connection& c, const QString& table, const QString& key, const QString& link,
                               const QString& filter, qint64 sourceId, db::Status& status) {
  std::vector<qint64> ids;
  // `filter` follows the link condition directly, so it must begin with " AND". Keys come back
  // ascending, and the chunking depends on that order.
  db::Query q(c, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :src%4 ORDER BY %1").arg(key, table, link, filter));
  q.bind(QStringLiteral(":src"), sourceId);
  status = q.exec();
  if (!status) return ids;
  while (q.next()) ids.push_back(q.value(0).toLongLong());
  return ids;
}

// Runs `insert` (holding :lo and :hi, the key range of one chunk, :base, the number of rows
// before it, and the values already bound) over the source keys in chunks. The number of keys
// done.
qint64 copyInChunks(db::Query& insert, const std::vector<qint64>& ids, PercentProgress& progress, bool numbered,
                    db::Status& status) {
  qint64 done = 0;
  for (size_t at = 0; at < ids.size(); at += kCopyChunk) {
    // Example: 10000 keys make chunks over the indexes 0-4095, 4096-8191 and 8192-9999, with :base
    // 0, 4096 and 8192. Since the keys are sorted and read with the same filter, BETWEEN the
    // chunk's first and last key covers exactly those rows.
    const size_t last = std::min(ids.size(), at + kCopyChunk) - 1;
    // :base is bound only for numbered copies, whose statement holds it. The values from `params`
    // were bound once, before the loop.
    if (numbered) insert.bind(QStringLiteral(":base"), static_cast<qint64>(at));
    insert.bind(QStringLiteral(":lo"), ids[at]).bind(QStringLiteral(":hi"), ids[last]);
    status = insert.exec();
    // On a failed chunk the count stays at the keys of earlier chunks, and `status` carries the
    // error.
    if (!status) return done;
    done = static_cast<qint64>(last + 1);
    progress.advanceTo(done);
  }
  return done;
}

db::Status storeTotals(db::Connection& c, const BatchTables& tables, qint64 headerId, const BatchTotals& t,
                       const QString& stateSql) {
  // Both TotNo/TotMoney and E1TotNo/E1TotMon take the overall count and sum. `stateSql` is SQL
  // text, so it may refer to the row's current State.
  return c.exec(QStringLiteral("UPDATE %1 SET TotNo = :n, TotMoney = :m, E1TotNo = :n, E1TotMon = :m, "
                               "E1JunNo = :jn, E1JunMon = :jm, E1JoNo = :on, E1JoMon = :om, E1SucNo = :sn, E1SucMon = :sm, "
                               "State = %2 WHERE %3 = :id")
                    .arg(tables.header, stateSql, tables.key),
                {{QStringLiteral(":n"), t.all.count},
                 {QStringLiteral(":m"), t.all.amount},
                 {QStringLiteral(":jn"), t.central.count},
                 {QStringLiteral(":jm"), t.central.amount},
                 {QStringLiteral(":on"), t.member.count},
                 {QStringLiteral(":om"), t.member.amount},
                 {QStringLiteral(":sn"), t.other.count},
                 {QStringLiteral(":sm"), t.other.amount},
                 {QStringLiteral(":id"), headerId}});
}

// The count and sum of a header's details into TotNo and TotMoney.
void storeCount(db::Connection& c, const BatchTables& tables, qint64 headerId, CopyOutcome& out) {
  // execOrThrow raises db::DbError, which runCopy catches. A header without details sums to NULL,
  // which reads as 0.
  db::Query sum(c, QStringLiteral("SELECT Count(*), Sum(IcheMoney) FROM %1 WHERE %2 = :id").arg(tables.detail, tables.key));
  sum.bind(QStringLiteral(":id"), headerId);
  sum.execOrThrow();
  if (sum.next()) {
    out.rows = sum.value(0).toLongLong();
    out.amount = sum.value(1).toLongLong();
  }
  // The select is finished before the update runs on the same connection.
  sum.finish();
  c.execOrThrow(QStringLiteral("UPDATE %1 SET TotNo = :n, TotMoney = :m WHERE %2 = :id").arg(tables.header, tables.key),
                {{QStringLiteral(":n"), out.rows}, {QStringLiteral(":m"), out.amount}, {QStringLiteral(":id"), headerId}});
}

// One copy: a new header from one source row, then the source's details in chunks, then the
// totals. Whatever was posted is committed; a copy that stopped part-way is held back (송신불가),
// so that half a batch is never sent by itself; the user sees the failure and may delete it.
struct CopyPlan {
  CopyPlan(const BatchTables& t, QString from, QString wait, QString progress)
      : target(t), sourceDetail(std::move(from)), waitText(std::move(wait)), progressText(std::move(progress)) {}
  // A reference: the plan must not outlive the kind's tables. The totals lambdas also capture
  // locals of the copy functions by reference, which holds because runCopy returns before those
  // functions do.
  const BatchTables& target;
  QString sourceDetail;  // the table the details come from
  QString waitText, progressText;
  Columns header;        // of the new header, from the source header (:new, :src, :date, :today)
  QString headerSource;  // the table the header comes from
  Columns details;       // of the new details (:new, :date, :base)
  QString filter;        // more conditions on the source details
  bool numbered = false;
  // After the details: the totals of what was copied. `lastKey`: the last source detail copied
  // (-1: none).
  std::function<void(db::Connection&, CopyOutcome&, qint64 lastKey)> totals;
};

CopyOutcome runCopy(db::Connection& c, Messages& messages, const CopyPlan& plan, qint64 sourceId, const db::Params& values) {
  const BatchTables& t = plan.target;
  CopyOutcome out;
  // The wait window opens first, and every return path below closes it.
  messages.showWait(plan.waitText);
  db::Transaction tx(c);
  if (!tx.active()) {
    // Nothing was written, and newId is left as it was, so the caller sees a failure with no new
    // header.
    out.status = tx.beginStatus();
    messages.closeWait();
    return out;
  }
  try {
    const qint64 newId = nextHeaderId(c, t);
    db::Params params = values;
    params.push_back({QStringLiteral(":new"), newId});
    params.push_back({QStringLiteral(":src"), sourceId});
    // The source header is looked up by the same key column name, whether it sits in the batch or
    // the template header table.
    const QString headerSql = plan.header.insert(t.header, plan.headerSource, t.key + QStringLiteral(" = :src"));
    db::Query insertHeader(c, headerSql);
    insertHeader.bind(usedBy(headerSql, params));
    out.status = insertHeader.exec();
    // A status that is ok but with no row inserted means the source header is gone. The outcome
    // then has no newId.
    if (!out.status || insertHeader.rowsAffected() != 1) {  // a failure, or the source is gone
      messages.closeWait();
      return out;
    }
    out.newId = newId;

    // If the key list cannot be read, no detail is copied, but the totals step still runs on the
    // new header.
    const std::vector<qint64> ids = sourceKeys(c, plan.sourceDetail, t.detailKey, t.key, plan.filter, sourceId, out.status);
    qint64 done = 0;
    if (out.status) {
      PercentProgress progress(messages, plan.progressText, static_cast<qint64>(ids.size()));
      const QString detailSql = plan.details.insert(
          t.detail, plan.sourceDetail, QStringLiteral("%1 = :src AND %2 BETWEEN :lo AND :hi%3 ORDER BY %2").arg(t.key, t.detailKey, plan.filter));
      db::Query insert(c, detailSql);
      insert.bind(usedBy(detailSql, params));
      done = copyInChunks(insert, ids, progress, plan.numbered, out.status);
    }
    // Complete only when every chunk succeeded.
    out.complete = out.status.ok;
    // The key of the last source detail actually copied, e.g. ids[4095] after one chunk of 4096;
    // -1 when none was.
    plan.totals(c, out, done > 0 ? ids[static_cast<size_t>(done - 1)] : -1);
  } catch (const db::DbError& e) {
    out.status = db::Status::failure(e.message());
    out.complete = false;
    if (out.newId < 0) {
      messages.closeWait();
      return out;
    }
  }
  if (!out.complete && out.newId >= 0)
    c.exec(QStringLiteral("UPDATE %1 SET State = 0 WHERE %2 = :new AND State = 1").arg(t.header, t.key),
           {{QStringLiteral(":new"), out.newId}});
  if (const db::Status s = tx.commit(); !s) {
    // A failed commit clears the whole outcome, so no newId or counts are reported for rows that
    // were not kept.
    out = CopyOutcome{};
    out.status = s;
  }
  messages.closeWait();
  return out;
}

// The new header's state: -1 (no details) stays, and any other becomes waiting, e.g. a sent (2)
// source gives a waiting copy.
const QString kStateOf = QStringLiteral("CASE WHEN State = -1 THEN -1 ELSE 1 END");

// The header fields only some kinds have, copied as they are: the password-checked flag, the
// salary kind, the apartment's remark (and, where `sendToday`, today as its send date).
void kindHeaderColumns(Columns& header, const BatchKind& kind, bool sendToday) {
  // Each column is copied only for the kinds that have it. SendDate takes :today only for
  // apartments with `sendToday`.
  if (kind.toio) header.add(QStringLiteral("TOIO"));
  if (kind.salary) header.add(QStringLiteral("Salary"));
  if (kind.isApartment) header.add(QStringLiteral("Bigo"));
  if (kind.isApartment && sendToday) header.add(QStringLiteral("SendDate"), QStringLiteral(":today"));
}

}  // namespace

std::optional<BatchTotals> readTotals(db::Connection& connection, const BatchTables& tables, const BankGroups& groups,
                                      qint64 headerId, db::Status* status) {
  // One statement of four parts, each bound to the same :id: all details, then those in each bank
  // group. The group conditions are SQL text from BankGroups.
  const QString part = QStringLiteral("SELECT Count(*) Cnt, Sum(IcheMoney) Won FROM %1 WHERE %2 = :id").arg(tables.detail, tables.key);
  const QString sql = part + QStringLiteral(" UNION ALL ") + part + QStringLiteral(" AND ") + groups.central +
                      QStringLiteral(" UNION ALL ") + part + QStringLiteral(" AND ") + groups.member + QStringLiteral(" UNION ALL ") +
                      part + QStringLiteral(" AND ") + groups.other;
  db::Query q(connection, sql);
  q.bind(QStringLiteral(":id"), headerId);
  const db::Status s = q.exec();
  if (status) *status = s;
  if (!s) return std::nullopt;
  BatchTotals t;
  Totals* parts[] = {&t.all, &t.central, &t.member, &t.other};
  for (Totals* p : parts) {
    // The rows are read as all, central, member and other. Fewer than four rows is reported as a
    // failure, not as zeros.
    if (!q.next()) {
      if (status) *status = db::Status::failure(QStringLiteral("집계 결과를 읽을 수 없습니다."), sql);
      return std::nullopt;
    }
    p->count = q.value(0).toLongLong();
    p->amount = q.value(1).toLongLong();
  }
  return t;
}

db::Status recount(db::Connection& connection, const BatchKind& kind, qint64 headerId) {
  const BatchTables& tables = kind.tables;
  db::Transaction tx(connection);
  if (!tx.active()) return tx.beginStatus();
  // The header's state is read inside the transaction that also writes the totals.
  const QVariant state = connection.scalar(QStringLiteral("SELECT State FROM %1 WHERE %2 = :id").arg(tables.header, tables.key),
                                           {{QStringLiteral(":id"), headerId}});
  // An invalid value means no header row. A null state goes on to be recounted.
  if (!state.isValid()) return db::Status::success();  // no such header
  // Sent and received batches (2 and up) keep their totals.
  if (!state.isNull() && state.toInt() >= kSent) return db::Status::success();
  // Templates store only TotNo and TotMoney, without a breakdown or a state change.
  if (kind.isTemplate) {
    try {
      CopyOutcome counted;
      storeCount(connection, tables, headerId, counted);
    } catch (const db::DbError& e) {
      return db::Status::failure(e.message());
    }
    return tx.commit();
  }
  db::Status s;
  const std::optional<BatchTotals> t = readTotals(connection, tables, *kind.groups, headerId, &s);
  if (!t) return s;
  // -1 with details becomes 1; no detail makes -1; 0 and 1 with details stay.
  const QString stateSql = t->all.count > 0 ? QStringLiteral("CASE WHEN State = -1 THEN 1 ELSE State END") : QStringLiteral("-1");
  if (s = storeTotals(connection, tables, headerId, *t, stateSql); !s) return s;
  return tx.commit();
}

std::optional<int> waitingFundKinds(db::Connection& connection, const BatchKind& kind, qint64 headerId, db::Status* status) {
  // Counts the distinct fund codes among the header's waiting details only.
  db::Query q(connection, QStringLiteral("SELECT Count(DISTINCT Gubun) FROM %1 WHERE %2 = :id AND State = 1")
                              .arg(kind.tables.detail, kind.tables.key));
  q.bind(QStringLiteral(":id"), headerId);
  const db::Status s = q.exec();
  if (status) *status = s;
  if (!s || !q.next()) return std::nullopt;
  return q.value(0).toInt();
}

db::Status setBatchState(db::Connection& connection, const BatchTables& tables, qint64 headerId, int state) {
  db::Transaction tx(connection);
  if (!tx.active()) return tx.beginStatus();
  const db::Params p{{QStringLiteral(":state"), state}, {QStringLiteral(":id"), headerId}};
  // Details first, then the header, in one transaction. A failure returns before the commit.
  if (db::Status s = connection.exec(QStringLiteral("UPDATE %1 SET State = :state WHERE %2 = :id").arg(tables.detail, tables.key), p); !s)
    return s;
  if (db::Status s = connection.exec(QStringLiteral("UPDATE %1 SET State = :state WHERE %2 = :id").arg(tables.header, tables.key), p); !s)
    return s;
  return tx.commit();
}

QString headerLogLine(db::Connection& connection, const BatchTables& tables, qint64 headerId, const QString& caption,
                      const QString& action) {
  db::Query q(connection, QStringLiteral("SELECT * FROM %1 WHERE %2 = :id").arg(tables.header, tables.key));
  q.bind(QStringLiteral(":id"), headerId);
  QSqlRecord record;
  // When the header is not found the record stays empty, and every field below reads as empty
  // text.
  if (q.exec() && q.next()) record = q.raw().record();
  QString line = caption + action;
  for (const char* f : {"GiganID10", "IcheDate", "SendDate", "STime", "RDate", "TotNo", "TotMoney", "DataNo", "State"}) {
    const QString field = QString::fromLatin1(f);
    // Each field is appended as ", name value" after the caption and action, with null as "".
    line += QStringLiteral(", ") + field + u' ' + plainText(record.value(field));
  }
  return line;
}

CopyOutcome copyBatch(db::Connection& c, Messages& messages, const BatchKind& kind, qint64 sourceId, bool failedOnly,
                      const QDate& transferDate, const QDate& today) {
  const BatchTables& t = kind.tables;
  // A batch copy stays within the kind's own tables, with its header and details as the source.
  CopyPlan plan(t, t.detail, QStringLiteral("자료 복사 준비 중..."), QStringLiteral("자료 복사 처리 중..."));
  plan.headerSource = t.header;
  // GiganID10 is trimmed. TotNo and TotMoney start at 0 until storeCount writes the real values.
  plan.header.add(t.key, QStringLiteral(":new"))
      .add(QStringLiteral("GiganID10"), QStringLiteral("TRIM(GiganID10)"))
      .same({QStringLiteral("FileGubun"), QStringLiteral("BankCode"), QStringLiteral("MoBankNo"), QStringLiteral("Pass")})
      .same(kE1Fields)
      .add(QStringLiteral("IcheDate"), QStringLiteral(":date"))
      .add(QStringLiteral("IcheEDate"), QStringLiteral(":date"))
      .add(QStringLiteral("State"), kStateOf)
      .add(QStringLiteral("TotNo"), QStringLiteral("0"))
      .add(QStringLiteral("TotMoney"), QStringLiteral("0"));
  kindHeaderColumns(plan.header, kind, true);

  // Each copied detail starts as waiting with IcheYebu 'Z', whatever result the source row had.
  plan.details.add(t.key, QStringLiteral(":new"))
      .same({QStringLiteral("Gubun"), QStringLiteral("Bigo"), QStringLiteral("IcheMoney"), QStringLiteral("DataNo"), QStringLiteral("Kita")})
      .add(QStringLiteral("IcheDate"), QStringLiteral(":date"))
      .add(QStringLiteral("IcheYebu"), QStringLiteral("'Z'"))
      .add(QStringLiteral("State"), QStringLiteral("1"));
  if (kind.salary) plan.details.add(QStringLiteral("Salary"));
  if (kind.mergedBanks)
    plan.details.add(QStringLiteral("BankCode"), QStringLiteral("CASE WHEN BankCode IN ('21', '26') THEN '88' ELSE BankCode END"));
  else
    plan.details.add(QStringLiteral("BankCode"));
  // Apartment accounts lose their hyphens, and the payer number is rebuilt from 동 and 호.
  if (kind.isApartment)
    plan.details.same({QStringLiteral("Dong"), QStringLiteral("Ho")})
        .add(QStringLiteral("BankNo"), QStringLiteral("REPLACE(BankNo, '-', '')"))
        .add(QStringLiteral("NapbuNo"), kDongHo);
  else
    plan.details.same({QStringLiteral("BankNo"), QStringLiteral("NapbuNo")});
  // With `failedOnly`, only rows marked X or N are copied. The same filter limits the key list and
  // the count of merged codes.
  plan.filter = failedOnly ? QStringLiteral(" AND IcheYebu IN ('X', 'N')") : QString();
  plan.totals = [&](db::Connection& conn, CopyOutcome& out, qint64 lastKey) {
    storeCount(conn, t, out.newId, out);
    // Whether a row that was copied had a merged code.
    if (kind.mergedBanks && lastKey >= 0)
      out.replacedBankCodes =
          conn.scalar(QStringLiteral("SELECT Count(*) FROM %1 WHERE %2 = :src AND %3 <= :last AND BankCode IN ('21', '26')%4")
                          .arg(t.detail, t.key, t.detailKey, plan.filter),
                      {{QStringLiteral(":src"), sourceId}, {QStringLiteral(":last"), lastKey}})
              .toLongLong() > 0;
  };
  return runCopy(c, messages, plan, sourceId, {{QStringLiteral(":date"), transferDate}, {QStringLiteral(":today"), today}});
}

CopyOutcome copyTemplate(db::Connection& c, Messages& messages, const BatchKind& kind, qint64 templateId, const QDate& transferDate) {
  const BatchTables& t = kind.tables;
  CopyPlan plan(t, t.templateDetail, QStringLiteral("그룹 자료 복사 준비 중..."), QStringLiteral("그룹 자료 복사 처리 중..."));
  // The header comes from the template tables, and its BankCode is always '11'. No SendDate is set
  // (sendToday false).
  plan.headerSource = t.templateHeader;
  plan.header.add(t.key, QStringLiteral(":new"))
      .same({QStringLiteral("GiganID10"), QStringLiteral("FileGubun"), QStringLiteral("MoBankNo"), QStringLiteral("TotNo"),
             QStringLiteral("TotMoney"), QStringLiteral("Pass")})
      .add(QStringLiteral("BankCode"), QStringLiteral("'11'"))
      .add(QStringLiteral("IcheDate"), QStringLiteral(":date"))
      .add(QStringLiteral("IcheEDate"), QStringLiteral(":date"))
      .add(QStringLiteral("State"), kStateOf);
  kindHeaderColumns(plan.header, kind, false);

  // DataNo runs from 1 in template order; the chunk's first number comes in as :base.
  plan.numbered = true;
  plan.details.add(t.key, QStringLiteral(":new"))
      .add(QStringLiteral("DataNo"), QStringLiteral(":base + row_number() OVER (ORDER BY %1)").arg(t.detailKey))
      .same({QStringLiteral("Gubun"), QStringLiteral("BankCode"), QStringLiteral("Bigo"), QStringLiteral("BankNo"),
             QStringLiteral("IcheMoney"), QStringLiteral("Kita")})
      .add(QStringLiteral("IcheDate"), QStringLiteral(":date"))
      .add(QStringLiteral("IcheYebu"), QStringLiteral("'Z'"))
      .add(QStringLiteral("State"), QStringLiteral("1"));
  if (kind.salary) plan.details.add(QStringLiteral("Salary"));
  // An apartment row's payer number is its 동 and 호, wherever the row comes from: the template
  // keeps the resident's registration number there, which the bank would not find.
  if (kind.isApartment)
    plan.details.same({QStringLiteral("Dong"), QStringLiteral("Ho")}).add(QStringLiteral("NapbuNo"), kDongHo);
  else
    plan.details.add(QStringLiteral("NapbuNo"));
  // The deposit bank groups are used for every kind here. Errors are thrown as DbError so that
  // runCopy's catch handles them.
  plan.totals = [&](db::Connection& conn, CopyOutcome& out, qint64) {
    db::Status s;
    const std::optional<BatchTotals> totals = readTotals(conn, t, BankGroups::deposit(), out.newId, &s);
    if (!totals) throw db::DbError(s.text());
    out.rows = totals->all.count;
    out.amount = totals->all.amount;
    // A template with details gives a waiting batch; without, the template's own state decides.
    if (s = storeTotals(conn, t, out.newId, *totals, totals->all.count > 0 ? QStringLiteral("1") : QStringLiteral("State")); !s)
      throw db::DbError(s.text());
  };
  return runCopy(c, messages, plan, templateId, {{QStringLiteral(":date"), transferDate}});
}

CopyOutcome duplicateTemplate(db::Connection& c, Messages& messages, const BatchKind& kind, qint64 sourceId, const QDate& tomorrow,
                              const QDate& today) {
  const BatchTables& t = kind.tables;
  CopyPlan plan(t, t.detail, QStringLiteral("자료 복사 준비 중..."), QStringLiteral("자료 복사 처리 중..."));
  plan.headerSource = t.header;
  // Duplicates a row within the same tables as a new entry named 이름없음, keeping its state and
  // totals. storeCount then rewrites TotNo and TotMoney from the copied details.
  plan.header.add(t.key, QStringLiteral(":new"))
      .add(QStringLiteral("GroupName"), QStringLiteral("'이름없음'"))
      .same({QStringLiteral("GiganID10"), QStringLiteral("FileGubun"), QStringLiteral("BankCode"), QStringLiteral("MoBankNo"),
             QStringLiteral("Pass"), QStringLiteral("TotNo"), QStringLiteral("TotMoney"), QStringLiteral("State")})
      .add(QStringLiteral("IcheDate"), QStringLiteral(":date"))
      .add(QStringLiteral("IcheEDate"), QStringLiteral(":date"));
  kindHeaderColumns(plan.header, kind, true);

  // The details keep their NapbuNo and DataNo as they are, unlike a template copy, which renumbers
  // them.
  plan.details.add(t.key, QStringLiteral(":new"))
      .same({QStringLiteral("Gubun"), QStringLiteral("Bigo"), QStringLiteral("BankCode"), QStringLiteral("BankNo"),
             QStringLiteral("IcheMoney"), QStringLiteral("NapbuNo"), QStringLiteral("DataNo"), QStringLiteral("Kita")})
      .add(QStringLiteral("IcheDate"), QStringLiteral(":date"))
      .add(QStringLiteral("IcheYebu"), QStringLiteral("'Z'"))
      .add(QStringLiteral("State"), QStringLiteral("1"));
  if (kind.salary) plan.details.add(QStringLiteral("Salary"));
  if (kind.isApartment) plan.details.same({QStringLiteral("Dong"), QStringLiteral("Ho")});
  plan.totals = [&t](db::Connection& conn, CopyOutcome& out, qint64) { storeCount(conn, t, out.newId, out); };
  return runCopy(c, messages, plan, sourceId, {{QStringLiteral(":date"), tomorrow}, {QStringLiteral(":today"), today}});
}

}  // namespace batches
