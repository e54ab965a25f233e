/*
 * Adapts the data module to the MainData interface. Open and upgrade failures are shown through
 * Messages and logged. The code lists come from plain SELECTs on the open connection.
 */
#include "client/app/forms/DataModuleLink.h"

#include "client/app/ActivityLog.h"
#include "client/db/TDM1.h"
#include "common/Messages.h"

DataModuleLink::DataModuleLink(db::TDM1& module, QString dataFolder, Messages& messages, const ActivityLog& log)
    : module_(module), dataFolder_(std::move(dataFolder)), messages_(messages), log_(log) {}

bool DataModuleLink::openAndUpgrade() {
  bool upgraded = false;
  QString logged;  // the failure already in the log: a second step failing alike adds no line
  try {
    const db::Status s = module_.openAndUpgrade(dataFolder_);
    upgraded = s.ok;
    // Only a failed status is logged; its message is kept so that an identical table failure adds
    // no second line.
    if (!s) {
      logged = s.message;
      log_.log(s.text(), true);
    }
  } catch (const std::exception& e) {
    logged = QString::fromUtf8(e.what());
    messages_.error(logged);
    log_.log(logged, true);
  }
  // openAllTables is called first, so the tables open even after a failed or throwing upgrade; the
  // result is true only when both succeed.
  return openAllTables(logged) && upgraded;
}

bool DataModuleLink::openAllTables() { return openAllTables(QString()); }

bool DataModuleLink::openAllTables(const QString& alreadyLogged) {
  const db::Status s = module_.openAllTables();
  if (s) return true;
  messages_.error(s.message);
  // Only the message text is compared, not the full log line from text().
  if (s.message != alreadyLogged) log_.log(s.text(), true);
  return false;
}

void DataModuleLink::closeConnection() { module_.closeConnection(); }

std::optional<QList<UserCodeIds>> DataModuleLink::userCodeIds() {
  // No value means no connection or a failed query; an empty table gives an empty list.
  if (!module_.connection().isOpen()) return std::nullopt;
  db::Query q(module_.connection(), QStringLiteral("SELECT TOID210, APID10 FROM UserCode"));
  if (!q.exec()) return std::nullopt;
  QList<UserCodeIds> rows;
  while (q.next()) rows << UserCodeIds{q.value(0).toString(), q.value(1).toString()};
  return rows;
}

std::optional<QStringList> DataModuleLink::bankCodeIds() {
  if (!module_.connection().isOpen()) return std::nullopt;
  db::Query q(module_.connection(), QStringLiteral("SELECT Id FROM BankCode"));
  if (!q.exec()) return std::nullopt;
  QStringList ids;
  while (q.next()) ids << q.value(0).toString();
  return ids;
}
