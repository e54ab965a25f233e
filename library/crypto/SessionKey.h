#pragma once
// The session key of one conversation and its sealing for the server.
//
// Session keys come from a DES-CBC generator: on first use it draws a DES key, a vector and a
// 16-byte state V from OpenSSL's random source; each key is R = E(E(time block) XOR V), and V
// becomes R. The sealed key is the RSA (PKCS #1 v1.5) encryption of a fresh 8-byte DES key under
// the server key, a fresh 8-byte vector, and the DES-CBC encryption of the 16-byte session key
// with PKCS #5 padding (24 bytes): 160 bytes for a 1024-bit server key.

#include "library/crypto/ServerKey.h"

#include <QByteArray>
#include <optional>
#include <openssl/types.h>

namespace crypto {

class SessionKeyMaker {
 public:
  static constexpr int kSessionKeySize = 16;

  SessionKeyMaker() = default;
  ~SessionKeyMaker();
  SessionKeyMaker(const SessionKeyMaker&) = delete;
  SessionKeyMaker& operator=(const SessionKeyMaker&) = delete;

  // A fresh 16-byte key; nothing when the random source or DES fails.
  std::optional<QByteArray> next();

 private:
  EVP_CIPHER_CTX* des_ = nullptr;
  QByteArray state_;
};

// Length of the sealed key for `key`: modulus bytes + 8 + 24.
inline int sealedLength(const ServerKey& key) { return key.modulusBytes() + 8 + 24; }

// Nothing when the RSA step fails (a modulus shorter than 19 bytes cannot carry 8 key bytes) or
// the random source fails.
std::optional<QByteArray> sealSessionKey(const ServerKey& key, const QByteArray& sessionKey);

}  // namespace crypto
