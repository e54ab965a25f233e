#pragma once
// One TCP connection to the EDI server with the protocol's frames: "size:", the payload length as
// ten decimal digits, then the payload. The socket is non-blocking; every wait polls it in short
// ticks and calls the hooks between polls (processEvents, cancelRequested).
//
// Every length the server announces is checked against a bound before any memory is reserved for
// it: a frame above kMaxFrameBytes is refused as an unknown packet (-2026).

#include "library/protocol/ProtocolHooks.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace protocol {

inline constexpr qint64 kMaxFrameBytes = qint64{64} << 20;
inline constexpr int kFramePrefixSize = 15;

// "size:" followed by `length` as %010d.
QByteArray framePrefix(qint64 length);

// Socket error numbers as the help desk's tables know them (10060 time-out, 10061 refused, ...);
// an errno without an equivalent is reported as it is.
int socketErrorNumber(int errnoValue);

class Connection {
 public:
  explicit Connection(ProtocolHooks& hooks, int tickMilliseconds = 50);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Connects within `limitSeconds`: 0, -2011 (no socket), -2012 (refused, unreachable, unknown
  // host), -2021 (time-out, socket error 10060) or -2091 (cancelled).
  int open(const QString& host, int port, int limitSeconds);
  void close();
  bool isOpen() const { return fd_ >= 0; }

  // Lets the caller's window process its events when a tick has passed since it last did; for
  // long stretches of work that never wait (a fast transfer).
  void pumpIfDue();

  // The socket error number of the last failure (0 when none).
  int socketError() const { return socketError_; }

  // Writes `data` completely: 0, -2014 (write error or no progress for `idleSeconds`) or -2091.
  int send(const QByteArray& data, int idleSeconds) { return send(data.constData(), data.size(), idleSeconds); }
  int send(const char* data, qint64 size, int idleSeconds);
  // The prefix in one write, the payload in a second.
  int sendFrame(const QByteArray& payload, int idleSeconds);

  // One frame's payload, each of the three waits limited to `timeoutSeconds` (the payload wait
  // starts again whenever bytes arrive): 0, -2021 (nothing), -2026 (no "size:" prefix, a length
  // that is not a number or above the bound), -2022 (no length), -2023 (incomplete payload),
  // -2015 (the server closed the connection), -2013 (read error) or -2091.
  int receiveFrame(QByteArray& payload, int timeoutSeconds);

  // Exactly `size` raw bytes (the caller has bounded `size`): 0, -2021, -2015, -2013 or -2091.
  int receiveRaw(QByteArray& out, qint64 size, int timeoutSeconds);

  enum class StreamEnd { Complete, Closed, TimedOut, Cancelled, ReadError, SinkFailed };
  // Passes `size` raw bytes to `sink` piece by piece as they arrive; stops when `sink` returns
  // false, when nothing arrives for `idleSeconds`, or as the enum says. `received` counts the
  // bytes handed to the sink.
  StreamEnd receiveStream(qint64 size, int idleSeconds, const std::function<bool(const char*, qint64)>& sink,
                          qint64& received);

 private:
  enum class Wait { Ready, TimedOut, Cancelled, Failed };
  Wait waitFor(short events, qint64 deadlineMs);
  // Reads what the socket holds into the buffer without waiting: bytes read, 0 when none is
  // waiting, -1 when the peer closed, -2 on a read error.
  qint64 pull();
  // Waits until the buffer holds `need` bytes. `extend` restarts the time limit whenever bytes
  // arrive.
  int fill(qint64 need, int timeoutSeconds, int timeoutCode, bool extend);
  qint64 buffered() const { return buf_.size() - pos_; }
  QByteArray take(qint64 n);

  ProtocolHooks& hooks_;
  int tick_;
  int fd_ = -1;
  int socketError_ = 0;
  qint64 lastPump_ = 0;
  QByteArray buf_;
  qsizetype pos_ = 0;
};

}  // namespace protocol
