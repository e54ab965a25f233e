#pragma once
// What every screen and command of the client is given: the run-wide values and the interfaces
// to the user, the clock and the desktop. Passed by reference; nothing here is global.

#include "client/app/ActivityLog.h"
#include "client/app/FirmSettings.h"
#include "client/app/Folders.h"

class AccountChecks;
class BusinessCalendar;
class Choosers;
class Clock;
class Messages;
class Registry;
class Shell;

struct AppContext {
  Folders& folders;
  Registry& registry;
  FirmSettings& firm;
  const ActivityLog& log;
  Messages& messages;
  Choosers& choosers;
  const Clock& clock;
  Shell& shell;
  // The failure-handling mode (장애처리용), from the command-line parameter "TEST".
  bool failureHandling = false;
  // Account checks over libKontra.so and the business calendar, made once at start (the client
  // and fbtarn-cli set them; absent in tests that do not need them).
  const AccountChecks* accounts = nullptr;
  const BusinessCalendar* calendar = nullptr;
};
