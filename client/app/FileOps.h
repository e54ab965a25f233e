#pragma once
// Small file operations used across the client. Only ordinary files count (no folders).
// Copy and delete errors are shown with the error message box and reported as false.

#include <QString>
#include <QStringList>

class Clock;
class Messages;

namespace files {

int countFiles(const QString& folder);
// Names without folder of the files matching `mask` ("*.*", "Tong*", "*.log").
QStringList listFiles(const QString& folder, const QString& mask);
bool deleteAllFiles(const QString& folder, Messages& messages);
// Copies every matching file, replacing existing targets; with `addTimeStamp` the target name
// gets "_yyyymmddhhnnss" appended.
bool copyFiles(const QString& fromFolder, const QString& toFolder, const QString& mask, bool addTimeStamp,
               Messages& messages, const Clock& clock);

}  // namespace files
