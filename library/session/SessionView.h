#pragma once
// What the session driver asks of its window. The session window implements it with widgets;
// tests implement it with a recorder. Status lines arrive through the StatusSink part.

#include <QString>
#include <optional>

#include "library/config/Notifier.h"
#include "library/protocol/ProtocolHooks.h"

namespace session {

class SessionView : public tessel::StatusSink {
 public:
  // The progress bar and the progress picture, 0 to 100.
  virtual void setPercent(int value) = 0;
  virtual void setStartEnabled(bool enabled) = 0;
  virtual void setFoldEnabled(bool enabled) = 0;   // 수신조건>>
  virtual void setCloseEnabled(bool enabled) = 0;  // 종 료
  // A session began or ended (called before the final 100 percent): the picture follows the
  // progress while a session runs, the mouse is kept inside (MOUSEFIXCHECK) and released again.
  virtual void setRunning(bool running) = 0;
  // Closes the window once the current event has been handled (the closing steps then run
  // through SessionDriver::close()).
  virtual void postClose() = 0;
  // Lets the window handle what is waiting (paint, 종 료, 취소); called every tick of a wait.
  virtual void processEvents() = 0;
  // The hooks a conversation runs with: `inner` (the driver), wrapped by the window so that file
  // transfers show the transfer progress dialog.
  virtual protocol::ProtocolHooks& transferHooks(protocol::ProtocolHooks& inner) { return inner; }

  // Modal dialogs of the session; the driver never calls them when nobody can answer.
  virtual bool openEnvSetup() = 0;                                 // true when confirmed
  virtual void showDeliveryResults(const QString& resultDir) = 0;  // without its receive buttons
  virtual void showNotice(const QString& resultDir) = 0;
  virtual void showErrorLog(const QString& resultDir) = 0;
  // The one-time-password dialog of a modem session: the token's result for the random number
  // the host sent, or nothing when cancelled.
  virtual std::optional<QString> otpResponse(const QString& randomNumber) { return std::nullopt; }
  // The script's BEEP.
  virtual void beep() {}
};

}  // namespace session
