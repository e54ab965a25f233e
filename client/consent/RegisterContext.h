#pragma once
// What the consent register's logic is given: the data module, the user's dialogue, the
// monthly log, the clock, the account checks, the desktop (to open the import's report) and the
// program folder. Passed by reference; nothing is global.

#include <QString>

class AccountChecks;
class ActivityLog;
class Clock;
class Messages;
class Shell;
namespace db {
class TDM1;
}

namespace consent {

struct RegisterContext {
  db::TDM1& data;
  Messages& messages;
  const ActivityLog& log;
  const Clock& clock;
  const AccountChecks& accounts;
  Shell* shell = nullptr;  // none: the import's report is written but not opened
  QString programFolder;   // with a trailing '/'
};

// "출금동의 등록/해지": the screen's caption, also the head of its log lines.
QString registerCaption();

}  // namespace consent
