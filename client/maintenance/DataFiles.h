#pragma once
// The safe handling of the database file that backup, restore and reorganisation share. The
// data folder holds one database file; nothing here ever changes it in place. A new database is
// built in a work folder beside it (same file system), checked, and renamed over it in one step,
// so whatever happens (a failure, a power cut, kill -9) the data folder holds either the old
// database or the new one, whole.

#include <QString>
#include <QStringList>
#include <memory>

#include "client/db/Sql.h"

class QLockFile;

namespace maintenance {

// A consistent copy of a database file, taken inside one read transaction: whatever another
// program writes meanwhile, the copy holds one committed state. `copy` must not exist.
db::Status snapshotDatabase(const QString& database, const QString& copy);

// A database file fit to become the data: it opens, passes the engine's full integrity check and
// holds every table of an installation.
db::Status checkDatabaseFile(const QString& file);

// A work folder below the data folder ("FbTarn.new-XXXXXX"), removed with everything in it when
// the object goes. Folders of this name left by an interrupted run are removed by
// removeStaleWorkFolders().
class WorkFolder {
 public:
  explicit WorkFolder(const QString& dataFolder);
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  bool isValid() const { return !path_.isEmpty(); }
  // With a trailing separator.
  const QString& path() const { return path_; }

 private:
  QString path_;
};
void removeStaleWorkFolders(const QString& dataFolder);

// A rollback journal beside the database is rolled back into it (opening and reading does
// that), so the database file alone holds the committed state before it is copied or replaced.
db::Status settleJournal(const QString& database);

// Renames `newFile` over the data folder's database and makes the change durable. With
// `keepPrevious`, the database replaced stays in that file (a hard link, no copy).
db::Status replaceDatabase(const QString& dataFolder, const QString& newFile, const QString& keepPrevious = {});

// Copies a file beside the target and renames it into place when complete and on disk.
db::Status copyWhole(const QString& from, const QString& to);
// Writes `size` bytes of `from` starting at `offset` as the file `to`, flushed to the medium.
db::Status writeRange(const QString& from, qint64 offset, qint64 size, const QString& to);
// Appends all of `from` to the open file `to`.
db::Status appendFile(const QString& from, const QString& to);

// Removes its file when it goes: a temporary archive, a staged copy (an empty path: nothing).
struct RemovedOnExit {
  QString path;
  ~RemovedOnExit();
};

// The other processes that hold `file` open ("FbTarn (1234)"); empty when none can be seen.
QStringList otherProcessesUsing(const QString& file);

// One restore or reorganisation at a time, across processes: a lock file in the program's
// Temp folder. A lock left by a process that died is taken over.
class MaintenanceLock {
 public:
  explicit MaintenanceLock(const QString& tempFolder);
  ~MaintenanceLock();
  bool locked() const { return locked_; }

 private:
  std::unique_ptr<QLockFile> lock_;
  bool locked_ = false;
};

// The messages the three actions share.
QString dataInUseMessage(const QStringList& processes);
QString busyMessage();

}  // namespace maintenance
