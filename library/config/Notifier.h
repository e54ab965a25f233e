#pragma once
// The library's message functions. A notice is a message box, or, with MESSAGECHECK
// (메세지 미출력), a line of the session window's status list; either way it is written to the
// session log. The session window implements StatusSink; without one, status lines go to the
// log only.

#include <QString>
#include <optional>

#include "common/Messages.h"

namespace tessel {

class SessionLog;

// How a status line is drawn: red for failures, blue for completions, black otherwise.
enum class StatusTone { Normal, Failure, Success };
StatusTone statusTone(const QString& line);

class StatusSink {
 public:
  virtual ~StatusSink() = default;
  virtual void statusLine(const QString& text, StatusTone tone) = 0;
};

class Notifier {
 public:
  Notifier(Messages& boxes, bool messageCheck, SessionLog* log = nullptr, StatusSink* sink = nullptr)
      : boxes_(boxes), messageCheck_(messageCheck), log_(log), sink_(sink) {}

  void setLog(SessionLog* log) { log_ = log; }
  void setSink(StatusSink* sink) { sink_ = sink; }
  bool messageCheck() const { return messageCheck_; }
  Messages& boxes() { return boxes_; }

  // Box or status line; "%s\n" in the session log.
  void notice(const QString& text);
  // The text of the latest notice (empty before the first).
  const QString& lastNotice() const { return lastNotice_; }
  // Status line and "MSG: %s\n" in the session log.
  void progress(const QString& text);
  // Status line only.
  void status(const QString& text);
  // A Yes/No question, asked in a box: MESSAGECHECK turns notices into status lines and
  // nothing more, a question still waits for the person at the window. Only a run nobody
  // attends (see setUnattended) answers by itself, with a status line saying so.
  bool confirm(const QString& text, bool yesIsDefault);
  // Nobody can answer: every question takes `answer` (the run's own choice; the safe one is No:
  // do not send, do not delete).
  void setUnattended(bool answer) { unattended_ = answer; }
  bool unattended() const { return unattended_.has_value(); }
  // Writes to the session log only.
  void log(const QString& text);

 private:
  Messages& boxes_;
  bool messageCheck_;
  SessionLog* log_;
  StatusSink* sink_;
  std::optional<bool> unattended_;
  QString lastNotice_;
};

}  // namespace tessel
