/*
 * Maps names to paths in a folder, case-insensitively when the exact name is absent, and reduces
 * outside names to a bare file name.
 */
#include "library/config/FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace tessel {

QString findFileIgnoringCase(const QString& folder, const QString& name) {
  QDir dir(folder);
  // The exact name is tried first, which avoids listing the folder when the case already matches.
  if (QFileInfo(dir.filePath(name)).isFile()) return dir.filePath(name);
  const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
  // Hidden and system files count too; the first match in entryList order wins.
  for (const QString& e : entries)
    if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
  return {};
}

QString fileInFolder(const QString& folder, const QString& name) {
  const QString found = findFileIgnoringCase(folder, name);
  return found.isEmpty() ? QDir(folder).filePath(name) : found;
}

// Example: "C:\in\..\a:b.txt." keeps "a:b.txt.", drops the colon and then the trailing dot, giving
// "ab.txt"; ".." becomes empty.
QString bareFileName(const QString& name) {
  QString n = name;
  const qsizetype cut = std::max(n.lastIndexOf(u'/'), n.lastIndexOf(u'\\'));
  if (cut >= 0) n = n.mid(cut + 1);
  QString clean;
  for (QChar c : n)
    if (c.unicode() >= 0x20 && c.unicode() != 0x7F && c != u':') clean += c;
  clean = clean.trimmed();
  while (clean.endsWith(u'.')) clean.chop(1);
  while (clean.startsWith(u'.')) clean.remove(0, 1);
  return clean.trimmed();
}

}  // namespace tessel
