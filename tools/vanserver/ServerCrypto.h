#pragma once
// The server's side of the key exchange and of the encrypted block format, written directly
// against OpenSSL (RSA private-key decryption, DES-CBC, SEED-ECB) and independent of the client
// library's own code, so that a fault in one side cannot hide behind the same fault in the other.

#include <QByteArray>
#include <QString>
#include <optional>
#include <openssl/types.h>

namespace van {

// The server's RSA-1024 key, kept in PEM form at `path` (made at first start, readable by the
// owner only).
class ServerKeyPair {
 public:
  ServerKeyPair() = default;
  ~ServerKeyPair();
  ServerKeyPair(const ServerKeyPair&) = delete;
  ServerKeyPair& operator=(const ServerKeyPair&) = delete;

  // Loads the key, or makes and stores a new one when the file is missing. False with `error`.
  bool loadOrCreate(const QString& path, QString* error);

  // The 258 bytes handed out after GET_SERVERKEY.
  QByteArray wireForm() const;
  // The size of the sealed session key the server expects (modulus bytes + 8 + 24).
  int sealedLength() const;
  // The 16-byte session key out of a sealed key, or nothing.
  std::optional<QByteArray> unseal(const QByteArray& sealed) const;

 private:
  EVP_PKEY* key_ = nullptr;
};

// SEED-ECB under the session key with the block format: header byte 0x80 + pad, blocks.
class SessionCipher {
 public:
  explicit SessionCipher(const QByteArray& key);
  ~SessionCipher();
  SessionCipher(const SessionCipher&) = delete;
  SessionCipher& operator=(const SessionCipher&) = delete;
  bool ok() const { return enc_ && dec_; }

  QByteArray encryptPacket(const QByteArray& plain) const;
  std::optional<QByteArray> decryptPacket(const QByteArray& sealed) const;
  // File to file; false on any failure (the output is then removed).
  bool encryptFile(const QString& from, const QString& to) const;
  bool decryptFile(const QString& from, const QString& to) const;

 private:
  bool run(EVP_CIPHER_CTX* ctx, unsigned char* data, size_t length) const;
  EVP_CIPHER_CTX* enc_ = nullptr;
  EVP_CIPHER_CTX* dec_ = nullptr;
};

// Loads the legacy and default providers once; false when they are missing.
bool loadOpenSslProviders();

}  // namespace van
