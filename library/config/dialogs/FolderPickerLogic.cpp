/*
 * Works out the folder picker's start folder and its drive list, where drives are the file-system
 * root, the mounted volume roots and the home folder. driveOf matches a path against that list.
 * chooseDrive checks a root before the tree switches to it.
 */
#include "library/config/dialogs/FolderPickerLogic.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "library/config/Settings.h"

namespace tessel {

FolderPickerLogic::FolderPickerLogic(const QString& current) {
  QString p = folderPath(current);
  // Walks up one component at a time: a missing "/data/in/x" tries "/data/in", then "/data". A cut
  // at index 0 gives "/", and a path with no '/' becomes empty and ends the loop.
  while (!p.isEmpty() && !QFileInfo(p).isDir()) {
    const qsizetype cut = p.lastIndexOf(u'/');
    p = cut > 0 ? p.left(cut) : (cut == 0 ? QStringLiteral("/") : QString());
  }
  start_ = p.isEmpty() ? QDir::homePath() : QDir(p).absolutePath();
}

QStringList FolderPickerLogic::drives() const {
  // "/" always comes first; later roots are added only once.
  QStringList roots{QStringLiteral("/")};
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    const QString root = v.rootPath();
    // Pseudo file systems hold no folders a user keeps files in.
    if (root.startsWith(QLatin1String("/proc")) || root.startsWith(QLatin1String("/sys")) ||
        root.startsWith(QLatin1String("/dev")) || root.startsWith(QLatin1String("/run")))
      continue;
    if (!roots.contains(root)) roots << root;
  }
  const QString home = QDir::homePath();
  if (!roots.contains(home)) roots << home;
  return roots;
}

QString FolderPickerLogic::driveOf(const QString& path) const {
  QString best = QStringLiteral("/");
  for (const QString& root : drives())
    if ((path == root || path.startsWith(root.endsWith(u'/') ? root : root + u'/')) && root.size() > best.size())
      best = root;
  return best;
}

bool FolderPickerLogic::chooseDrive(const QString& root, Messages& messages) const {
  const QStorageInfo info(root);
  // A root that is not a directory, not a valid volume or not ready is refused.
  if (!QFileInfo(root).isDir() || !info.isValid() || !info.isReady()) {
    messages.information(QStringLiteral("드라이브를 액세스할 수 없습니다. \n장치가 중비되지 않았습니다."));
    return false;
  }
  return true;
}

}  // namespace tessel
