#pragma once
// Trust in the server's RSA key. The key travels unsigned, so a machine in the middle could
// announce its own and read the session key (and with it the password). The conversation
// therefore refuses weak keys outright and, when the caller keeps pins, compares the key with
// the one remembered for the same host and port: the first key seen is remembered, a different
// one later stops the conversation until the user accepts it.

#include <QString>

#include "library/crypto/ServerKey.h"

namespace protocol {

// Where the remembered keys live (the library settings); tests and callers without settings
// pass none and get the weak-key refusal only.
class ServerKeyPins {
 public:
  virtual ~ServerKeyPins() = default;
  // The fingerprint remembered for the server at `host` and `port`; empty when none.
  virtual QString pinned(const QString& host, int port) const = 0;
  // Remembers the first key seen. False when it could not be stored.
  virtual bool pin(const QString& host, int port, const QString& fingerprint) = 0;
  // A key other than the remembered one: kept so the user can accept exactly this key.
  virtual void offered(const QString& host, int port, const QString& fingerprint) = 0;
};
// SHA-256 of the key's wire form, as 16 groups of 4 upper-case hex digits.
QString fingerprint(const crypto::ServerKey& key);
// Why `key` must not be used (public exponent below 3 or even, modulus below 1,024 bits);
// empty for a usable key.
QString weakKeyText(const crypto::ServerKey& key);
// The message of a changed key: both fingerprints and how to accept the new one.
QString changedKeyText(const QString& host, int port, const QString& pinned, const QString& offered);

}  // namespace protocol
