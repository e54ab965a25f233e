/*
 * Sets up the shared server state, binds the listening socket and hands each accepted connection
 * to a detached thread that runs a Session. The constructor creates the data folder and the
 * ServerContext. start must succeed before serve is called, because serve accepts on the socket
 * that start opened. serve checks the total client count and then the per-address guard before
 * making a thread, and every path that enters the guard leaves it again. Refused clients get a
 * short NAK from a helper thread, and those helper threads are capped in number; past the cap a
 * refused socket is simply closed.
 */
#include "tools/vanserver/Server.h"

#include "common/PrivateFiles.h"
#include "tools/vanserver/ServerXml.h"
#include "tools/vanserver/Session.h"

#include <QDateTime>
#include <QDir>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace van {

// Members are built in declaration order, so delivery receives mail, users and now only after they
// already exist.
ServerContext::ServerContext(const ServerOptions& o)
    : options(o),
      users(o.dataDir + QStringLiteral("/users.txt")),
      mail(o.dataDir),
      log(o.dataDir + QStringLiteral("/vanserver.log"), o.verbose),
      now([fixed = o.fixedNow] {
        return fixed.isEmpty() ? QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) : fixed;
      }),
      delivery(mail, users, now, o.maxFileBytes * 8),
      guard(AccessGuard::Limits{o.maxPerAddress, std::chrono::milliseconds(o.loginDelayMs),
                                std::chrono::milliseconds(std::max(o.loginDelayMs, 8000)), std::chrono::seconds(600)}) {}

Server::Server(ServerOptions options) {
  // The folder must exist before ServerContext is built, because ServerLog opens its file inside
  // it on construction.
  QDir().mkpath(options.dataDir);
  context_ = std::make_unique<ServerContext>(options);
}

Server::~Server() {
  // Only the listening socket is closed; detached session threads are not waited for.
  if (listenFd_ >= 0) ::close(listenFd_);
}

bool Server::start(QString* error) {
  ServerContext& c = *context_;
  if (!QFileInfo(c.options.dataDir).isDir()) {
    *error = QStringLiteral("%1: not a folder").arg(c.options.dataDir);
    return false;
  }
  // A data folder an older version left open to everyone is closed again.
  for (const char* path : {"", "/users.txt", "/mail", "/sent", "/bank.txt", "/vanserver.log"})
    privatefiles::makePrivate(c.options.dataDir + QString::fromLatin1(path));
  // Each step stops the start on failure; the key file is created when it is missing.
  if (!c.users.ensureFile(error) || !c.mail.prepare(error) ||
      !c.key.loadOrCreate(c.options.dataDir + QStringLiteral("/server.key"), error))
    return false;
  // Runs before any session thread exists.
  c.mail.clearWork();

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // AF_UNSPEC lets the host resolve to IPv4 or IPv6; AI_NUMERICSERV fits because the service is
  // always the decimal port.
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const QByteArray service = QByteArray::number(c.options.port);
  if (::getaddrinfo(c.options.host.toUtf8().constData(), service.constData(), &hints, &found) != 0 || !found) {
    *error = QStringLiteral("%1: unknown host").arg(c.options.host);
    return false;
  }
  // Each resolved address is tried until one binds and listens; error keeps the message of the
  // last failure, but a later success still returns true.
  for (addrinfo* a = found; a && listenFd_ < 0; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The backlog of 64 is the queue of connections the kernel holds before accept takes them.
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 64) == 0) {
      listenFd_ = fd;
      sockaddr_storage bound{};
      socklen_t len = sizeof bound;
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
      // With port 0 the kernel picks the port, so the real port is read back for port() and for
      // the log line.
      port_ = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                          : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    } else {
      *error = QStringLiteral("%1:%2: %3").arg(c.options.host).arg(c.options.port).arg(QString::fromLocal8Bit(std::strerror(errno)));
      ::close(fd);
    }
  }
  ::freeaddrinfo(found);
  if (listenFd_ < 0) return false;
  c.log.write(QStringLiteral("listening on %1:%2").arg(c.options.host).arg(port_));
  return true;
}

void Server::serve() {
  ServerContext& c = *context_;
  for (;;) {
    sockaddr_storage from{};
    socklen_t len = sizeof from;
    const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&from), &len, SOCK_CLOEXEC);
    if (fd < 0) {
      // Interrupted or aborted accepts are retried at once, without a log line.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      c.log.write(QStringLiteral("accept failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
      // Out of descriptors or memory: wait a moment rather than spin.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    char host[NI_MAXHOST] = "?", port[NI_MAXSERV] = "?";
    ::getnameinfo(reinterpret_cast<sockaddr*>(&from), len, host, sizeof host, port, sizeof port,
                  NI_NUMERICHOST | NI_NUMERICSERV);
    const int number = ++connections_;
    const QByteArray address(host);
    const QString peer = QStringLiteral("#%1 %2:%3").arg(number).arg(QString::fromLatin1(host), QString::fromLatin1(port));
    // The total limit is checked before the guard, so a connection refused here never enters the
    // guard and needs no leave.
    if (active_.load() >= c.options.maxClients) {
      c.log.write(peer + QStringLiteral(" refused: too many clients"));
      refuse(fd, peer, QStringLiteral("접속한 고객이 너무 많습니다. 잠시 후 다시 접속하십시오."));
      continue;
    }
    if (!c.guard.enter(address)) {
      c.log.write(peer + QStringLiteral(" refused: %1 connections from this address").arg(c.options.maxPerAddress));
      refuse(fd, peer, QStringLiteral("같은 주소에서 접속한 고객이 너무 많습니다. 잠시 후 다시 접속하십시오."));
      continue;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // The count is raised before the thread starts, so the next accept already sees it; each path
    // below lowers it exactly once.
    ++active_;
    try {
      // The thread uses this, so the Server must outlive every session; serve never returns, which
      // keeps it alive.
      std::thread([this, fd, peer, address] {
        // Session exceptions are caught so that the guard and the count are always released.
        try {
          Session(fd, peer, address, *context_).run();
        } catch (const std::exception& e) {
          context_->log.write(peer + QStringLiteral(" ended by an error: ") + QString::fromLocal8Bit(e.what()));
        } catch (...) {
          context_->log.write(peer + QStringLiteral(" ended by an error"));
        }
        context_->guard.leave(address);
        --active_;
      }).detach();
    } catch (const std::exception& e) {
      c.guard.leave(address);
      --active_;
      ::close(fd);
      c.log.write(peer + QStringLiteral(" refused: ") + QString::fromLocal8Bit(e.what()));
    }
  }
}

void Server::refuse(int fd, const QString& peer, const QString& why) {
  // Enough refusals at once: the rest are only closed.
  constexpr int kMaxRefusing = 16;
  // fetch_add returns the earlier count: with 16 refusals running, the 17th sees 16, is closed
  // without a reply and gives its slot straight back.
  if (refusing_.fetch_add(1) >= kMaxRefusing) {
    --refusing_;
    ::close(fd);
    return;
  }
  try {
    std::thread([this, fd, why] {
      {
        // The client's first request is answered with the refusal; then the server waits a
        // moment for the client to close, so the reply is not lost to a reset.
        Peer p(fd, 2, 2);
        p.sendFrame(xml::nak("12", why));
        ::shutdown(fd, SHUT_WR);
        QByteArray rest;
        // At most four reads, ending at the first read that is not Ok, so the drain is bounded.
        for (int i = 0; i < 4 && p.readExact(rest, 4096) == Peer::Read::Ok; ++i) {
        }
      }
      // The count drops only after the block above has ended the Peer's lifetime.
      --refusing_;
    }).detach();
  } catch (const std::exception& e) {
    // The same undo as in serve when no thread can be made.
    --refusing_;
    ::close(fd);
    context_->log.write(peer + QStringLiteral(" not answered: ") + QString::fromLocal8Bit(e.what()));
  }
}

}  // namespace van
