#pragma once
// The names of backup sets. A set is named by the time its backup started, "yyMMddHHmm" (sets of
// older versions carry six digits, "yyMMdd"): on a hard disk one archive "FN" + stamp + ".zip";
// on removable media volumes "FN" + stamp + ".001", ".002", ... of which the last is renamed
// ".end", or ".zip" when one volume holds the whole archive.

#include <QDateTime>
#include <QString>
#include <optional>

namespace maintenance {

QString backupStamp(const QDateTime& start);
QString archiveName(const QString& stamp);             // FN0412231530.zip
QString volumeName(const QString& stamp, int number);  // FN0412231530.001
QString lastVolumeName(const QString& stamp);          // FN0412231530.end

// A file the user chose to restore from: "FN" + 6 or 10 digits + ".zip" or ".001", letter case
// ignored. Nothing when the name is not of that form.
struct ChosenSet {
  QString folder;  // the chosen file's folder, with a trailing separator
  QString stamp;
};
std::optional<ChosenSet> chosenSet(const QString& path);

// The temporary archive of a running backup or restore: the program folder + the milliseconds
// since the system started + ".zip" (a name not in use).
QString temporaryArchive(const QString& programFolder);
// Temporary archives and backup work folders a killed run left behind, a day old or more.
void removeStaleTemporaries(const QString& programFolder, const QString& tempFolder, const QDateTime& now);

}  // namespace maintenance
