/*
 * Runs the three menu actions through withDataClosed, which disables the window and closes the
 * connection. A Reopen guard then reopens all tables and re-enables the window when the scope is
 * left, also by an exception. Restore and reorganisation also take the cross-process
 * MaintenanceLock and stop while another process has the database open.
 */
#include "client/maintenance/MaintenanceActions.h"

#include "client/app/Folders.h"
#include "client/app/MainServices.h"
#include "client/db/TDM1.h"
#include "client/maintenance/Backup.h"
#include "client/maintenance/DataFiles.h"
#include "client/maintenance/Reorganisation.h"
#include "client/maintenance/Restore.h"
#include "common/Messages.h"

namespace maintenance {
namespace {

// The closing steps, however the action ends.
struct Reopen {
  Messages& messages;
  MainData& data;
  // A reference to the member function object; the guard never outlives withDataClosed.
  const std::function<void(bool)>& enableWindow;
  ~Reopen() {
    messages.showWait(QStringLiteral("자료를 열고 있습니다."));
    data.openAllTables();
    messages.closeWait();
    if (enableWindow) enableWindow(true);
  }
};

}  // namespace

bool MaintenanceActions::withDataClosed(const std::function<bool()>& work) {
  if (enableWindow_) enableWindow_(false);
  bool ok = false;
  {
    // The guard exists before the connection closes, so its destructor runs whether work returns
    // or throws.
    Reopen reopen{c_.messages, data_, enableWindow_};
    data_.closeConnection();
    ok = work();
  }
  return ok;
}

bool MaintenanceActions::dataFree() {
  const QStringList users = otherProcessesUsing(db::TDM1::databaseFile(c_.folders.data));
  if (users.isEmpty()) return true;
  c_.messages.error(dataInUseMessage(users));
  return false;
}

bool MaintenanceActions::backup() {
  const bool ok = withDataClosed([this] { return Backup(c_).run(); });
  if (ok) c_.messages.information(kBackupDone);
  return ok;
}

bool MaintenanceActions::restore() {
  const bool ok = withDataClosed([this] {
    MaintenanceLock lock(c_.folders.temp);
    if (!lock.locked()) {
      c_.messages.error(busyMessage());
      return false;
    }
    // Each step runs only when the one before succeeded; the lock is released when the lambda
    // returns, before the tables are reopened.
    return dataFree() && Restore(c_).run() && Reorganisation(c_).run() && data_.openAndUpgrade();
  });
  if (ok) c_.messages.information(kRestoreDone);
  return ok;
}

bool MaintenanceActions::reorganise() {
  if (c_.messages.box(kBackupFirst, QStringLiteral("자료 백업"), MsgIcon::Question, MsgButton::Yes | MsgButton::No,
                      MsgButton::Yes) == MsgButton::Yes)
    backup();
  const bool ok = withDataClosed([this] {
    MaintenanceLock lock(c_.folders.temp);
    if (!lock.locked()) {
      c_.messages.error(busyMessage());
      return false;
    }
    return dataFree() && Reorganisation(c_).run() && data_.openAndUpgrade();
  });
  if (ok) c_.messages.information(kReorganiseDone);
  return ok;
}

}  // namespace maintenance
