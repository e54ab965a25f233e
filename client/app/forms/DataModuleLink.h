#pragma once
// The data module TDM1 as the main window uses it: the first show's open-and-upgrade followed by
// opening every table, the reopening around a backup, and the rows of the code lists.

#include "client/app/MainServices.h"

class ActivityLog;
class Messages;
namespace db {
class TDM1;
}

class DataModuleLink final : public MainData {
 public:
  DataModuleLink(db::TDM1& module, QString dataFolder, Messages& messages, const ActivityLog& log);

  // The upgrade's own result is not shown (the tables that opened are used); its detail goes
  // to the monthly log. A failure of the last upgrade step is shown and logged like any
  // unhandled failure, and the tables are opened all the same. Then every table is opened;
  // a failure there shows the data module's message.
  bool openAndUpgrade() override;
  bool openAllTables() override;
  void closeConnection() override;
  std::optional<QList<UserCodeIds>> userCodeIds() override;
  std::optional<QStringList> bankCodeIds() override;

 private:
  bool openAllTables(const QString& alreadyLogged);

  db::TDM1& module_;
  QString dataFolder_;
  Messages& messages_;
  const ActivityLog& log_;
};
