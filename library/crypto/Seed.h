#pragma once
// SEED in ECB mode under one 16-byte key (the session key). The key schedule is computed once
// when the object is made; encryption and decryption then work on whole 16-byte blocks in place.

#include <QByteArray>
#include <cstddef>
#include <openssl/types.h>

namespace crypto {

class Seed {
 public:
  static constexpr int kKeySize = 16;
  static constexpr int kBlockSize = 16;

  Seed() = default;
  // A key of any other length than 16 bytes leaves the object unusable (ok() false).
  explicit Seed(const QByteArray& key);
  ~Seed();
  Seed(Seed&& other) noexcept;
  Seed& operator=(Seed&& other) noexcept;
  Seed(const Seed&) = delete;
  Seed& operator=(const Seed&) = delete;

  bool ok() const { return enc_ != nullptr && dec_ != nullptr; }

  // `length` must be a multiple of 16; false otherwise or when the object is unusable.
  bool encrypt(unsigned char* data, std::size_t length) const;
  bool decrypt(unsigned char* data, std::size_t length) const;

 private:
  void reset();
  EVP_CIPHER_CTX* enc_ = nullptr;
  EVP_CIPHER_CTX* dec_ = nullptr;
};

}  // namespace crypto
