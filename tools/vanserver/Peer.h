#pragma once
// One client's socket as the server sees it: frames ("size:" + %010d + payload) and raw bytes,
// every read limited by time and every announced length by a bound, so a client that stalls,
// trickles, lies or sends garbage costs a thread for a bounded time and never the server.
//
// Three clocks limit a read: the idle time (no byte at all), the frame time (a frame, or an
// exact read, must be complete this long after its first byte: one byte every few seconds does
// not hold a connection) and an optional deadline for the whole conversation so far (the
// server sets one until the client has logged in).

#include <QByteArray>
#include <QFile>

#include <chrono>
#include <optional>

namespace van {

class Peer {
 public:
  using Clock = std::chrono::steady_clock;

  Peer(int fd, int idleSeconds, int frameSeconds = 0);
  ~Peer();
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  enum class Read { Ok, Closed, TimedOut, BadPrefix, TooLarge, Failed };

  bool send(const QByteArray& data) { return send(data.constData(), data.size()); }
  bool send(const char* data, qint64 size);
  bool sendFrame(const QByteArray& payload);

  // A frame's payload; lengths above `maxBytes` are refused before anything is reserved. The
  // first byte may take the idle time, the rest of the frame the frame time.
  Read readFrame(QByteArray& payload, qint64 maxBytes);
  // Exactly `size` bytes (the caller has bounded `size`) within the frame time.
  Read readExact(QByteArray& out, qint64 size);
  // Exactly `size` bytes into `file`: no pause longer than the idle time, and on the whole no
  // slower than kMinimumRate after the first frame time.
  Read readToFile(QFile& file, qint64 size);
  // Copies `size` bytes of `file` from its current position to the client.
  bool sendFile(QFile& file, qint64 size);

  // Every read ends by `deadline` at the latest (nothing: no such limit).
  void setDeadline(std::optional<Clock::time_point> deadline) { overall_ = deadline; }

  static constexpr qint64 kMinimumRate = 32 * 1024;  // bytes per second

 private:
  // Reads up to `size` bytes, waiting at most the idle time for the first and never past
  // `until` (nor the overall deadline).
  Read readSome(char* buf, qint64 size, qint64& got, std::optional<Clock::time_point> until);
  Read readFull(char* buf, qint64 size, std::optional<Clock::time_point> until);
  std::optional<Clock::time_point> frameDeadline() const;

  int fd_;
  int idleMs_;
  int frameMs_;
  std::optional<Clock::time_point> overall_;
};

}  // namespace van
