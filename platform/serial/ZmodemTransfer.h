#pragma once
// One ZMODEM transfer over an open terminal line, done by lrzsz: `sz` to send a file, `rz` to
// receive into a folder. The program does not get the line itself: it talks through a socket
// pair and this class relays between the socket and the line. That way
//   - the program's own terminal handling cannot flush what is still on its way (lrzsz discards
//     pending output when it resets a terminal at exit, which loses the closing "OO" and costs
//     the far side its 30 seconds of waiting);
//   - bytes already read from the line before the transfer started are handed to the program,
//     and bytes of the line the program never read (the host's answer right after the transfer)
//     come back as leftover();
//   - the transfer is watched: progress comes from the program's report, a line that stays
//     silent too long ends it, and abort() ends it with the ZMODEM cancel sequence on the line.
//
// step() never blocks longer than asked, so the session's window keeps running; a server thread
// calls it in a loop.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <sys/types.h>

namespace serial {

class ZmodemTransfer {
 public:
  enum class Direction { Send, Receive };

  explicit ZmodemTransfer(int lineFd);
  ~ZmodemTransfer();
  ZmodemTransfer(const ZmodemTransfer&) = delete;
  ZmodemTransfer& operator=(const ZmodemTransfer&) = delete;

  // Send: `path` is the file. Receive: `path` is the (empty) folder the file lands in.
  // `pending`: line bytes already read that belong to the transfer. False with error().
  bool start(Direction direction, const QString& path, const QByteArray& pending);
  // Relays for up to `ms` milliseconds; true while the transfer runs.
  bool step(int ms);
  bool running() const { return pid_ > 0; }
  // After the end: success, the reason of a failure, payload bytes moved.
  bool ok() const { return ok_; }
  QString error() const { return error_; }
  qint64 bytes() const { return bytes_; }
  // Line bytes that arrived for the program and were not read by it.
  QByteArray leftover() const { return leftover_; }

  // Ends a running transfer: the program is told to cancel (it sends the cancel sequence), the
  // relay runs a moment longer so the far side hears it, then the program is killed.
  void abort(const QString& why = QString());
  void setStallMilliseconds(int ms) { stallMs_ = ms; }
  // A line that breaks: the transfer is cut once this many bytes crossed the line (0: never).
  // The VAN host plays a broken line with it.
  void setCutAfter(qint64 lineBytes) { cutAfter_ = lineBytes; }

  // The lrzsz program, or empty when it is not installed.
  static QString program(Direction direction);

 private:
  void relay(int waitMs);
  bool flushToLine();
  void parseProgress();
  void finish(int status);
  void fail(const QString& why);
  void closeFds();

  int line_;
  int sock_ = -1;       // our end of the socket pair
  int childSock_ = -1;  // a copy of the program's end: what it left unread is read back from it
  int err_ = -1;        // the program's stderr
  pid_t pid_ = -1;
  Direction direction_ = Direction::Send;
  QByteArray toLine_, toProgram_, report_;
  QByteArray leftover_;
  QElapsedTimer quiet_;
  int stallMs_ = 30000;
  qint64 cutAfter_ = 0;
  qint64 lineBytes_ = 0;
  qint64 bytes_ = 0;
  bool ok_ = false;
  bool aborted_ = false;
  QString error_;
};

}  // namespace serial
