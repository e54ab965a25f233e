#pragma once
// The EDI server: listens on one TCP port and serves every client on its own thread (up to a
// limit), each through a Session. Every piece a session needs lives in ServerContext.

#include "tools/vanserver/Delivery.h"
#include "tools/vanserver/MailStore.h"
#include "tools/vanserver/ServerCrypto.h"
#include "tools/vanserver/ServerLog.h"
#include "tools/vanserver/Users.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace van {

struct ServerOptions {
  QString dataDir;
  QString host = QStringLiteral("127.0.0.1");
  int port = 7324;
  int idleSeconds = 120;                       // a client silent this long is dropped
  qint64 maxFileBytes = qint64{256} << 20;     // largest upload accepted (encrypted size)
  qint64 maxFrameBytes = qint64{1} << 20;      // largest request document accepted
  qint64 maxBatchBytes = qint64{512} << 20;    // largest download put together at once
  int maxClients = 32;
  QString fixedNow;                            // YYYYMMDDhhmmss for every time stamp, or empty
  int ackDelayMs = 0;                          // pause between delivering an upload and saying so (tests)
  bool verbose = false;
};

struct ServerContext {
  explicit ServerContext(const ServerOptions& o);
  ServerOptions options;
  ServerKeyPair key;
  Users users;
  MailStore mail;
  ServerLog log;
  std::function<QString()> now;
  Delivery delivery;
};

class Server {
 public:
  explicit Server(ServerOptions options);
  ~Server();

  // Prepares the data folder (users file, key, mailboxes) and binds the port. False with `error`.
  bool start(QString* error);
  // The port bound (useful with --port 0).
  int port() const { return port_; }
  // Accepts clients until the process ends.
  void serve();

  ServerContext& context() { return *context_; }

 private:
  std::unique_ptr<ServerContext> context_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<int> active_{0};
  int connections_ = 0;
};

}  // namespace van
