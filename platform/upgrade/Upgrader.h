#pragma once
// The upgrade check behind StartUpgrade: the cycle, the server, the version document, the
// comparison with the installed version and the update information file. See Tiber.h for the
// result codes.

#include <QDate>
#include <QString>

#include "platform/upgrade/VersionClient.h"

class Registry;

namespace upgrade {

enum Result : int {
  kUpgradeReady = 1,
  kNothingToDo = 2,
  kUnknownUser = 10,
  kPacketError = 11,
  kNoConnection = 12,
  kInterrupted = 13,
  kOverflow = 14,
  kUserEnded = 15,
  kInfoFileFailed = 16,
  kFileCountMismatch = 17,
  kUnknownError = 99,
};

// "Software\AUTOUPGRADE\" + code.
QString upgradeKey(const QString& appCode);

struct Cycle {
  QString interval1;  // "EXE", "WEEK", "MONTH"
  QString interval2;  // WEEK: "2" (Monday) .. "7" (Saturday); MONTH: "1" .. "31"
  QString updateDt;   // the last check, yyyymmdd
};

// Whether the cycle calls for a check on `today`: EXE (and anything not understood) at every
// start; WEEK and MONTH when no check has run since the cycle's latest day on or before today
// (a day the computer was off is made up at the next start). A MONTH day beyond the month's end
// falls on its last day.
bool checkDue(const Cycle& cycle, const QDate& today);

// The server the check asks: the upgrade key's "HOST" and "PORT", else the application's EDI
// server from its library settings, else the default EDI server. "TIMEOUT" (seconds, default 20)
// bounds each wait for the server.
ServerAddress serverFor(const Registry& registry, const QString& appCode);

// The whole check; `now` ignores the cycle.
int startUpgrade(Registry& registry, const QString& appCode, const QString& loginId, bool now, const QDate& today);

}  // namespace upgrade
