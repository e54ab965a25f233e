#pragma once
// What a conversation tells its caller and asks of it while it runs. Every wait polls the socket
// in short ticks and calls processEvents() and cancelRequested() between polls, so the session
// window stays alive and its close button works at any moment. The default implementation does
// nothing and never cancels (a command line or a test without a window).

#include <QString>
#include <QtGlobal>

namespace protocol {

class ProtocolHooks {
 public:
  virtual ~ProtocolHooks() = default;

  // A line for the session window's status list.
  virtual void status(const QString& text) { Q_UNUSED(text); }
  // The session window's progress bar, 0 to 100.
  virtual void percent(int value) { Q_UNUSED(value); }
  // A line worth keeping: the status list and the session log (a server key remembered).
  virtual void record(const QString& text) { status(text); }
  // A message the user must see (file encryption failures): a message box, or a status line
  // when messages are switched off.
  virtual void notice(const QString& text) { Q_UNUSED(text); }
  // Called every tick while waiting: let the window process its events.
  virtual void processEvents() {}
  // True once the user asked to stop; the conversation then ends with -2091.
  virtual bool cancelRequested() { return false; }

  // The transfer of a file: started with its size in bytes, progress in bytes done, finished
  // (also after a failure). The transfer progress dialog follows these.
  virtual void transferStarted(bool sending, qint64 totalBytes) { Q_UNUSED(sending); Q_UNUSED(totalBytes); }
  virtual void transferProgress(qint64 doneBytes) { Q_UNUSED(doneBytes); }
  virtual void transferFinished() {}
};

}  // namespace protocol
