/*
 * Wraps a connected socket descriptor, which Peer owns and closes. Every transfer is a poll
 * followed by a non-blocking send or recv, so no call waits longer than poll allows. Every read
 * goes through readSome, which waits at most the smallest of the idle time, the caller's deadline
 * and the overall deadline. readFull repeats readSome until a buffer is full, and readFrame,
 * readExact and readToFile differ mainly in the deadline they pass to it.
 */
#include "tools/vanserver/Peer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace van {

// A frame time of zero or less falls back to the idle time.
Peer::Peer(int fd, int idleSeconds, int frameSeconds)
    : fd_(fd), idleMs_(idleSeconds * 1000), frameMs_(frameSeconds > 0 ? frameSeconds * 1000 : idleSeconds * 1000) {}

// Always has a value, counted from the moment of the call.
std::optional<Peer::Clock::time_point> Peer::frameDeadline() const {
  return Clock::now() + std::chrono::milliseconds(frameMs_);
}

// shutdown ends the connection for the client even if another descriptor still refers to the
// socket; close then frees this descriptor.
Peer::~Peer() {
  ::shutdown(fd_, SHUT_RDWR);
  ::close(fd_);
}

// Each round waits up to the idle time for the socket to become writable, then sends what it will
// take. It returns false when no progress comes within the idle time, on error, or when the client
// is gone. MSG_NOSIGNAL turns a closed connection into an error instead of SIGPIPE, and
// MSG_DONTWAIT keeps a partial send from blocking past the poll.
bool Peer::send(const char* data, qint64 size) {
  while (size > 0) {
    pollfd p{fd_, POLLOUT, 0};
    const int r = ::poll(&p, 1, idleMs_);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    const ssize_t n = ::send(fd_, data, static_cast<size_t>(size), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

bool Peer::sendFrame(const QByteArray& payload) {
  char prefix[32];
  // Always 15 bytes, "size:" and ten digits: a 123-byte payload is announced as size:0000000123.
  std::snprintf(prefix, sizeof prefix, "size:%010lld", static_cast<long long>(payload.size()));
  return send(prefix, 15) && send(payload);
}

// The wait is the idle time, cut to whatever is left of `until` and of the overall deadline: with
// a 30 s idle time and `until` 4 s away, poll waits 4000 ms. A deadline already past gives a wait
// of 0, so poll returns 0 and the read reports TimedOut. On Ok, `got` is between 1 and `size`.
Peer::Read Peer::readSome(char* buf, qint64 size, qint64& got, std::optional<Clock::time_point> until) {
  got = 0;
  for (;;) {
    qint64 waitMs = idleMs_;
    for (const std::optional<Clock::time_point>& limit : {until, overall_}) {
      if (!limit) continue;
      const qint64 left = std::chrono::duration_cast<std::chrono::milliseconds>(*limit - Clock::now()).count();
      waitMs = std::min(waitMs, std::max<qint64>(left, 0));
    }
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(waitMs));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Read::Failed;
    if (r == 0) return Read::TimedOut;
    const ssize_t n = ::recv(fd_, buf, static_cast<size_t>(size), MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n < 0) return Read::Failed;
    // A recv of 0 means the client closed the connection in an orderly way.
    if (n == 0) return Read::Closed;
    got = n;
    return Read::Ok;
  }
}

Peer::Read Peer::readFull(char* buf, qint64 size, std::optional<Clock::time_point> until) {
  while (size > 0) {
    qint64 got = 0;
    const Read r = readSome(buf, size, got, until);
    if (r != Read::Ok) return r;
    buf += got;
    size -= got;
  }
  return Read::Ok;
}

Peer::Read Peer::readFrame(QByteArray& payload, qint64 maxBytes) {
  char prefix[15];
  // The first byte may be long in coming (a client between two steps); the frame it begins
  // may not.
  Read r = readFull(prefix, 1, std::nullopt);
  if (r != Read::Ok) return r;
  // The frame clock starts after the first byte and covers both the rest of the prefix and the
  // payload.
  const std::optional<Clock::time_point> until = frameDeadline();
  r = readFull(prefix + 1, 14, until);
  if (r != Read::Ok) return r;
  if (QByteArray::fromRawData(prefix, 5) != "size:") return Read::BadPrefix;
  qint64 length = 0;
  // Only ten ASCII digits are accepted, so the length is at most 9999999999 and cannot overflow
  // qint64.
  for (int i = 5; i < 15; ++i) {
    if (prefix[i] < '0' || prefix[i] > '9') return Read::BadPrefix;
    length = length * 10 + (prefix[i] - '0');
  }
  // Checked before the payload buffer is allocated, so a false prefix reserves no memory.
  if (length > maxBytes) return Read::TooLarge;
  payload = QByteArray(length, '\0');
  return readFull(payload.data(), length, until);
}

Peer::Read Peer::readExact(QByteArray& out, qint64 size) {
  out = QByteArray(size, '\0');
  return readFull(out.data(), size, frameDeadline());
}

Peer::Read Peer::readToFile(QFile& file, qint64 size) {
  QByteArray buf(64 * 1024, '\0');
  // The frame time plus one second per kMinimumRate bytes: 1048576 bytes add 1048576 * 1000 /
  // 32768 = 32000 ms. readSome still ends any single pause longer than the idle time.
  const Clock::time_point until =
      *frameDeadline() + std::chrono::milliseconds(size * 1000 / kMinimumRate);
  while (size > 0) {
    qint64 got = 0;
    const Read r = readSome(buf.data(), std::min<qint64>(size, buf.size()), got, until);
    if (r != Read::Ok) return r;
    // A short disk write is reported as Failed, the same as a socket error.
    if (file.write(buf.constData(), got) != got) return Read::Failed;
    size -= got;
  }
  return Read::Ok;
}

// Returns false when the file ends early, a read fails or the client stops taking data.
bool Peer::sendFile(QFile& file, qint64 size) {
  QByteArray buf(64 * 1024, '\0');
  while (size > 0) {
    const qint64 n = file.read(buf.data(), std::min<qint64>(size, buf.size()));
    if (n <= 0 || !send(buf.constData(), n)) return false;
    size -= n;
  }
  return true;
}

}  // namespace van
