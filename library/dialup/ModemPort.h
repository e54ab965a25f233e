#pragma once
// The serial-port component as the modem session uses it: the operations of the component (send,
// wait for one of several texts with the component's wait time-out, received text, delays, DTR
// and carrier, ZMODEM transfers with busy, byte count and error, abort). SerialModemPort puts it
// over the real port; the interpreter's tests put it over a scripted fake.

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "platform/serial/SerialPort.h"

namespace dialup {

class ModemPort {
 public:
  static constexpr int kTimedOut = -1;
  static constexpr int kLineLost = -2;  // the carrier went while waiting, or the line went away
  static constexpr int kStopped = -3;   // cancelled

  virtual ~ModemPort() = default;

  virtual bool isOpen() const = 0;
  virtual void close() = 0;
  // Clears both buffers.
  virtual void clearBuffers() = 0;
  virtual bool send(const QByteArray& bytes) = 0;
  // The component's wait time-out (3000 ms after opening).
  virtual void setWaitTimeout(int ms) = 0;
  virtual int waitTimeout() const = 0;
  // Index of the text that arrived first, or kTimedOut / kLineLost / kStopped.
  virtual int waitFor(const QList<QByteArray>& texts) = 0;
  // What the last successful wait consumed, up to and including the text.
  virtual QByteArray received() const = 0;
  // False when cancelled.
  virtual bool delay(int ms) = 0;

  virtual void setDtr(bool on) = 0;
  // Carrier present (on a line without modem-control lines: as the modem's replies tell).
  virtual bool carrier() = 0;
  // The line cannot drop DTR to hang up: the hang-up must tell the modem.
  virtual bool dtrHangsUp() const = 0;

  // ZMODEM. start*: false when the transfer could not start (error()).
  virtual bool sendFile(const QString& path) = 0;
  virtual bool receiveFile(const QString& folder) = 0;
  // Moves the transfer on for one tick; true while it runs.
  virtual bool busy() = 0;
  virtual qint64 bytesTransferred() const = 0;
  virtual bool transferFailed() const = 0;
  virtual QString transferError() const = 0;
  virtual void abort() = 0;
  // While false, a cancel does not stop waits and delays (the hang-up runs to its end).
  virtual void setCancellable(bool cancellable) = 0;
};

// The real port. Port number n opens the device mapped to it (defaults: /dev/ttyS(n-1)).
class SerialModemPort final : public ModemPort {
 public:
  SerialModemPort();
  ~SerialModemPort() override;

  // Opens the device with "%s,n,8,1" of the speed; false with the reason.
  bool open(const QString& device, const QString& speed, QString* error = nullptr);
  // Called between polls of every wait; false stops the wait (cancel).
  void setTick(serial::SerialPort::Tick tick) { tick_ = std::move(tick); }
  void setStallMilliseconds(int ms) { port_.setStallMilliseconds(ms); }
  serial::SerialPort& port() { return port_; }

  bool isOpen() const override { return port_.isOpen(); }
  void close() override;
  void clearBuffers() override;
  bool send(const QByteArray& bytes) override;
  void setWaitTimeout(int ms) override { timeoutMs_ = ms; }
  int waitTimeout() const override { return timeoutMs_; }
  int waitFor(const QList<QByteArray>& texts) override;
  QByteArray received() const override { return port_.lastWaitText(); }
  bool delay(int ms) override { return port_.delay(ms); }
  void setDtr(bool on) override { port_.setDtr(on); }
  bool carrier() override;
  bool dtrHangsUp() const override { return port_.hasModemLines(); }
  bool sendFile(const QString& path) override { return port_.sendFile(path); }
  bool receiveFile(const QString& folder) override { return port_.receiveFile(folder); }
  bool busy() override { return port_.busy(); }
  qint64 bytesTransferred() const override { return port_.bytesTransferred(); }
  bool transferFailed() const override { return port_.transferFailed(); }
  QString transferError() const override { return port_.transferError(); }
  void abort() override { port_.abort(); }
  void setCancellable(bool cancellable) override { cancellable_ = cancellable; }

 private:
  void watch(const QByteArray& piece);

  serial::SerialPort port_;
  serial::SerialPort::Tick tick_;
  bool cancellable_ = true;
  int timeoutMs_ = 3000;
  // Without modem-control lines the carrier is followed from the modem's replies: CONNECT
  // raises it, NO CARRIER and the OK to a hang-up command drop it.
  bool virtualCarrier_ = false;
  bool hangUpSent_ = false;
  QByteArray tail_;
};

}  // namespace dialup
