/*
 * Records which waiting rows a finished send carried, and counts the rows that still wait. Every
 * statement is built from a per-kind table of header, detail and id names plus two shared WHERE
 * fragments. recordSendState runs all its updates inside one db::Transaction. It returns the
 * failing table's name at the first statement that fails, leaving before the commit. waitingRows
 * reuses the same fragments and parameters, so both functions pick their rows by the same
 * condition.
 */
#include "client/console/SendState.h"

#include "client/db/Sql.h"

namespace console {
namespace {

// Table names for each transfer kind: kinds 1 and 2 share the TongID column, and kind 3 uses the
// Apt tables.
struct KindTables {
  int kind;
  const char* header;
  const char* detail;
  const char* id;
};
constexpr KindTables kTables[] = {{1, "Tong1", "Tong2", "TongID"}, {2, "Tong21", "Tong22", "TongID"}, {3, "Apt1", "Apt2", "AptID"}};

// Linear search that returns null for any kind not listed (0, 7 or any other). Callers skip such a
// kind or count it as zero.
const KindTables* tablesOf(int kind) {
  for (const KindTables& t : kTables)
    if (t.kind == kind) return &t;
  return nullptr;
}

// The headers a transfer document carried: stamped with the generation time, of its institution
// and transfer date, still waiting.
const char kCarried[] = "State = 1 AND SendDate = :date AND Stime = :time AND TRIM(COALESCE(GiganID10, '')) = :gigan "
                        "AND IcheDate = :transfer";
// The consent rows a consent document carried.
const char kConsentCarried[] = "Status IN (0, 4) AND Senddate = :sent AND TRIM(COALESCE(Giganid, '')) = :gigan";

// The generation time is bound split into a date and a time, matching the headers' separate
// SendDate and Stime columns.
db::Params transferParams(const QDateTime& generatedAt, const documents::SentDocument& d) {
  return {{QStringLiteral(":date"), generatedAt.date()},
          {QStringLiteral(":time"), generatedAt.time()},
          {QStringLiteral(":gigan"), d.institution},
          {QStringLiteral(":transfer"), d.transferDate}};
}

// Consent rows keep the whole generation timestamp in one Senddate column, so it is bound unsplit.
db::Params consentParams(const QDateTime& generatedAt, const documents::SentDocument& d) {
  return {{QStringLiteral(":sent"), generatedAt}, {QStringLiteral(":gigan"), d.institution}};
}

}  // namespace

QString recordFailure(const QString& table) { return u'"' + table + QStringLiteral("\"의 송신 상태 기록 실패."); }

std::optional<QString> recordSendState(db::Connection& connection, const QDateTime& generatedAt,
                                       const QList<documents::SentDocument>& sent) {
  db::Transaction transaction(connection);
  if (!transaction.active()) return QStringLiteral("Tong1");
  for (const documents::SentDocument& d : sent) {
    // Kind 7 is a consent document. Adding 1 moves status 0 to 1 and 4 to 5, the only statuses
    // kConsentCarried admits.
    if (d.kind == 7) {
      if (!connection.exec(QStringLiteral("UPDATE TongRegister SET Status = Status + 1 WHERE %1").arg(QLatin1String(kConsentCarried)),
                           consentParams(generatedAt, d)))
        return QStringLiteral("TongRegister");
      continue;
    }
    const KindTables* t = tablesOf(d.kind);
    if (!t) continue;
    const QString header = QString::fromLatin1(t->header), detail = QString::fromLatin1(t->detail), id = QString::fromLatin1(t->id);
    const db::Params params = transferParams(generatedAt, d);
    const QString carried = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(id, header, QLatin1String(kCarried));
    // Details must go first: their subquery picks headers still at State 1, so updating the
    // headers before it would leave every detail at 1.
    if (!connection.exec(QStringLiteral("UPDATE %1 SET State = 2 WHERE State = 1 AND %2 IN (%3)").arg(detail, id, carried), params))
      return detail;
    if (!connection.exec(QStringLiteral("UPDATE %1 SET State = 2 WHERE %2").arg(header, QLatin1String(kCarried)), params))
      return header;
  }
  if (!transaction.commit()) return QStringLiteral("Tong1");
  return std::nullopt;
}

qint64 waitingRows(db::Connection& connection, const QDateTime& generatedAt, const documents::SentDocument& d) {
  if (d.kind == 7)
    return connection.scalar(QStringLiteral("SELECT COUNT(*) FROM TongRegister WHERE %1").arg(QLatin1String(kConsentCarried)),
                             consentParams(generatedAt, d))
        .toLongLong();
  const KindTables* t = tablesOf(d.kind);
  if (!t) return 0;
  return connection
      .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QString::fromLatin1(t->header), QLatin1String(kCarried)),
              transferParams(generatedAt, d))
      .toLongLong();
}

}  // namespace console
