/*
 * Gives the context its one failure path: the status message goes to an error box, its full text
 * to the log when one is set.
 */
#include "client/maintenance/MaintenanceContext.h"

#include "client/app/ActivityLog.h"
#include "common/Messages.h"

namespace maintenance {

bool MaintenanceContext::fail(const db::Status& status) const {
  messages.error(status.message);
  if (log) log->log(status.text(), true);
  return false;
}

}  // namespace maintenance
