#pragma once
// The automatic-upgrade values under "Software\AUTOUPGRADE\QK", read by the outside upgrade
// starter as well.

#include <QString>

class Registry;

struct UpgradeCycle {
  QString interval1;  // "EXE", "WEEK" or "MONTH"
  QString interval2;  // weekday "2".."7" for WEEK, day "1".."31" for MONTH, empty for EXE
  QString updateDt;   // last upgrade, "yyyymmdd"
};

// All empty when the key does not exist.
UpgradeCycle readUpgradeCycle(const Registry& registry);
// Writes both intervals and resets UpdateDt to "20000101".
bool writeUpgradeCycle(Registry& registry, const QString& interval1, const QString& interval2);
// "Setup.exe" and "Tessel32.dll" below the key, each with "Dir" and "Ver".
bool recordInstalledVersions(Registry& registry, const QString& programFolder, const QString& clientVersion,
                             const QString& libraryVersion);
