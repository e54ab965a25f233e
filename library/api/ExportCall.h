#pragma once
// The common entry of every export: the registry key named by the caller binds the library's
// settings; an empty key is refused (-777); with PASSWORDCHECK the password prompt must end with
// 확인 (-888). Exports never let an exception through: a failure inside becomes -999.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "library/api/GuiHost.h"
#include "library/api/LibraryMessages.h"
#include "library/api/dialogs/DialogContext.h"
#include "library/config/Dialup.h"
#include "library/dialup/ModemSession.h"
#include "library/config/Settings.h"
#include "library/session/DialupLinks.h"
#include "platform/registry/Registry.h"

namespace tessel::api {

// Export result codes shared by every export.
enum EntryCode { kRegistryKeyError = -777, kPasswordFailed = -888, kWindowFailed = -889, kNotReached = -999 };

// What an export runs with. The exports use the defaults; tests put in their own parts.
struct Environment {
  Messages* messages = nullptr;   // null: the library's message boxes
  Dialup* dialup = nullptr;       // null: this system's (the modem search over the serial ports)
  QString registryPath;           // empty: the user's registry store
  std::function<QDate()> today;   // empty: the date of `now`
  std::function<QDateTime()> now; // empty: the system clock
  session::DialupLinks* links = nullptr;  // null: this system's (the modem session over the serial port)
  // Nobody can see or answer the library's windows. Unset: true when the library's own boxes are
  // used on a platform without a screen (offscreen, minimal).
  std::optional<bool> unattended;
  // The answer of an unattended run's questions. Unset: "yes" in the environment variable
  // TESSEL32_ANSWER (a command-line caller's --yes) gives Yes, anything else the safe No.
  std::optional<bool> unattendedAnswer;
  int modemFallbackMilliseconds = 5000;
};

class ExportCall {
 public:
  ExportCall(const QString& key, const Environment& environment = {});

  // The common entry: 0 to go on, else the export's result. `passwordPrompt`: this export asks
  // for the password when PASSWORDCHECK is set.
  int enter(bool passwordPrompt = true);
  // Windows can be shown; otherwise the dialog-creation message is given and false returned.
  bool windows();

  Messages& messages() { return *messages_; }
  TesselApp& app() { return *app_; }
  Registry& registry() { return *registry_; }
  const UserSettings& user() const { return user_; }
  DialogContext& context() { return *context_; }
  QDate today() const { return today_(); }
  const std::function<QDateTime()>& now() const { return now_; }
  const QString& key() const { return key_; }
  session::DialupLinks& links() { return *links_; }
  // Nobody can answer a window of this call (see Environment::unattended); needs windows().
  bool unattended() const;
  // What its questions are answered with when nobody can answer them.
  bool unattendedAnswer() const;
  int modemFallbackMilliseconds() const { return modemFallback_; }

 private:
  QString key_;
  GuiHost gui_;
  LibraryMessages libraryMessages_;
  Messages* messages_;
  dialup::ModemSearch systemDialup_;
  Dialup* dialup_;
  std::function<QDateTime()> now_;
  std::function<QDate()> today_;
  dialup::ModemLinks systemLinks_;
  session::DialupLinks* links_;
  std::optional<bool> unattended_;
  std::optional<bool> unattendedAnswer_;
  bool ownBoxes_;
  int modemFallback_;
  std::unique_ptr<Registry> registry_;
  std::unique_ptr<TesselApp> app_;
  UserSettings user_;
  std::unique_ptr<DialogContext> context_;
};

// Runs `body` with every exception turned into -999 (and a line on standard error).
int guarded(const char* exportName, const std::function<int()>& body);

// The caller's key as text (CP949, else Latin-1); empty for a null pointer.
QString keyText(const char* key);

// Writes `text` with its terminating zero into the caller's buffer of `capacity` bytes; nothing
// when it does not fit.
void writeOut(char* out, const QByteArray& text, int capacity);

}  // namespace tessel::api
