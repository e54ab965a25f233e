/*
 * Lists, counts, deletes and copies the ordinary files of a folder, all through entries, which
 * normalises the folder, includes hidden and system files and sorts by name. deleteAllFiles and
 * copyFiles stop at the first failure, show it and return false. Files handled before that failure
 * stay deleted or copied.
 */
#include "client/app/FileOps.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "client/app/Folders.h"
#include "common/Clock.h"
#include "common/Messages.h"

namespace files {
namespace {

// "*.*" means every file, as on the platform the masks come from (also names without a dot).
QStringList nameFilters(const QString& mask) {
  // An empty mask also means every file, so listFiles(folder, "") lists everything.
  if (mask.isEmpty() || mask == QStringLiteral("*.*")) return {QStringLiteral("*")};
  return {mask};
}

QFileInfoList entries(const QString& folder, const QString& mask) {
  // A folder that does not exist gives an empty list. The count is then 0, and deleting or copying
  // succeeds without doing anything.
  QDir dir(normalisePath(folder));
  dir.setNameFilters(nameFilters(mask));
  dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
  dir.setSorting(QDir::Name);
  return dir.entryInfoList();
}

}  // namespace

int countFiles(const QString& folder) { return static_cast<int>(entries(folder, QStringLiteral("*.*")).size()); }

QStringList listFiles(const QString& folder, const QString& mask) {
  QStringList out;
  for (const QFileInfo& info : entries(folder, mask)) out << info.fileName();
  return out;
}

bool deleteAllFiles(const QString& folder, Messages& messages) {
  for (const QFileInfo& info : entries(folder, QStringLiteral("*.*"))) {
    QFile file(info.absoluteFilePath());
    if (!file.remove()) {
      messages.error(QStringLiteral("파일 \"%1\"을 삭제할 수 없습니다.\r%2").arg(info.absoluteFilePath(), file.errorString()));
      return false;
    }
  }
  return true;
}

bool copyFiles(const QString& fromFolder, const QString& toFolder, const QString& mask, bool addTimeStamp,
               Messages& messages, const Clock& clock) {
  const QString target = withSeparator(toFolder);
  // One stamp is taken before the loop, so every file of one call gets the same suffix. "a.txt"
  // becomes "a.txt_" followed by fourteen digits running from year to second, placed after the
  // extension.
  const QString stamp = QStringLiteral("_") + clock.now().toString(QStringLiteral("yyyyMMddHHmmss"));
  for (const QFileInfo& info : entries(fromFolder, mask)) {
    const QString to = target + info.fileName() + (addTimeStamp ? stamp : QString());
    // Copy beside the target first, so a failed copy never destroys the file it replaces.
    const QString part = to + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a leftover ".part" file from an earlier failed run must
    // be removed first.
    QFile::remove(part);
    QFile source(info.absoluteFilePath());
    if (!source.copy(part)) {
      messages.error(QStringLiteral("파일 \"%1\"을 \"%2\"(으)로 복사할 수 없습니다.\r%3")
                         .arg(info.absoluteFilePath(), to, source.errorString()));
      QFile::remove(part);
      return false;
    }
    // QFile::rename does not replace an existing file, so the target is removed just before the
    // rename.
    QFile::remove(to);
    if (!QFile::rename(part, to)) {
      messages.error(QStringLiteral("파일 \"%1\"을 \"%2\"(으)로 복사할 수 없습니다.").arg(info.absoluteFilePath(), to));
      QFile::remove(part);
      return false;
    }
  }
  return true;
}

}  // namespace files
