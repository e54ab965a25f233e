#pragma once
// One transmission session from the opening of the session window to its close: the settings it
// runs with, 시 작 with the checks of the receive conditions and the session log, the transport
// (TCP directly, TCP after PPP dial-up, or the modem script session), the conversations with the
// EDI server in the order the mode asks for, the steps that turn their outcome into the send and
// receive results, and the closing steps (cancel while running, the log's end line, the notice
// question, the upgrade files).
//
// Everything runs on the caller's thread. Every wait of a conversation calls processEvents() on
// the view, so 종 료 reaches close() at any moment; close() during a session only sets the cancel
// flag, which the conversation sees at its next tick and ends with -2091.

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/Messages.h"
#include "library/config/Notifier.h"
#include "library/config/SessionLog.h"
#include "library/config/Settings.h"
#include "library/config/Transport.h"
#include "library/mailbox/ReceiveProcessing.h"
#include "library/mailbox/SendPreparation.h"
#include "library/protocol/ProtocolSettings.h"
#include "library/session/DialupLinks.h"
#include "library/session/SessionMode.h"
#include "library/session/SessionView.h"

namespace session {

// Results before the step that sets them.
inline constexpr int kNotReached = -999;
// Send result when the transport settings are incomplete or dial-up networking is missing.
inline constexpr int kTransportMissing = -666;

struct SessionSetup {
  SessionSetup(tessel::TesselApp& a, Messages& m, DialupLinks& l, Mode md) : app(a), messages(m), links(l), mode(md) {}
  tessel::TesselApp& app;
  Messages& messages;
  DialupLinks& links;
  Mode mode;
  std::function<QDateTime()> now;  // empty: the system clock
  // Nobody can see or answer the window (an offscreen platform): questions take
  // `unattendedAnswer` (No unless the caller said otherwise), modal views are not opened, and
  // modes that wait for 시 작 start by themselves.
  bool unattended = false;
  bool unattendedAnswer = false;
  int modemFallbackMilliseconds = 5000;  // the pause before the modem is tried after PPP failed
  int tickMilliseconds = 50;
};

class SessionDriver final : public protocol::ProtocolHooks {
 public:
  enum class StartOutcome { Ran, NotStarted, TimeOutOfRange, FromAfterTo, LogFailed };

  SessionDriver(SessionSetup setup, SessionView& view);
  ~SessionDriver() override;
  SessionDriver(const SessionDriver&) = delete;
  SessionDriver& operator=(const SessionDriver&) = delete;

  // Loads the settings, makes the OUT folder and, when no transport is configured, asks whether
  // to set up now (Yes opens the user environment dialog and reloads). False when the answer was
  // No: the window closes without a session.
  bool open();
  // 시 작. Anything but Ran leaves the window open for a correction.
  StartOutcome start(const Conditions& conditions);
  // 종 료 or the automatic close. During a session: asks the session to stop and returns false.
  // Otherwise runs the closing steps once and returns true: the window may close.
  bool close();

  Mode mode() const { return setup_.mode; }
  int sendResult() const { return send_; }
  int receiveResult() const { return receive_; }
  bool running() const { return running_; }
  bool closed() const { return closed_; }
  const tessel::UserSettings& user() const { return user_; }
  int comType() const { return comType_; }
  const Conditions& conditions() const { return conditions_; }
  tessel::Notifier& notifier() { return *notifier_; }
  const mailbox::ReceiveFlags& receiveFlags() const { return flags_; }
  QString resultDir() const;
  QString logPath() const { return log_.path(); }
  // Why the last 시 작 could not reach the EDI server (the transport settings have a gap, the dial
  // or the port failed, the user cancelled the dial); empty otherwise.
  const QString& failure() const { return failure_; }

  // Send preparation with the session's messages (also for the modem session). A successful one
  // remembers the files it merged, so that DELETECHECK later removes exactly those.
  mailbox::PrepareResult prepareSend();
  // The steps that finish every session: delivery-result view, deletion of the sent files,
  // receive post-processing, and the results.
  void finish(const TransferOutcome& outcome);

  // What a modem session asks of the window. Nobody can answer an unattended session: a
  // question takes No and the OTP prompt counts as cancelled.
  bool ask(const QString& text);
  std::optional<QString> otpResponse(const QString& randomNumber);
  void setCloseEnabled(bool enabled) { view_.setCloseEnabled(enabled); }
  void beep() { view_.beep(); }

  // Protocol hooks: what the conversations report.
  void status(const QString& text) override;
  void record(const QString& text) override;
  void percent(int value) override;
  void notice(const QString& text) override;
  void processEvents() override;
  bool cancelRequested() override { return cancel_; }

 private:
  enum class TcpEnd { Done, DialFailed };
  void load();
  QDateTime now() const;
  TcpEnd tcpSession(bool ppp);
  void modemSession();
  void hangUpPpp(protocol::ProtocolHooks& hooks, const tessel::TransportSettings& ours);
  bool pause(int milliseconds);
  protocol::ProtocolSettings protocolSettings(const tessel::TransportSettings& t) const;
  void showDeliveryResults();
  void deleteSentFiles();

  struct SentFile {
    QString path;
    qint64 size = 0;
    QDateTime modified;
  };

  SessionSetup setup_;
  SessionView& view_;
  tessel::SessionLog log_;
  std::optional<tessel::Notifier> notifier_;  // remade when the settings are read again
  tessel::UserSettings user_;
  int comType_ = 9999;
  Conditions conditions_;
  QString failure_;
  int send_ = kNotReached;
  int receive_ = kNotReached;
  bool running_ = false;
  bool cancel_ = false;
  bool closed_ = false;
  mailbox::ReceiveFlags flags_;
  std::vector<SentFile> sentFiles_;
  std::unique_ptr<protocol::ServerKeyPins> pins_;  // the server keys of the library settings
  bool serverTrusted_ = false;  // the documents came over a server key remembered before
};

}  // namespace session
