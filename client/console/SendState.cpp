#include "client/console/SendState.h"

#include "client/db/Sql.h"

namespace console {

QString recordFailure(const QString& table) { return u'"' + table + QStringLiteral("\"의 송신 상태 기록 실패."); }

std::optional<QString> recordSendState(db::Connection& connection, const QDateTime& generatedAt) {
  db::Transaction transaction(connection);
  if (!transaction.active()) return QStringLiteral("Tong1");
  const db::Params stamp{{QStringLiteral(":date"), generatedAt.date()}, {QStringLiteral(":time"), generatedAt.time()}};
  const struct {
    const char* header;
    const char* detail;
    const char* id;
  } kinds[] = {{"Tong1", "Tong2", "TongID"}, {"Tong21", "Tong22", "TongID"}, {"Apt1", "Apt2", "AptID"}};
  for (const auto& k : kinds) {
    const QString header = QString::fromLatin1(k.header), detail = QString::fromLatin1(k.detail), id = QString::fromLatin1(k.id);
    const QString sent = QStringLiteral("SELECT %1 FROM %2 WHERE State = 1 AND SendDate = :date AND Stime = :time").arg(id, header);
    if (!connection.exec(QStringLiteral("UPDATE %1 SET State = 2 WHERE State = 1 AND %2 IN (%3)").arg(detail, id, sent), stamp))
      return detail;
    if (!connection.exec(QStringLiteral("UPDATE %1 SET State = 2 WHERE State = 1 AND SendDate = :date AND Stime = :time").arg(header),
                         stamp))
      return header;
  }
  if (!connection.exec(QStringLiteral("UPDATE TongRegister SET Status = Status + 1 WHERE Status IN (0, 4) AND Senddate = :sent"),
                       {{QStringLiteral(":sent"), generatedAt}}))
    return QStringLiteral("TongRegister");
  if (!transaction.commit()) return QStringLiteral("Tong1");
  return std::nullopt;
}

}  // namespace console
