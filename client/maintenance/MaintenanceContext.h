#pragma once
// What backup, restore and reorganisation are given: the folders, the user (messages and file
// choosers), the clock, the drives, and the few choices that differ between the program and the
// command line.

#include <QString>

#include "client/db/Sql.h"

class ActivityLog;
class Choosers;
class Clock;
class Messages;
struct Folders;

namespace maintenance {

class Drives;

struct MaintenanceContext {
  const Folders& folders;
  Messages& messages;
  Choosers& choosers;
  const Clock& clock;
  const Drives& drives;
  const ActivityLog* log = nullptr;  // failures are also written to the monthly log
  // Questions that wait for the user to change a medium or retry a write. Off on the command
  // line, where nobody can: a missing volume or a file that cannot be written fails at once.
  bool interactiveMedia = true;
  // The installation's blank database (BlankDB.bin beside the executable).
  QString blankDatabase;
  // The most a restore may unpack; negative: the free space of the data folder's disk less a
  // reserve, so that a damaged or hostile archive can never fill the disk.
  qint64 maxRestoreBytes = -1;

  // Shows a failure (error box) and logs it; always false.
  bool fail(const db::Status& status) const;
};

}  // namespace maintenance
