#pragma once
// The serial-port component: a terminal line over POSIX termios with what a modem session needs
// of it. Open a device with a settings text ("9600,n,8,1"), send text, wait for any of several
// texts with a time-out, timed delays that keep reading, DTR and carrier detect, clearing the
// buffers, and ZMODEM transfers through lrzsz (sz and rz run as child processes, relayed to the
// line, see ZmodemTransfer.h) with a busy flag, a byte count and an error.
//
// Nothing here blocks longer than one poll tick: every wait calls the tick function between polls
// (the session pumps its window there) and stops when it returns false (a cancel).
//
// A pseudo-terminal (the demo's and the tests' line to the VAN host) has no modem-control lines:
// hasModemLines() is false there, DTR changes are ignored and carrier() cannot be read from the
// line; the modem layer above keeps track of the carrier from the modem's replies instead.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace serial {

class ZmodemTransfer;

// "9600,n,8,1": speed, parity (n, e, o), data bits (5-8), stop bits (1, 2).
struct LineSettings {
  int speed = 9600;
  char parity = 'n';
  int dataBits = 8;
  int stopBits = 1;
  static std::optional<LineSettings> parse(const QString& text);
};

class SerialPort {
 public:
  // Returns false to stop the wait it is called from (the user cancelled).
  using Tick = std::function<bool()>;

  // Results of waitFor() other than the index of the text that arrived.
  static constexpr int kTimedOut = -1;
  static constexpr int kLineLost = -2;  // the device went away (read error, hang-up of the far side)
  static constexpr int kStopped = -3;   // the tick asked to stop

  SerialPort();
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  void setTick(Tick tick) { tick_ = std::move(tick); }
  void setPollMilliseconds(int ms) { pollMs_ = ms > 0 ? ms : 1; }

  // Opens the device raw with the settings, no flow control, DTR raised, HUPCL set (closing drops
  // DTR). False with a reason.
  bool open(const QString& device, const LineSettings& settings, QString* error = nullptr);
  // Stops a running transfer, drops DTR and closes.
  void close();
  bool isOpen() const { return fd_ >= 0; }
  QString device() const { return device_; }

  // Discards what was received and not yet read / what waits to be sent.
  void clearInput();
  void clearOutput();

  // Sends the bytes as they are; false when the line failed.
  bool send(const QByteArray& bytes);

  // Waits up to `timeoutMs` for any of `texts`. Returns the index of the text whose end arrived
  // first (ties: the lower index), kTimedOut, kLineLost or kStopped. What was received up to and
  // including the match is consumed and kept as lastWaitText().
  int waitFor(const QList<QByteArray>& texts, int timeoutMs);
  QByteArray lastWaitText() const { return lastWait_; }
  // Received and not consumed by a wait.
  QByteArray pending() const { return buffer_; }
  // Reads for `ms` milliseconds; false when the tick asked to stop.
  bool delay(int ms);
  // Reads what has arrived, without waiting.
  void poll() { readAvailable(0); }
  // Called with every piece of text that arrives (the modem layer watches for carrier changes).
  void setReceiveWatcher(std::function<void(const QByteArray&)> watcher) { watcher_ = std::move(watcher); }

  bool hasModemLines() const { return modemLines_; }
  void setDtr(bool on);
  bool dtr() const { return dtr_; }
  // Carrier detect; nothing on a line without modem-control lines.
  std::optional<bool> carrier() const;
  bool lineLost() const { return lost_; }

  // ZMODEM: starts sending `path` / receiving into `folder`. False with a reason (lrzsz missing,
  // the port closed, a transfer running).
  bool sendFile(const QString& path, QString* error = nullptr);
  bool receiveFile(const QString& folder, QString* error = nullptr);
  // Moves the running transfer on for up to one tick; true while it runs.
  bool busy();
  qint64 bytesTransferred() const { return bytes_; }
  bool transferFailed() const { return failed_; }
  QString transferError() const { return transferError_; }
  // Stops a running transfer (the far side is told by the ZMODEM cancel sequence).
  void abort();
  // A transfer during which the line stays silent this long is given up.
  void setStallMilliseconds(int ms) { stallMs_ = ms; }
  // The next transfer is cut once this many bytes crossed the line (see ZmodemTransfer).
  void setTransferCut(qint64 lineBytes) { cutAfter_ = lineBytes; }

 private:
  bool readAvailable(int waitMs);
  bool tick();
  bool startTransfer(bool sending, const QString& path, QString* error);
  void endTransfer();

  int fd_ = -1;
  QString device_;
  bool modemLines_ = false;
  bool dtr_ = false;
  bool lost_ = false;
  QByteArray buffer_;
  QByteArray lastWait_;
  Tick tick_;
  int pollMs_ = 50;
  std::function<void(const QByteArray&)> watcher_;
  std::unique_ptr<ZmodemTransfer> transfer_;
  qint64 bytes_ = 0;
  bool failed_ = false;
  QString transferError_;
  int stallMs_ = 30000;
  qint64 cutAfter_ = 0;
};

// Devices a user may pick for a port: the serial ports the system has (/dev/ttyS*, /dev/ttyUSB*,
// /dev/ttyACM*), in that order.
QStringList systemDevices();

}  // namespace serial
