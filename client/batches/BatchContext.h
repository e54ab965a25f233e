#pragma once
// What the batch screens' logic is given: the data module, the user's dialogue, the monthly
// log, the clock and calendar, the account checks and the settings file. Passed by reference; nothing is global.

#include <QString>

class AccountChecks;
class ActivityLog;
class BusinessCalendar;
class Choosers;
class Clock;
class Messages;
namespace db {
class TDM1;
}

namespace batches {

struct BatchContext {
  db::TDM1& data;
  Messages& messages;
  Choosers& choosers;
  const ActivityLog& log;
  const Clock& clock;
  const BusinessCalendar& calendar;
  const AccountChecks& accounts;
  QString programFolder;  // with a trailing '/'
  QString settingsFile = {};  // "Firm.ini"; empty: the one in the program folder
};

}  // namespace batches
