#pragma once
// One client's socket as the server sees it: frames ("size:" + %010d + payload) and raw bytes,
// every read limited by an idle time-out and every announced length by a bound, so a client that
// stalls, lies or sends garbage costs a thread for at most the time-out and never the server.

#include <QByteArray>
#include <QFile>

namespace van {

class Peer {
 public:
  Peer(int fd, int idleSeconds);
  ~Peer();
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  enum class Read { Ok, Closed, TimedOut, BadPrefix, TooLarge, Failed };

  bool send(const QByteArray& data) { return send(data.constData(), data.size()); }
  bool send(const char* data, qint64 size);
  bool sendFrame(const QByteArray& payload);

  // A frame's payload; lengths above `maxBytes` are refused before anything is reserved.
  Read readFrame(QByteArray& payload, qint64 maxBytes);
  // Exactly `size` bytes (the caller has bounded `size`).
  Read readExact(QByteArray& out, qint64 size);
  // Exactly `size` bytes into `file`.
  Read readToFile(QFile& file, qint64 size);
  // Copies `size` bytes of `file` from its current position to the client.
  bool sendFile(QFile& file, qint64 size);

 private:
  // Reads up to `size` bytes, waiting at most the idle time for the first.
  Read readSome(char* buf, qint64 size, qint64& got);
  Read readFull(char* buf, qint64 size);
  int fd_;
  int idleMs_;
};

}  // namespace van
