/*
 * Holds the file steps that backup, restore and reorganisation share: a consistent copy of the
 * database, a check of a candidate file, work folders beside the data, rolling back a leftover
 * journal, and swapping a new file in. New content goes to a ".part" file or a work folder first.
 * It reaches its final name only by rename, after the file and then its folder are fsynced, so the
 * final name holds the old file or the whole new one. The process scan and the lock let callers
 * refuse to start while another process holds the database or another maintenance run is active.
 */
#include "client/maintenance/DataFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "client/db/Schema.h"
#include "client/db/TDM1.h"
#include "client/db/Upgrade.h"

namespace maintenance {
namespace {

const QString kWorkPattern = QStringLiteral("FbTarn.new-");

// Directories are opened with O_DIRECTORY so they can be fsynced too, which makes a rename inside
// them durable; false when open or fsync fails.
bool syncPath(const QString& path, bool directory) {
  const int fd = ::open(QFile::encodeName(path).constData(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

db::Status fileError(const QString& message, const QString& path, const QString& detail = {}) {
  return db::Status::failure(message.arg(QDir::toNativeSeparators(path)), detail);
}

QString journalOf(const QString& database) { return database + QStringLiteral("-journal"); }

}  // namespace

db::Status snapshotDatabase(const QString& database, const QString& copy) {
  if (!QFileInfo(database).isFile()) return fileError(QStringLiteral("백업할 자료가 없습니다: %1"), database);
  db::Connection c(QStringLiteral("FbTarnDB_Backup"));
  if (db::Status s = c.open(database); !s) return s;
  // SQLite's VACUUM INTO writes the copy as a new file from a single read transaction, which is
  // what makes the snapshot hold one committed state.
  db::Status s = c.exec(QStringLiteral("VACUUM INTO :copy"), {{QStringLiteral(":copy"), copy}});
  c.close();
  if (!s) return db::Status::failure(QStringLiteral("자료를 백업할 수 없습니다."), s.text());
  return db::Status::success();
}

db::Status checkDatabaseFile(const QString& file) {
  if (!QFileInfo(file).isFile()) return fileError(QStringLiteral("자료 파일이 없습니다: %1"), file);
  db::Connection c(QStringLiteral("FbTarnDB_Check"));
  if (db::Status s = c.open(file); !s) return db::Status::failure(QStringLiteral("자료 파일을 열 수 없습니다."), s.text());
  db::Status result;
  {
    db::Query q(c, QStringLiteral("PRAGMA integrity_check"));
    result = q.exec();
    QStringList problems;
    while (result && q.next()) problems << q.value(0).toString();
    // A sound file yields exactly the one row "ok"; any other rows are problems, of which the
    // first five become the detail.
    if (result && problems != QStringList{QStringLiteral("ok")})
      result = db::Status::failure(QStringLiteral("자료 파일이 손상되었습니다."), problems.mid(0, 5).join(u'\n'));
  }
  // The schema check runs only when the integrity check passed.
  if (result) result = db::checkIntact(c);
  c.close();
  return result;
}

WorkFolder::WorkFolder(const QString& dataFolder) {
  QDir().mkpath(dataFolder);
  // The folder is made inside the data folder, so the later rename of its file over the database
  // stays on one file system.
  QTemporaryDir dir(QDir(dataFolder).absoluteFilePath(kWorkPattern + QStringLiteral("XXXXXX")));
  if (!dir.isValid()) return;
  // Auto-removal is off so the folder outlives the local QTemporaryDir; the destructor removes it
  // instead. On failure path_ stays empty and isValid() is false.
  dir.setAutoRemove(false);
  path_ = dir.path() + u'/';
}

WorkFolder::~WorkFolder() {
  if (!path_.isEmpty()) QDir(path_).removeRecursively();
}

void removeStaleWorkFolders(const QString& dataFolder) {
  const QDir dir(dataFolder);
  for (const QString& name : dir.entryList({kWorkPattern + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
    QDir(dir.absoluteFilePath(name)).removeRecursively();
}

db::Status settleJournal(const QString& database) {
  if (!QFileInfo::exists(journalOf(database))) return db::Status::success();
  if (!QFileInfo::exists(database)) {
    // A journal without its database belongs to nothing.
    QFile::remove(journalOf(database));
    return db::Status::success();
  }
  db::Connection c(QStringLiteral("FbTarnDB_Journal"));
  db::Status s = c.open(database);
  if (s) {
    try {
      // Opening and reading the schema is what makes SQLite roll a hot journal back; the count
      // itself is not used, and a thrown DbError becomes a failure status.
      c.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    } catch (const db::DbError& e) {
      s = db::Status::failure(QStringLiteral("자료 파일을 열 수 없습니다."), e.message());
    }
  }
  c.close();
  // A journal still present after close means the rollback did not happen, which counts as a
  // failure.
  if (s && QFileInfo::exists(journalOf(database)))
    s = fileError(QStringLiteral("자료 파일의 작업 기록을 정리할 수 없습니다: %1"), journalOf(database));
  return s;
}

db::Status replaceDatabase(const QString& dataFolder, const QString& newFile, const QString& keepPrevious) {
  const QString live = db::TDM1::databaseFile(dataFolder);
  // A leftover journal is rolled into the current file first, so the kept copy holds its committed
  // state and no journal stays beside the name the new file takes.
  if (db::Status s = settleJournal(live); !s) return s;
  // The new file's contents reach the disk before the rename, so the rename cannot be durable
  // while the data are not.
  if (!syncPath(newFile, false)) return fileError(QStringLiteral("새 자료를 기록할 수 없습니다: %1"), newFile);
  if (!keepPrevious.isEmpty() && QFileInfo::exists(live)) {
    QDir().mkpath(QFileInfo(keepPrevious).absolutePath());
    // link() fails when the target exists, so an earlier file of that name is removed first.
    QFile::remove(keepPrevious);
    // A hard link keeps the old file under the second name without copying; when linking fails, a
    // full copy is made instead.
    if (::link(QFile::encodeName(live).constData(), QFile::encodeName(keepPrevious).constData()) != 0) {
      if (db::Status s = copyWhole(live, keepPrevious); !s) return s;
    }
    syncPath(QFileInfo(keepPrevious).absolutePath(), true);
  }
  if (std::rename(QFile::encodeName(newFile).constData(), QFile::encodeName(live).constData()) != 0)
    return fileError(QStringLiteral("자료 파일을 바꿀 수 없습니다: %1"), live, QString::fromLocal8Bit(std::strerror(errno)));
  // The folder fsync makes the rename itself durable; its result is not checked.
  syncPath(QFileInfo(live).absolutePath(), true);
  return db::Status::success();
}

db::Status copyWhole(const QString& from, const QString& to) {
  // QFile::copy refuses an existing target, so any old ".part" is removed first; the rename at the
  // end replaces an existing `to`.
  const QString part = to + QStringLiteral(".part");
  QFile::remove(part);
  QFile source(from);
  if (!source.copy(part)) {
    QFile::remove(part);
    return fileError(QStringLiteral("파일 %1을 복사할 수 없습니다."), from, source.errorString());
  }
  if (!syncPath(part, false) || std::rename(QFile::encodeName(part).constData(), QFile::encodeName(to).constData()) != 0) {
    QFile::remove(part);
    return fileError(QStringLiteral("파일 %1을 만들 수 없습니다."), to);
  }
  syncPath(QFileInfo(to).absolutePath(), true);
  return db::Status::success();
}

db::Status writeRange(const QString& from, qint64 offset, qint64 size, const QString& to) {
  QFile in(from), out(to);
  if (!in.open(QIODevice::ReadOnly) || !in.seek(offset)) return fileError(QStringLiteral("파일 %1을 읽을 수 없습니다."), from);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fileError(QStringLiteral("파일 %1을 만들 수 없습니다."), to);
  qint64 left = size;
  while (left > 0) {
    // Reads go in pieces of at most 1 MiB: size 2.5 MiB reads 1, 1 and 0.5 MiB. An empty piece
    // means the source ended early or failed, and the partial output is removed.
    const QByteArray piece = in.read(std::min<qint64>(left, 1 << 20));
    if (piece.isEmpty() || out.write(piece) != piece.size()) {
      out.close();
      QFile::remove(to);
      return fileError(QStringLiteral("파일 %1에 기록할 수 없습니다."), to, out.errorString());
    }
    left -= piece.size();
  }
  // flush() empties Qt's buffer and fsync() the kernel's, so the bytes are on the medium when
  // success is returned.
  if (!out.flush() || ::fsync(out.handle()) != 0) {
    out.close();
    QFile::remove(to);
    return fileError(QStringLiteral("파일 %1에 기록할 수 없습니다."), to, out.errorString());
  }
  return db::Status::success();
}

db::Status appendFile(const QString& from, const QString& to) {
  QFile in(from), out(to);
  if (!in.open(QIODevice::ReadOnly)) return fileError(QStringLiteral("파일 %1을 읽을 수 없습니다."), from, in.errorString());
  if (!out.open(QIODevice::WriteOnly | QIODevice::Append)) return fileError(QStringLiteral("파일 %1에 기록할 수 없습니다."), to);
  while (!in.atEnd()) {
    const QByteArray piece = in.read(1 << 20);
    if (piece.isEmpty()) return fileError(QStringLiteral("파일 %1을 읽을 수 없습니다."), from, in.errorString());
    if (out.write(piece) != piece.size()) return fileError(QStringLiteral("파일 %1에 기록할 수 없습니다."), to, out.errorString());
  }
  // Only flushed, not fsynced, unlike writeRange.
  return out.flush() ? db::Status::success() : fileError(QStringLiteral("파일 %1에 기록할 수 없습니다."), to);
}

RemovedOnExit::~RemovedOnExit() {
  if (!path.isEmpty()) QFile::remove(path);
}

QStringList otherProcessesUsing(const QString& file) {
  // The canonical path resolves links, so it can be compared with the targets of /proc/<pid>/fd
  // entries; a missing file gives an empty path and an empty list.
  const QString target = QFileInfo(file).canonicalFilePath();
  QStringList found;
  if (target.isEmpty()) return found;
  const QString self = QString::number(::getpid());
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool numeric = false;
    pid.toLongLong(&numeric);
    // Non-numeric /proc entries and this process's own descriptors are skipped.
    if (!numeric || pid == self) continue;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
      if (QFileInfo(fds.absoluteFilePath(fd)).symLinkTarget() != target) continue;
      QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
      const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
      // One entry per process, named from its comm file; break stops at the first matching
      // descriptor.
      found << QStringLiteral("%1 (%2)").arg(name, pid);
      break;
    }
  }
  return found;
}

MaintenanceLock::MaintenanceLock(const QString& tempFolder) {
  QDir().mkpath(tempFolder);
  lock_ = std::make_unique<QLockFile>(QDir(tempFolder).absoluteFilePath(QStringLiteral("maintenance.lock")));
  // A stale time of 0 keeps a lock from being broken for its age alone, and tryLock(0) returns at
  // once instead of waiting.
  lock_->setStaleLockTime(0);
  locked_ = lock_->tryLock(0);
}

MaintenanceLock::~MaintenanceLock() {
  // Only a lock actually taken is released, so a failed attempt leaves another process's lock file
  // alone.
  if (locked_) lock_->unlock();
}

QString dataInUseMessage(const QStringList& processes) {
  return QStringLiteral("다른 프로그램이 자료를 사용하고 있습니다: %1\r\r그 프로그램을 종료한 후 다시 하여 주십시오.")
      .arg(processes.join(QStringLiteral(", ")));
}

QString busyMessage() {
  return QStringLiteral("다른 곳에서 자료 복구 또는 재정리가 진행중입니다.\r\r끝난 후 다시 하여 주십시오.");
}

}  // namespace maintenance
