#include "tools/vanserver/Peer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace van {

Peer::Peer(int fd, int idleSeconds) : fd_(fd), idleMs_(idleSeconds * 1000) {}

Peer::~Peer() {
  ::shutdown(fd_, SHUT_RDWR);
  ::close(fd_);
}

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
  std::snprintf(prefix, sizeof prefix, "size:%010lld", static_cast<long long>(payload.size()));
  return send(prefix, 15) && send(payload);
}

Peer::Read Peer::readSome(char* buf, qint64 size, qint64& got) {
  got = 0;
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, idleMs_);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Read::Failed;
    if (r == 0) return Read::TimedOut;
    const ssize_t n = ::recv(fd_, buf, static_cast<size_t>(size), MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n < 0) return Read::Failed;
    if (n == 0) return Read::Closed;
    got = n;
    return Read::Ok;
  }
}

Peer::Read Peer::readFull(char* buf, qint64 size) {
  while (size > 0) {
    qint64 got = 0;
    const Read r = readSome(buf, size, got);
    if (r != Read::Ok) return r;
    buf += got;
    size -= got;
  }
  return Read::Ok;
}

Peer::Read Peer::readFrame(QByteArray& payload, qint64 maxBytes) {
  char prefix[15];
  Read r = readFull(prefix, 15);
  if (r != Read::Ok) return r;
  if (QByteArray::fromRawData(prefix, 5) != "size:") return Read::BadPrefix;
  qint64 length = 0;
  for (int i = 5; i < 15; ++i) {
    if (prefix[i] < '0' || prefix[i] > '9') return Read::BadPrefix;
    length = length * 10 + (prefix[i] - '0');
  }
  if (length > maxBytes) return Read::TooLarge;
  payload = QByteArray(length, '\0');
  return readFull(payload.data(), length);
}

Peer::Read Peer::readExact(QByteArray& out, qint64 size) {
  out = QByteArray(size, '\0');
  return readFull(out.data(), size);
}

Peer::Read Peer::readToFile(QFile& file, qint64 size) {
  QByteArray buf(64 * 1024, '\0');
  while (size > 0) {
    qint64 got = 0;
    const Read r = readSome(buf.data(), std::min<qint64>(size, buf.size()), got);
    if (r != Read::Ok) return r;
    if (file.write(buf.constData(), got) != got) return Read::Failed;
    size -= got;
  }
  return Read::Ok;
}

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
