#include "tools/vanserver/Server.h"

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

ServerContext::ServerContext(const ServerOptions& o)
    : options(o),
      users(o.dataDir + QStringLiteral("/users.txt")),
      mail(o.dataDir),
      log(o.dataDir + QStringLiteral("/vanserver.log"), o.verbose),
      now([fixed = o.fixedNow] {
        return fixed.isEmpty() ? QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) : fixed;
      }),
      delivery(mail, users, now, o.maxFileBytes * 8) {}

Server::Server(ServerOptions options) {
  QDir().mkpath(options.dataDir);
  context_ = std::make_unique<ServerContext>(options);
}

Server::~Server() {
  if (listenFd_ >= 0) ::close(listenFd_);
}

bool Server::start(QString* error) {
  ServerContext& c = *context_;
  if (!QFileInfo(c.options.dataDir).isDir()) {
    *error = QStringLiteral("%1: not a folder").arg(c.options.dataDir);
    return false;
  }
  if (!c.users.ensureFile(error) || !c.mail.prepare(error) ||
      !c.key.loadOrCreate(c.options.dataDir + QStringLiteral("/server.key"), error))
    return false;
  c.mail.clearWork();

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const QByteArray service = QByteArray::number(c.options.port);
  if (::getaddrinfo(c.options.host.toUtf8().constData(), service.constData(), &hints, &found) != 0 || !found) {
    *error = QStringLiteral("%1: unknown host").arg(c.options.host);
    return false;
  }
  for (addrinfo* a = found; a && listenFd_ < 0; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 64) == 0) {
      listenFd_ = fd;
      sockaddr_storage bound{};
      socklen_t len = sizeof bound;
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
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
    const QString peer = QStringLiteral("#%1 %2:%3").arg(number).arg(QString::fromLatin1(host), QString::fromLatin1(port));
    if (active_.load() >= c.options.maxClients) {
      c.log.write(peer + QStringLiteral(" refused: too many clients"));
      ::close(fd);
      continue;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ++active_;
    try {
      std::thread([this, fd, peer] {
        try {
          Session(fd, peer, *context_).run();
        } catch (const std::exception& e) {
          context_->log.write(peer + QStringLiteral(" ended by an error: ") + QString::fromLocal8Bit(e.what()));
        } catch (...) {
          context_->log.write(peer + QStringLiteral(" ended by an error"));
        }
        --active_;
      }).detach();
    } catch (const std::exception& e) {
      --active_;
      ::close(fd);
      c.log.write(peer + QStringLiteral(" refused: ") + QString::fromLocal8Bit(e.what()));
    }
  }
}

}  // namespace van
