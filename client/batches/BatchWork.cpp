#include "client/batches/BatchWork.h"

#include <QSqlRecord>
#include <vector>

#include "client/batches/RowOperations.h"
#include "common/Messages.h"

namespace batches {
namespace {

// Details copied per statement: large enough that the statements cost nothing beside the rows,
// small enough that the wait window moves.
constexpr int kCopyChunk = 4096;

qint64 nextHeaderId(db::Connection& c, const BatchTables& tables) {
  return c.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(tables.key, tables.header)).toLongLong();
}

// The keys of the rows a copy reads, in order.
std::vector<qint64> sourceKeys(db::Connection& c, const QString& table, const QString& key, const QString& link,
                               const QString& filter, qint64 sourceId, db::Status& status) {
  std::vector<qint64> ids;
  db::Query q(c, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :src%4 ORDER BY %1").arg(key, table, link, filter));
  q.bind(QStringLiteral(":src"), sourceId);
  status = q.exec();
  if (!status) return ids;
  while (q.next()) ids.push_back(q.value(0).toLongLong());
  return ids;
}

// Runs `insert` (holding :lo and :hi, the key range of one chunk, and the given values) over
// the source keys in chunks. The number of keys done.
qint64 copyInChunks(db::Query& insert, const std::vector<qint64>& ids, PercentProgress& progress, db::Status& status) {
  qint64 done = 0;
  for (size_t at = 0; at < ids.size(); at += kCopyChunk) {
    const size_t last = std::min(ids.size(), at + kCopyChunk) - 1;
    insert.bind(QStringLiteral(":lo"), ids[at]).bind(QStringLiteral(":hi"), ids[last]);
    status = insert.exec();
    if (!status) return done;
    done = static_cast<qint64>(last + 1);
    progress.advanceTo(done);
  }
  return done;
}

// Commits what a copy posted. A copy that stopped part-way is held back (송신불가), so that
// half a batch is never sent by itself; the user sees the failure and may delete it.
CopyOutcome& finishCopy(db::Connection& c, db::Transaction& tx, Messages& messages, CopyOutcome& out) {
  if (!out.complete && out.newId >= 0)
    c.exec(QStringLiteral("UPDATE Tong1 SET State = 0 WHERE TongID = :new AND State = 1"), {{QStringLiteral(":new"), out.newId}});
  if (const db::Status s = tx.commit(); !s) {
    out = CopyOutcome{};
    out.status = s;
  }
  messages.closeWait();
  return out;
}

}  // namespace

std::optional<BatchTotals> readTotals(db::Connection& connection, const BatchTables& tables, qint64 headerId,
                                      db::Status* status) {
  const QString part = QStringLiteral("SELECT Count(*) Cnt, Sum(IcheMoney) Won FROM %1 WHERE %2 = :id").arg(tables.detail, tables.key);
  const QString sql = part + QStringLiteral(" UNION ALL ") + part + QStringLiteral(" AND BankCode >= '10' AND BankCode <= '11'") +
                      QStringLiteral(" UNION ALL ") + part + QStringLiteral(" AND BankCode >= '12' AND BankCode <= '15'") +
                      QStringLiteral(" UNION ALL ") + part + QStringLiteral(" AND (BankCode < '10' OR BankCode > '15')");
  db::Query q(connection, sql);
  q.bind(QStringLiteral(":id"), headerId);
  const db::Status s = q.exec();
  if (status) *status = s;
  if (!s) return std::nullopt;
  BatchTotals t;
  Totals* parts[] = {&t.all, &t.central, &t.member, &t.other};
  for (Totals* p : parts) {
    if (!q.next()) {
      if (status) *status = db::Status::failure(QStringLiteral("집계 결과를 읽을 수 없습니다."), sql);
      return std::nullopt;
    }
    p->count = q.value(0).toLongLong();
    p->amount = q.value(1).toLongLong();
  }
  return t;
}

namespace {

db::Status storeTotals(db::Connection& c, const BatchTables& tables, qint64 headerId, const BatchTotals& t,
                       const QString& stateSql) {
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

}  // namespace

db::Status recount(db::Connection& connection, const BatchTables& tables, qint64 headerId) {
  db::Transaction tx(connection);
  if (!tx.active()) return tx.beginStatus();
  const QVariant state = connection.scalar(QStringLiteral("SELECT State FROM %1 WHERE %2 = :id").arg(tables.header, tables.key),
                                           {{QStringLiteral(":id"), headerId}});
  if (!state.isValid()) return db::Status::success();  // no such header
  if (!state.isNull() && state.toInt() >= kSent) return db::Status::success();
  db::Status s;
  const std::optional<BatchTotals> t = readTotals(connection, tables, headerId, &s);
  if (!t) return s;
  // -1 with details becomes 1; no detail makes -1; 0 and 1 with details stay.
  const QString stateSql = t->all.count > 0 ? QStringLiteral("CASE WHEN State = -1 THEN 1 ELSE State END") : QStringLiteral("-1");
  if (s = storeTotals(connection, tables, headerId, *t, stateSql); !s) return s;
  return tx.commit();
}

db::Status setBatchState(db::Connection& connection, const BatchTables& tables, qint64 headerId, int state) {
  db::Transaction tx(connection);
  if (!tx.active()) return tx.beginStatus();
  const db::Params p{{QStringLiteral(":state"), state}, {QStringLiteral(":id"), headerId}};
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
  if (q.exec() && q.next()) record = q.raw().record();
  QString line = caption + action;
  for (const char* f : {"GiganID10", "IcheDate", "SendDate", "STime", "RDate", "TotNo", "TotMoney", "DataNo", "State"}) {
    const QString field = QString::fromLatin1(f);
    line += QStringLiteral(", ") + field + u' ' + plainText(record.value(field));
  }
  return line;
}

CopyOutcome copyDepositBatch(db::Connection& c, Messages& messages, qint64 sourceId, bool failedOnly,
                             const QDate& transferDate) {
  const BatchTables& t = BatchTables::deposit();
  CopyOutcome out;
  messages.showWait(QStringLiteral("자료 복사 준비 중..."));
  db::Transaction tx(c);
  if (!tx.active()) {
    out.status = tx.beginStatus();
    messages.closeWait();
    return out;
  }
  try {
    const qint64 newId = nextHeaderId(c, t);
    const db::Params header{{QStringLiteral(":new"), newId}, {QStringLiteral(":src"), sourceId}, {QStringLiteral(":date"), transferDate}};
    db::Query insertHeader(c, QStringLiteral("INSERT INTO Tong1 (TongID, GiganID10, FileGubun, BankCode, MoBankNo, Pass, TOIO, Salary, "
                                             "E1TotNo, E1TotMon, E1JunNo, E1JunMon, E1JoNo, E1JoMon, E1SucNo, E1SucMon, "
                                             "IcheDate, IcheEDate, State, TotNo, TotMoney) "
                                             "SELECT :new, TRIM(GiganID10), FileGubun, BankCode, MoBankNo, Pass, TOIO, Salary, "
                                             "E1TotNo, E1TotMon, E1JunNo, E1JunMon, E1JoNo, E1JoMon, E1SucNo, E1SucMon, "
                                             ":date, :date, CASE WHEN State = -1 THEN -1 ELSE 1 END, 0, 0 "
                                             "FROM Tong1 WHERE TongID = :src"));
    insertHeader.bind(header);
    if (out.status = insertHeader.exec(); !out.status) {
      messages.closeWait();
      return out;
    }
    if (insertHeader.rowsAffected() != 1) {  // the source is gone
      messages.closeWait();
      return out;
    }
    out.newId = newId;

    const QString filter = failedOnly ? QStringLiteral(" AND IcheYebu IN ('X', 'N')") : QString();
    const std::vector<qint64> ids = sourceKeys(c, t.detail, t.detailKey, t.key, filter, sourceId, out.status);
    qint64 done = 0;
    if (out.status) {
      PercentProgress progress(messages, QStringLiteral("자료 복사 처리 중..."), static_cast<qint64>(ids.size()));
      db::Query insert(c, QStringLiteral("INSERT INTO Tong2 (TongID, Gubun, Bigo, BankNo, IcheMoney, NapbuNo, DataNo, Kita, Salary, "
                                         "BankCode, IcheDate, IcheYebu, State) "
                                         "SELECT :new, Gubun, Bigo, BankNo, IcheMoney, NapbuNo, DataNo, Kita, Salary, "
                                         "CASE WHEN BankCode IN ('21', '26') THEN '88' ELSE BankCode END, :date, 'Z', 1 "
                                         "FROM Tong2 WHERE TongID = :src AND Tong2ID BETWEEN :lo AND :hi%1 ORDER BY Tong2ID")
                                  .arg(filter));
      insert.bind(header);
      done = copyInChunks(insert, ids, progress, out.status);
    }
    out.complete = out.status.ok;
    // What was copied, whether all or part: its count and sum, and whether a code was replaced.
    const db::Params counted{{QStringLiteral(":new"), newId}};
    db::Query sum(c, QStringLiteral("SELECT Count(*), Sum(IcheMoney) FROM Tong2 WHERE TongID = :new"));
    sum.bind(counted);
    sum.execOrThrow();
    if (sum.next()) {
      out.rows = sum.value(0).toLongLong();
      out.amount = sum.value(1).toLongLong();
    }
    sum.finish();
    if (done > 0)
      out.replacedBankCodes =
          c.scalar(QStringLiteral("SELECT Count(*) FROM Tong2 WHERE TongID = :src AND Tong2ID <= :hi AND BankCode IN ('21', '26')%1")
                       .arg(filter),
                   {{QStringLiteral(":src"), sourceId}, {QStringLiteral(":hi"), ids[static_cast<size_t>(done - 1)]}})
              .toLongLong() > 0;
    c.execOrThrow(QStringLiteral("UPDATE Tong1 SET TotNo = :n, TotMoney = :m WHERE TongID = :new"),
                  {{QStringLiteral(":n"), out.rows}, {QStringLiteral(":m"), out.amount}, {QStringLiteral(":new"), newId}});
  } catch (const db::DbError& e) {
    out.status = db::Status::failure(e.message());
    out.complete = false;
    if (out.newId < 0) {
      messages.closeWait();
      return out;
    }
  }
  return finishCopy(c, tx, messages, out);
}

CopyOutcome copyDepositTemplate(db::Connection& c, Messages& messages, qint64 templateId, const QDate& transferDate) {
  const BatchTables& t = BatchTables::deposit();
  CopyOutcome out;
  messages.showWait(QStringLiteral("그룹 자료 복사 준비 중..."));
  db::Transaction tx(c);
  if (!tx.active()) {
    out.status = tx.beginStatus();
    messages.closeWait();
    return out;
  }
  try {
    const qint64 newId = nextHeaderId(c, t);
    const db::Params header{{QStringLiteral(":new"), newId}, {QStringLiteral(":tpl"), templateId}, {QStringLiteral(":date"), transferDate}};
    db::Query insertHeader(c, QStringLiteral("INSERT INTO Tong1 (TongID, GiganID10, FileGubun, MoBankNo, TotNo, TotMoney, Pass, TOIO, "
                                             "Salary, BankCode, IcheDate, IcheEDate, State) "
                                             "SELECT :new, GiganID10, FileGubun, MoBankNo, TotNo, TotMoney, Pass, TOIO, Salary, '11', "
                                             ":date, :date, CASE WHEN State = -1 THEN -1 ELSE 1 END FROM GroupTo1 WHERE TongID = :tpl"));
    insertHeader.bind(header);
    if (out.status = insertHeader.exec(); !out.status || insertHeader.rowsAffected() != 1) {
      messages.closeWait();
      return out;
    }
    out.newId = newId;

    const std::vector<qint64> ids = sourceKeys(c, t.templateDetail, t.detailKey, t.key, QString(), templateId, out.status);
    if (out.status) {
      PercentProgress progress(messages, QStringLiteral("그룹 자료 복사 처리 중..."), static_cast<qint64>(ids.size()));
      // DataNo runs from 1 in template order; the chunk's first number comes in as :base.
      db::Query insert(c, QStringLiteral("INSERT INTO Tong2 (TongID, DataNo, Gubun, BankCode, Bigo, BankNo, IcheMoney, NapbuNo, Kita, "
                                         "Salary, IcheDate, IcheYebu, State) "
                                         "SELECT :new, :base + row_number() OVER (ORDER BY Tong2ID), Gubun, BankCode, Bigo, BankNo, "
                                         "IcheMoney, NapbuNo, Kita, Salary, :date, 'Z', 1 "
                                         "FROM GroupTo2 WHERE TongID = :tpl AND Tong2ID BETWEEN :lo AND :hi ORDER BY Tong2ID"));
      insert.bind(header);
      for (size_t at = 0; at < ids.size(); at += kCopyChunk) {
        const size_t last = std::min(ids.size(), at + kCopyChunk) - 1;
        insert.bind(QStringLiteral(":base"), static_cast<qint64>(at))
            .bind(QStringLiteral(":lo"), ids[at])
            .bind(QStringLiteral(":hi"), ids[last]);
        if (out.status = insert.exec(); !out.status) break;
        progress.advanceTo(static_cast<qint64>(last + 1));
      }
    }
    out.complete = out.status.ok;
    db::Status s;
    const std::optional<BatchTotals> totals = readTotals(c, t, newId, &s);
    if (!totals) throw db::DbError(s.text());
    out.rows = totals->all.count;
    out.amount = totals->all.amount;
    // A template with details gives a waiting batch; without, the template's own state decides.
    if (s = storeTotals(c, t, newId, *totals, totals->all.count > 0 ? QStringLiteral("1") : QStringLiteral("State")); !s)
      throw db::DbError(s.text());
  } catch (const db::DbError& e) {
    out.status = db::Status::failure(e.message());
    out.complete = false;
    if (out.newId < 0) {
      messages.closeWait();
      return out;
    }
  }
  return finishCopy(c, tx, messages, out);
}

}  // namespace batches
