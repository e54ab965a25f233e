/*
 * Builds backup set names from a start time, recognises a chosen file's name again, picks an
 * unused temporary archive path and clears leftovers of interrupted runs. The stamp from
 * backupStamp is the one value that archiveName, volumeName and lastVolumeName join to "FN";
 * chosenSet goes the other way, from a path back to its folder and stamp.
 */
#include "client/maintenance/BackupNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <time.h>

#include "client/app/Folders.h"

namespace maintenance {

QString backupStamp(const QDateTime& start) { return start.toString(QStringLiteral("yyMMddHHmm")); }

QString archiveName(const QString& stamp) { return QStringLiteral("FN") + stamp + QStringLiteral(".zip"); }

QString volumeName(const QString& stamp, int number) {
  // The number is padded to three decimal digits: stamp 0412231530 and number 7 give
  // FN0412231530.007.
  return QStringLiteral("FN%1.%2").arg(stamp).arg(number, 3, 10, QLatin1Char('0'));
}

QString lastVolumeName(const QString& stamp) { return QStringLiteral("FN") + stamp + QStringLiteral(".end"); }

std::optional<ChosenSet> chosenSet(const QString& path) {
  const QFileInfo info(path);
  // Matching runs on the upper-cased name, so fn041223.zip also matches; capture 1 is the six- or
  // ten-digit stamp.
  static const QRegularExpression re(QStringLiteral("^FN(\\d{6}|\\d{10})\\.(ZIP|001)$"));
  const QRegularExpressionMatch m = re.match(info.fileName().toUpper());
  if (!m.hasMatch()) return std::nullopt;
  return ChosenSet{withSeparator(info.absolutePath()), m.captured(1)};
}

QString temporaryArchive(const QString& programFolder) {
  timespec t{};
  ::clock_gettime(CLOCK_BOOTTIME, &t);
  qint64 ms = qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
  QString path;
  // The count is raised by one millisecond per taken name, so the path returned did not exist when
  // it was checked.
  do path = withSeparator(programFolder) + QString::number(ms++) + QStringLiteral(".zip");
  while (QFileInfo::exists(path));
  return path;
}

void removeStaleTemporaries(const QString& programFolder, const QString& tempFolder, const QDateTime& now) {
  static const QRegularExpression archive(QStringLiteral("^\\d+\\.zip$"));
  // Only entries last modified more than a day before `now` go, so recent files are kept.
  const QDateTime before = now.addDays(-1);
  // Only names made of digits and ".zip", the form temporaryArchive produces, are removed; other
  // archives in the program folder stay.
  for (const QFileInfo& f : QDir(programFolder).entryInfoList({QStringLiteral("*.zip")}, QDir::Files))
    if (archive.match(f.fileName()).hasMatch() && f.lastModified() < before) QFile::remove(f.absoluteFilePath());
  for (const QFileInfo& d : QDir(tempFolder).entryInfoList({QStringLiteral("backup-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
    if (d.lastModified() < before) QDir(d.absoluteFilePath()).removeRecursively();
}

}  // namespace maintenance
