#pragma once
// The server keys the library remembers, beside its settings in the section SERVERKEYS: one
// string value per server, named "host:port", holding the key's fingerprint; a key the server
// offered instead is kept under "host:port new" until the user accepts or it is replaced.

#include <QString>
#include <vector>

namespace tessel {

class TesselApp;

inline const QString kServerKeys = QStringLiteral("SERVERKEYS");

// "host:port", the host in lower case: the name a server's key is remembered under.
QString serverName(const QString& host, int port);

class ServerKeys {
 public:
  explicit ServerKeys(TesselApp& app) : app_(app) {}

  struct Entry {
    QString server;       // "host:port"
    QString pinned;       // remembered fingerprint; empty when none
    QString offered;      // a different key the server offered; empty when none
  };

  QString pinned(const QString& server) const;
  QString offered(const QString& server) const;
  bool pin(const QString& server, const QString& fingerprint);
  bool offer(const QString& server, const QString& fingerprint);
  // The offered key becomes the remembered one. False when none was offered or it could not be
  // stored.
  bool accept(const QString& server);
  // Every server of `host` ("host" alone) or the one server ("host:port"); all when empty.
  std::vector<Entry> entries(const QString& hostOrServer = QString()) const;

 private:
  TesselApp& app_;
};

}  // namespace tessel
