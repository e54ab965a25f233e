/*
 * Answers the Drives questions from the mount path and QStorageInfo: anything below /media/ or
 * /run/media/ is removable, and free space is what the file system reports less a reserve.
 */
#include "client/maintenance/Drives.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace maintenance {
namespace {

qint64 available(const QString& folder, qint64 reserve) {
  if (!QFileInfo(folder).isDir()) return -1;
  const QStorageInfo storage(folder);
  if (!storage.isValid() || !storage.isReady()) return -1;
  // The reserve is at least four blocks: 4096-byte blocks give 16384, no more than SystemDrives'
  // 16 KiB.
  const qint64 keep = std::max<qint64>(reserve, qint64(storage.blockSize()) * 4);
  return std::max<qint64>(0, storage.bytesAvailable() - keep);
}

}  // namespace

bool SystemDrives::isRemovable(const QString& folder) const {
  QString path = QFileInfo(folder).canonicalFilePath();
  // A folder that does not exist has no canonical path, so its cleaned absolute path is judged
  // instead.
  if (path.isEmpty()) path = QDir::cleanPath(QDir(folder).absolutePath());
  for (const QString& root : {QStringLiteral("/media/"), QStringLiteral("/run/media/")})
    if (path.startsWith(root) && path.size() > root.size()) return true;
  return false;
}

qint64 SystemDrives::freeBytes(const QString& folder) const { return available(folder, 16 * 1024); }

qint64 FixedDrives::freeBytes(const QString& folder) const { return available(folder, 0); }

}  // namespace maintenance
