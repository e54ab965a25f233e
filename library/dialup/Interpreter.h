#pragma once
// The modem script interpreter: runs the statements of a loaded script against the modem port,
// statement by statement, with jumps, the wait label, pass counters, the dial phases, the host
// commands behind the transfer keywords and the one-time-password step. What it needs of the
// session (messages, questions, the OTP prompt, cancel) comes through ScriptHost; the values it
// sends through ScriptValues.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "library/dialup/ModemPort.h"
#include "library/dialup/Script.h"

namespace dialup {

// Results of a run.
enum RunCode {
  kRunDone = 1,           // QUIT, or past the last statement
  kRunScriptError = -1,
  kRunNoFileName = -2,
  kRunForced = -10,       // forced disconnect (WARNING, ASK answered No, a LABEL out of passes)
  kRunOtpCancelled = -30,
  kRunSendFailed = -97,   // the host refused or did not confirm the upload
  kRunLineFailed = -98,   // the line or the transfer component failed
  kRunCancelled = -99,
  kRunSwitchNumber = 890,
};

enum class DialPhase { First, Second, None };

// The optional parts of a request (" s1", " time:...", " addr:...", " msg:..."), as the mode and
// the receive conditions give them.
struct RequestExtras {
  QString status;   // "s1", "s2", "s3" or empty
  QString time;     // "YYYYMMDDhhmm-YYYYMMDDhhmm" or empty
  QString partner;  // addr
  QString docName;  // msg
  QString text() const;  // the parts with their leading blanks
};

struct ScriptValues {
  int mode = 20;  // the session mode, 20 to 27
  QByteArray loginId, password, modemInit, phone1, phone2;
  QString outFolder, receiveFolder, resultFolder;
  bool compress = false;     // COMPRESSCHECK
  bool resultCheck = false;  // RESULTCHECK
  bool sendDue = false;      // a send file was prepared in this session: SNDFILE uploads it
  RequestExtras receiveExtras, resultExtras;
};

class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // A status line (also written to the session log).
  virtual void status(const QString& text) = 0;
  // A message box, or a status line with MESSAGECHECK.
  virtual void notice(const QString& text) = 0;
  virtual void percent(int value) = 0;
  virtual bool cancelRequested() = 0;
  // Lets the window handle what is waiting; called while a transfer runs.
  virtual void processEvents() = 0;
  // Yes/No.
  virtual bool ask(const QString& text) = 0;
  // The OTP dialog for the random number; nothing when cancelled.
  virtual std::optional<QByteArray> otpResponse(const QString& randomNumber) = 0;
  virtual void beep() = 0;
  // 종 료 is disabled while a ZMODEM transfer runs.
  virtual void setCloseEnabled(bool enabled) = 0;
};

// What the transfer keywords achieved.
struct ScriptFlags {
  bool sent = false;              // the upload was confirmed (or completed without confirmation)
  bool sendUnconfirmed = false;   // uploaded, but the host never confirmed: not counted as sent
  bool received = false;          // EDIBATCH stored in the receive folder
  bool nothingWaiting = false;    // the host had no documents
  bool deliveryReceived = false;  // RPTEDI stored in the result folder
  bool deliveryNone = false;      // the host had no delivery results
  bool noticeReceived = false;    // notice.inf stored in the result folder
  bool anyTransfer() const { return sent || sendUnconfirmed || received || deliveryReceived || noticeReceived; }
};

// The modem hang-up: while the carrier is present, drop and raise DTR, "+++" for the modem's
// attention and, without an answer, "ATH0"; at most three rounds; then the port is closed.
// `status` receives "접속이 단절되었습니다." when the modem does not answer at all.
void hangUp(ModemPort& port, const std::function<void(const QString&)>& status);

class Interpreter {
 public:
  Interpreter(ModemPort& port, ScriptHost& host, ScriptValues values);

  // Runs the script from its first statement. The dial phase, the dial and redial counters, the
  // OTP attempts and the flags carry over from run to run of one session; pass counters and
  // the wait label start afresh.
  int run(const std::vector<Statement>& statements);

  DialPhase phase() const { return phase_; }
  int dialAttempts() const { return dialAttempts_; }
  int redials() const { return redials_; }
  const ScriptFlags& flags() const { return flags_; }

 private:
  struct Step {
    enum Kind { GoOn, Jump, End } kind = GoOn;
    int value = 0;  // the statement to continue at, or the run's result
  };
  static Step goOn() { return {}; }
  static Step jumpTo(int index) { return {Step::Jump, index}; }
  static Step end(int code) { return {Step::End, code}; }

  Step execute(int index);
  Step label(int index);
  Step sendStr(const Statement& s);
  Step waitStr(const Statement& s);
  Step sndFile(const Statement& s);
  Step rcvFile(const Statement& s);
  Step rcvRslt(const Statement& s);
  struct Download;
  // The statement's request, the host's answer, and the file by ZMODEM; `done` when it arrived.
  Step download(const Statement& s, const Download& d, const QString& text, bool* done);
  Step hostFile(bool notices);
  void report(int code, const Statement& s);

  enum class Sync { Ready, Lost, Cancelled };
  Sync synchronise();
  // Sends `request` and waits for one of `answers`, sending again on every "NAK" until the
  // fifth. The answer's index, kNakLimit, or a ModemPort wait result.
  int request(const QByteArray& request, const QList<QByteArray>& answers, int* naks);
  static constexpr int kNakLimit = -100;
  // Receives one file by ZMODEM into `folder` under `target`: it arrives in a work folder and is
  // moved into place only once complete, so a cut transfer leaves nothing behind.
  bool receiveInto(const QString& folder, const QString& target, QString* error);
  bool runTransfer();
  std::optional<int> findLabel(const QString& name) const;
  bool canSend() const;
  bool receiveMode() const;
  bool resultMode() const;
  QByteArray encode(const QString& text) const;
  bool lineGone();

  ModemPort& port_;
  ScriptHost& host_;
  ScriptValues v_;
  const std::vector<Statement>* statements_ = nullptr;
  QHash<QString, int> labels_;
  std::vector<int> passes_;
  std::optional<int> waitLabel_;
  bool display_ = false;
  QString warning_;
  DialPhase phase_ = DialPhase::First;
  int dialAttempts_ = 0;
  int redials_ = 0;
  int otpAttempts_ = 0;
  int otpPrompts_ = 0;
  QString otpRandom_;
  ScriptFlags flags_;
};

}  // namespace dialup
