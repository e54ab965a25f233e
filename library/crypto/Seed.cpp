/*
 * Wraps two OpenSSL cipher contexts, one per direction, built once from the key with padding
 * disabled. encrypt and decrypt feed whole blocks through EVP_CipherUpdate in place. The object is
 * usable only when both contexts exist, and a move transfers ownership of both.
 */
#include "library/crypto/Seed.h"

#include "library/crypto/OpenSsl.h"

#include <openssl/evp.h>

#include <climits>
#include <utility>

namespace crypto {
namespace {

// Returns a context keyed for one direction, or null; the key length is checked by the
// constructor, not here.
EVP_CIPHER_CTX* makeContext(const QByteArray& key, bool encrypt) {
  const EVP_CIPHER* cipher = seedEcb();
  if (!loadProviders() || cipher == nullptr) return nullptr;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (ctx == nullptr) return nullptr;
  const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
  // Padding is off, so with ECB each 16-byte input block gives exactly one output block and no
  // final call is needed.
  if (EVP_CipherInit_ex2(ctx, cipher, k, nullptr, encrypt ? 1 : 0, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx, 0) != 1) {
    EVP_CIPHER_CTX_free(ctx);
    return nullptr;
  }
  return ctx;
}

// ECB without padding keeps no state between calls, so one context serves every call. Large
// buffers go through in slices that fit OpenSSL's int lengths.
bool run(EVP_CIPHER_CTX* ctx, unsigned char* data, std::size_t length) {
  // A null context or a length that is not a multiple of 16 fails; length 0 succeeds and does
  // nothing.
  if (ctx == nullptr || length % Seed::kBlockSize != 0) return false;
  // Slices of 2^30 bytes are a multiple of 16 and stay below INT_MAX for the int length parameter.
  constexpr std::size_t kSlice = std::size_t{1} << 30;
  while (length > 0) {
    const std::size_t n = length < kSlice ? length : kSlice;
    int out = 0;
    // Any output count other than the input count is treated as failure.
    if (EVP_CipherUpdate(ctx, data, &out, data, static_cast<int>(n)) != 1 || static_cast<std::size_t>(out) != n)
      return false;
    data += n;
    length -= n;
  }
  return true;
}

}  // namespace

Seed::Seed(const QByteArray& key) {
  if (key.size() != kKeySize) return;
  enc_ = makeContext(key, true);
  dec_ = makeContext(key, false);
  // If either context failed, both are freed, so ok() stays false and no half-built object
  // remains.
  if (!ok()) reset();
}

Seed::~Seed() { reset(); }

Seed::Seed(Seed&& other) noexcept
    : enc_(std::exchange(other.enc_, nullptr)), dec_(std::exchange(other.dec_, nullptr)) {}

Seed& Seed::operator=(Seed&& other) noexcept {
  if (this != &other) {
    reset();
    enc_ = std::exchange(other.enc_, nullptr);
    dec_ = std::exchange(other.dec_, nullptr);
  }
  return *this;
}

void Seed::reset() {
  // EVP_CIPHER_CTX_free accepts null, so reset works on an empty or moved-from object.
  EVP_CIPHER_CTX_free(enc_);
  EVP_CIPHER_CTX_free(dec_);
  enc_ = dec_ = nullptr;
}

bool Seed::encrypt(unsigned char* data, std::size_t length) const { return run(enc_, data, length); }
bool Seed::decrypt(unsigned char* data, std::size_t length) const { return run(dec_, data, length); }

}  // namespace crypto
