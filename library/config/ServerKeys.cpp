/*
 * Keeps server key fingerprints in the SERVERKEYS section through TesselApp. A pinned key is
 * stored under the server name, and an offered key under that name plus a suffix. accept moves an
 * offer into the pinned value and removes the offer in one update. entries groups both kinds of
 * value by server name.
 */
#include "library/config/ServerKeys.h"

#include <map>

#include "library/config/TesselApp.h"

namespace tessel {
namespace {

// serverName always ends in the port's digits, so only an offer's value name ends with this
// suffix, which is how entries tells the two apart.
const QString kOfferedSuffix = QStringLiteral(" new");

}  // namespace

// Trimming and lower-casing let " Example.COM " and "example.com" share one entry; with port 22
// both give "example.com:22".
QString serverName(const QString& host, int port) { return host.trimmed().toLower() + u':' + QString::number(port); }

QString ServerKeys::pinned(const QString& server) const { return app_.readString(kServerKeys, server); }

QString ServerKeys::offered(const QString& server) const {
  return app_.readString(kServerKeys, server + kOfferedSuffix);
}

bool ServerKeys::pin(const QString& server, const QString& fingerprint) {
  return app_.writeString(kServerKeys, server, fingerprint);
}

bool ServerKeys::offer(const QString& server, const QString& fingerprint) {
  return app_.writeString(kServerKeys, server + kOfferedSuffix, fingerprint);
}

bool ServerKeys::accept(const QString& server) {
  const QString next = offered(server);
  if (next.isEmpty()) return false;
  // One change: the new key is never remembered while the offer stays open, or the reverse.
  return app_.update([&](TesselApp::Writer& w) {
    w.string(kServerKeys, server, next);
    w.remove(kServerKeys, server + kOfferedSuffix);
  });
}

std::vector<ServerKeys::Entry> ServerKeys::entries(const QString& hostOrServer) const {
  const QString wanted = hostOrServer.trimmed().toLower();
  std::map<QString, Entry> byServer;
  for (const QString& name : app_.registry().valueNames(app_.key(kServerKeys))) {
    const bool isOffer = name.endsWith(kOfferedSuffix);
    const QString server = isOffer ? name.chopped(kOfferedSuffix.size()) : name;
    // A name matches either whole or by its host part before the first ':'; "example.com" matches
    // both "example.com:22" and "example.com:2222".
    const bool matches = wanted.isEmpty() || server == wanted || server.section(u':', 0, 0) == wanted;
    if (!matches) continue;
    // The map merges a server's pinned and offered values into one Entry, and the result comes out
    // sorted by server name.
    Entry& e = byServer[server];
    e.server = server;
    (isOffer ? e.offered : e.pinned) = app_.readString(kServerKeys, name);
  }
  std::vector<Entry> out;
  for (auto& [server, entry] : byServer) out.push_back(entry);
  return out;
}

}  // namespace tessel
