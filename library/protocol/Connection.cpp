/*
 * Wraps one non-blocking TCP socket for the protocol. open tries each resolved address under one
 * time limit, and send and sendFrame write under an idle deadline. receiveFrame, receiveRaw and
 * receiveStream read through buf_, whose unread part starts at pos_. Every wait goes through
 * waitFor, which polls in steps of tick_ milliseconds, lets the hooks process events and honours
 * cancel requests. Failures return protocol codes and leave the cause in socketError_; a frame is
 * "size:", ten decimal digits and that many payload bytes.
 */
#include "library/protocol/Connection.h"

#include "library/protocol/ProtocolErrors.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

namespace protocol {
namespace {

// Bytes asked of each recv, and the spare room reserved beyond a frame's length.
constexpr qint64 kPiece = 64 * 1024;
constexpr int kNotConnected = 10057;
constexpr int kTimedOut = 10060;
constexpr int kHostNotFound = 11001;

// Steady clock, so deadlines do not move when the wall clock is set.
qint64 nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Empty text does not count as digits, so a blank length field fails.
bool isDigits(const QByteArray& text) {
  if (text.isEmpty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// Example: 42 gives "size:0000000042"; a length of more than ten digits makes the prefix longer.
QByteArray framePrefix(qint64 length) {
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "size:%010lld", static_cast<long long>(length));
  return QByteArray(prefix);
}

// Maps errno values to the numbering kept in socketError_; any value not listed passes through
// unchanged.
int socketErrorNumber(int e) {
  switch (e) {
    case EWOULDBLOCK: return 10035;
    case EINPROGRESS: return 10036;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return 10054;
    case ENOBUFS: return 10055;
    case ENOTCONN: return kNotConnected;
    case EPIPE: return 10058;
    case ETIMEDOUT: return kTimedOut;
    case ECONNREFUSED: return 10061;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    case EMFILE: return 10024;
    case EAFNOSUPPORT: return 10047;
    default: return e;
  }
}

Connection::Connection(ProtocolHooks& hooks, int tickMilliseconds) : hooks_(hooks), tick_(tickMilliseconds) {}

Connection::~Connection() { close(); }

// Also drops buffered unread bytes, so a reopened connection starts empty.
void Connection::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buf_.clear();
  pos_ = 0;
}

// Each round checks for cancel, then polls for at most tick_ ms and never less than zero. The
// hooks process events after every poll, whatever it returned, and EINTR only repeats the round.
// Example: tick_ 100 with 250 ms left polls 100, 100 and 50 ms.
Connection::Wait Connection::waitFor(short events, qint64 deadlineMs) {
  for (;;) {
    if (hooks_.cancelRequested()) return Wait::Cancelled;
    const qint64 left = deadlineMs - nowMs();
    pollfd p{fd_, events, 0};
    const int r = ::poll(&p, 1, static_cast<int>(std::max<qint64>(0, std::min<qint64>(tick_, left))));
    // errno is saved before processEvents can change it.
    const int e = errno;
    hooks_.processEvents();
    lastPump_ = nowMs();
    if (r > 0) return Wait::Ready;  // also on an error or hang-up: the next call reports it
    if (r < 0 && e != EINTR) {
      socketError_ = socketErrorNumber(e);
      return Wait::Failed;
    }
    if (nowMs() >= deadlineMs) return Wait::TimedOut;
  }
}

// During long streams that never wait, this lets the hooks process events at most once per tick_.
void Connection::pumpIfDue() {
  const qint64 now = nowMs();
  if (now - lastPump_ < tick_) return;
  lastPump_ = now;
  hooks_.processEvents();
}

// A cancel or timeout ends the search, while a socket or connect failure moves on to the next
// address. The result is 0 or the code of the last failure.
int Connection::open(const QString& host, int port, int limitSeconds) {
  close();
  socketError_ = 0;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const QByteArray service = QByteArray::number(port);
  const int gai = ::getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &found);
  if (gai != 0 || found == nullptr) {
    socketError_ = gai == EAI_SYSTEM ? socketErrorNumber(errno) : kHostNotFound;
    return code::kConnectFailed;
  }
  const qint64 deadline = nowMs() + qint64{limitSeconds} * 1000;
  int result = code::kConnectFailed;
  // Every address of the name in turn ("localhost" may name ::1 before 127.0.0.1).
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      socketError_ = socketErrorNumber(errno);
      result = code::kNoNetwork;
      continue;
    }
    // fd_ is set before connect so close() and waitFor act on this socket.
    fd_ = fd;
    // A non-blocking connect normally gives EINPROGRESS; completion is then read from SO_ERROR
    // once the socket is writable.
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
      socketError_ = socketErrorNumber(errno);
      result = code::kConnectFailed;
      close();
      continue;
    }
    const Wait w = waitFor(POLLOUT, deadline);
    if (w == Wait::Cancelled) {
      close();
      result = code::kCancelled;
      break;
    }
    if (w == Wait::TimedOut) {
      close();
      socketError_ = kTimedOut;
      result = code::kTimeout;
      break;
    }
    int err = 0;
    socklen_t len = sizeof err;
    if (w == Wait::Failed || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
      if (err != 0) socketError_ = socketErrorNumber(err);
      close();
      result = code::kConnectFailed;
      continue;
    }
    // Prefix and payload go out as two writes; without this the second waits for the peer's
    // delayed acknowledgement of the first.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    socketError_ = 0;
    result = 0;
    break;
  }
  ::freeaddrinfo(found);
  return result;
}

// Writes every byte. MSG_NOSIGNAL turns a closed peer into an error return instead of a signal,
// and the idle deadline restarts after each partial write, so a slow but moving transfer does not
// time out.
int Connection::send(const char* data, qint64 size, int idleSeconds) {
  if (fd_ < 0) {
    socketError_ = kNotConnected;
    return code::kWriteError;
  }
  qint64 deadline = nowMs() + qint64{idleSeconds} * 1000;
  while (size > 0) {
    const ssize_t n = ::send(fd_, data, static_cast<size_t>(size), MSG_NOSIGNAL);
    if (n > 0) {
      data += n;
      size -= n;
      deadline = nowMs() + qint64{idleSeconds} * 1000;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      socketError_ = socketErrorNumber(errno);
      return code::kWriteError;
    }
    const Wait w = waitFor(POLLOUT, deadline);
    if (w == Wait::Cancelled) return code::kCancelled;
    if (w == Wait::TimedOut) socketError_ = kTimedOut;
    if (w != Wait::Ready) return code::kWriteError;
  }
  return 0;
}

// The payload is only sent after the whole prefix went out.
int Connection::sendFrame(const QByteArray& payload, int idleSeconds) {
  const int r = send(framePrefix(payload.size()), idleSeconds);
  return r != 0 ? r : send(payload, idleSeconds);
}

// Appends up to kPiece bytes to buf_ and returns their count: 0 when nothing waits, -1 when the
// peer closed or the socket is not connected, -2 on other errors. A fully consumed buffer is
// emptied first so it does not grow.
qint64 Connection::pull() {
  if (pos_ > 0 && pos_ == buf_.size()) {
    buf_.clear();
    pos_ = 0;
  }
  const qsizetype old = buf_.size();
  buf_.resize(old + kPiece);
  for (;;) {
    const ssize_t n = ::recv(fd_, buf_.data() + old, kPiece, 0);
    if (n < 0 && errno == EINTR) continue;
    const int e = errno;
    // Shrinks buf_ back to the bytes actually received; errno was saved before the resize.
    buf_.resize(old + std::max<ssize_t>(n, 0));
    if (n > 0) return n;
    if (n == 0) {
      socketError_ = kNotConnected;
      return -1;
    }
    if (e == EAGAIN || e == EWOULDBLOCK) return 0;
    socketError_ = socketErrorNumber(e);
    return e == ENOTCONN ? -1 : -2;
  }
}

// Reads until at least need bytes are buffered. With extend the deadline restarts after each
// arrival, otherwise it is fixed from the start. timeoutCode lets each caller tell which part of a
// frame timed out.
int Connection::fill(qint64 need, int timeoutSeconds, int timeoutCode, bool extend) {
  if (fd_ < 0) {
    socketError_ = kNotConnected;
    return code::kConnectionLost;
  }
  qint64 deadline = nowMs() + qint64{timeoutSeconds} * 1000;
  while (buffered() < need) {
    const qint64 n = pull();
    if (n > 0) {
      if (extend) deadline = nowMs() + qint64{timeoutSeconds} * 1000;
      continue;
    }
    if (n == -1) return code::kConnectionLost;
    if (n == -2) return code::kReadError;
    const Wait w = waitFor(POLLIN, deadline);
    if (w == Wait::Cancelled) return code::kCancelled;
    if (w == Wait::TimedOut) return timeoutCode;
    if (w == Wait::Failed) return code::kReadError;
  }
  return 0;
}

// Consumes n bytes from pos_; once everything is consumed the buffer is reset.
QByteArray Connection::take(qint64 n) {
  QByteArray out = buf_.mid(pos_, n);
  pos_ += n;
  if (pos_ == buf_.size()) {
    buf_.clear();
    pos_ = 0;
  }
  return out;
}

// The prefix and the digits use fixed deadlines, and the payload's deadline is extended while data
// keeps arriving. Example: "size:0000000003abc" gives the payload "abc".
int Connection::receiveFrame(QByteArray& payload, int timeoutSeconds) {
  payload.clear();
  int r = fill(5, timeoutSeconds, code::kTimeout, false);
  if (r != 0) return r;
  if (take(5) != "size:") return code::kUnknownPacket;
  r = fill(10, timeoutSeconds, code::kNoSize, false);
  if (r != 0) return r;
  const QByteArray digits = take(10);
  // The length is bounded before anything is reserved for the payload.
  if (!isDigits(digits)) return code::kUnknownPacket;
  const qint64 length = digits.toLongLong();
  if (length > kMaxFrameBytes) return code::kUnknownPacket;
  // Reserves once for the whole payload plus one spare piece, after its length was bounded by
  // kMaxFrameBytes.
  if (buf_.capacity() < pos_ + length) buf_.reserve(pos_ + length + kPiece);
  r = fill(length, timeoutSeconds, code::kNoPayload, true);
  if (r != 0) return r;
  payload = take(length);
  return 0;
}

// Reads exactly size bytes without a prefix, extending the deadline while data arrives.
int Connection::receiveRaw(QByteArray& out, qint64 size, int timeoutSeconds) {
  out.clear();
  const int r = fill(size, timeoutSeconds, code::kTimeout, true);
  if (r != 0) return r;
  out = take(size);
  return 0;
}

// Hands bytes to sink straight from buf_, stopping after size bytes even when more are buffered.
// received tells how far it got on any end, and the idle deadline restarts after each pull that
// brought data.
Connection::StreamEnd Connection::receiveStream(qint64 size, int idleSeconds,
                                                const std::function<bool(const char*, qint64)>& sink,
                                                qint64& received) {
  received = 0;
  if (fd_ < 0) return StreamEnd::Closed;
  qint64 deadline = nowMs() + qint64{idleSeconds} * 1000;
  while (received < size) {
    if (buffered() == 0) {
      const qint64 n = pull();
      if (n == -1) return StreamEnd::Closed;
      if (n == -2) return StreamEnd::ReadError;
      if (n == 0) {
        const Wait w = waitFor(POLLIN, deadline);
        if (w == Wait::Cancelled) return StreamEnd::Cancelled;
        if (w == Wait::TimedOut) return StreamEnd::TimedOut;
        if (w == Wait::Failed) return StreamEnd::ReadError;
        continue;
      }
      deadline = nowMs() + qint64{idleSeconds} * 1000;
    }
    const qint64 n = std::min(buffered(), size - received);
    if (!sink(buf_.constData() + pos_, n)) return StreamEnd::SinkFailed;
    pos_ += n;
    received += n;
    pumpIfDue();
    // A cancel that arrives after the last byte still ends as Complete.
    if (hooks_.cancelRequested()) return received < size ? StreamEnd::Cancelled : StreamEnd::Complete;
  }
  return StreamEnd::Complete;
}

}  // namespace protocol
