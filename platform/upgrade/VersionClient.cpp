/*
 * Carries out the GET_VERSION conversation over one TCP connection. Socket connects without
 * blocking and sends or receives whole byte counts under time-outs. frame adds the "size:" plus
 * ten digits prefix that readFrame checks, and field picks a tag's text out of a reply.
 * fetchVersionDocument sends the framed request and reads one framed reply, then checks its TYPE
 * and NAME and bounds the announced FILESIZE. It then sends an ACK and reads exactly that many
 * unframed document bytes.
 */
#include "platform/upgrade/VersionClient.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>

#include "common/Cp949.h"

namespace upgrade {
namespace {

using Clock = std::chrono::steady_clock;

class Socket {
 public:
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool connect(const ServerAddress& server) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const QByteArray host = server.host.toUtf8(), port = QByteArray::number(server.port);
    if (server.port <= 0 || server.port > 65535 || ::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0)
      return false;
    bool connected = false;
    for (addrinfo* a = found; a && !connected; a = a->ai_next) {
      // The socket is non-blocking so that poll can bound the connect by connectSeconds; each
      // address from getaddrinfo is tried in turn until one connects.
      const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
      if (fd < 0) continue;
      if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
        connected = true;
      } else if (errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t len = sizeof error;
        // Being writable within the time-out is not enough: SO_ERROR tells a refused connection
        // from an established one.
        connected = ::poll(&p, 1, server.connectSeconds * 1000) == 1 &&
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
      }
      if (connected) fd_ = fd;
      else ::close(fd);
    }
    ::freeaddrinfo(found);
    return connected;
  }

  bool send(const QByteArray& bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
      // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE, whose default
      // action ends the process.
      const ssize_t n = ::send(fd_, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
      if (n > 0) {
        done += n;
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        pollfd p{fd_, POLLOUT, 0};
        // Each stall may wait up to ten seconds for room to write; a longer stall fails the whole
        // send.
        if (::poll(&p, 1, 10000) != 1) return false;
      } else {
        return false;
      }
    }
    return true;
  }

  // Exactly `size` bytes before `deadline`; false when the peer closes or falls silent.
  bool receive(QByteArray& out, qint64 size, Clock::time_point deadline) {
    out.resize(size);
    qint64 done = 0;
    while (done < size) {
      // The time left is recomputed on each pass, so many small reads together still end at the
      // single deadline.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd p{fd_, POLLIN, 0};
      if (left <= 0 || ::poll(&p, 1, int(left)) != 1) return false;
      const ssize_t n = ::recv(fd_, out.data() + done, size_t(size - done), 0);
      if (n > 0) done += n;
      else if (n == 0 || (errno != EAGAIN && errno != EINTR)) return false;
    }
    return true;
  }

 private:
  int fd_ = -1;
};

QByteArray element(const char* tag, const QByteArray& value, int depth = 1) {
  return QByteArray(depth, '\t') + '<' + tag + '>' + value + "</" + tag + ">\n";
}

QByteArray frame(const QByteArray& payload) {
  // A 5-byte payload gives "size:0000000005" and then the payload, which is the 15-byte prefix
  // readFrame expects.
  return "size:" + QByteArray::number(payload.size()).rightJustified(10, '0') + payload;
}

QByteArray field(const QByteArray& document, const char* tag) {
  const QByteArray open = QByteArray("<") + tag + '>', close = QByteArray("</") + tag + '>';
  const qsizetype at = document.indexOf(open);
  if (at < 0) return {};
  const qsizetype a = at + open.size();
  // Only the first open tag counts, and a missing close tag takes the rest of the document.
  qsizetype b = document.indexOf(close, a);
  if (b < 0) b = document.size();
  return document.mid(a, b - a).trimmed();
}

const char kProlog[] = "<?xml version=\"1.0\" encoding=\"KSC5601\"?>\n";

// The question travels before any key exchange, so it names no user: the version document is
// the same for everybody, and a login ID in clear would tell a listener who uses the program.
QByteArray versionRequest(const QByteArray& code) {
  return QByteArray(kProlog) + "<EDIREQUEST>\n" + element("NAME", "GET_VERSION") + element("LOGINID", {}) +
         "\t<OPTION>\n" + element("FILENAME", {}, 2) + element("FILESIZE", {}, 2) + "\t</OPTION>\n" + "\t<CONDITION>\n" +
         element("USERID", {}, 2) + element("TYPE", code, 2) + element("STATUS", {}, 2) + element("MSGNAME", {}, 2) +
         element("TIME", {}, 2) + element("COMP", {}, 2) + element("IPMID", {}, 2) + "\t</CONDITION>\n</EDIREQUEST>";
}

QByteArray ackDocument() {
  return QByteArray(kProlog) + "<ACK>\n" + element("TYPE", "ACK") + element("CODE", "00") +
         element("MSG", cp949::encode(QStringLiteral("성공")).value_or(QByteArray())) + "</ACK>";
}

enum class FrameRead { Ok, Broken, Garbled, TooLarge };

FrameRead readFrame(Socket& socket, QByteArray& payload, Clock::time_point deadline) {
  QByteArray prefix;
  if (!socket.receive(prefix, 15, deadline)) return FrameRead::Broken;
  if (!prefix.startsWith("size:")) return FrameRead::Garbled;
  qint64 size = 0;
  // All ten length characters must be digits, and the bound is checked before receive resizes the
  // buffer to the announced size.
  for (char c : prefix.mid(5)) {
    if (c < '0' || c > '9') return FrameRead::Garbled;
    size = size * 10 + (c - '0');
  }
  if (size > kMaxVersionDocument) return FrameRead::TooLarge;
  return socket.receive(payload, size, deadline) ? FrameRead::Ok : FrameRead::Broken;
}

Fetched fail(FetchStatus status, const QString& detail = {}) { return {status, {}, detail}; }

}  // namespace

Fetched fetchVersionDocument(const ServerAddress& server, const QString& appCode) {
  Socket socket;
  if (!socket.connect(server)) return fail(FetchStatus::ConnectFailed);
  // A function rather than a value: each call starts a fresh replySeconds window, so the reply
  // frame and the document each get the full wait.
  const auto deadline = [&server] { return Clock::now() + std::chrono::seconds(server.replySeconds); };
  if (!socket.send(frame(versionRequest(appCode.toLatin1())))) return fail(FetchStatus::Interrupted);

  QByteArray reply;
  switch (readFrame(socket, reply, deadline())) {
    case FrameRead::Ok: break;
    case FrameRead::Broken: return fail(FetchStatus::Interrupted);
    case FrameRead::Garbled: return fail(FetchStatus::Garbled);
    case FrameRead::TooLarge: return fail(FetchStatus::TooLarge);
  }
  const QByteArray type = field(reply, "TYPE");
  if (type == "NAK") {
    // CODE 10 is the one refusal with a status of its own; any other NAK keeps the server's
    // message in detail.
    if (field(reply, "CODE") == "10") return fail(FetchStatus::UnknownUser);
    return fail(FetchStatus::Refused, cp949::decodeLossy(field(reply, "MSG")));
  }
  if (type != "ACK" || field(reply, "NAME") != "GET_VERSION") return fail(FetchStatus::Garbled);
  const QByteArray name = field(reply, "FILENAME"), sizeText = field(reply, "FILESIZE");
  bool ok = false;
  // Anything longer than 18 characters is rejected before conversion, so the value stays within
  // qint64.
  const qint64 size = sizeText.size() <= 18 ? sizeText.toLongLong(&ok) : 0;
  if (!ok || size < 0) return fail(FetchStatus::Garbled);
  // The server reports "no document" as the file name NOMESSAGE with size 0; any other zero size
  // is treated as a garbled reply.
  if (name == "NOMESSAGE" && size == 0) return fail(FetchStatus::NoDocument);
  if (size == 0) return fail(FetchStatus::Garbled);
  if (size > kMaxVersionDocument) return fail(FetchStatus::TooLarge);
  // The document bytes follow only after this ACK, and they come without a size prefix.
  if (!socket.send(frame(ackDocument()))) return fail(FetchStatus::Interrupted);
  QByteArray document;
  if (!socket.receive(document, size, deadline())) return fail(FetchStatus::Interrupted);
  return {FetchStatus::Ok, document, {}};
}

}  // namespace upgrade
