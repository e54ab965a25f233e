/*
 * Makes session keys and seals them for the server with OpenSSL. SessionKeyMaker keeps one DES-CBC
 * context and a 16-byte state across calls, so each key chains from the previous one.
 * sealSessionKey draws a fresh DES key and vector on every call and RSA-encrypts the DES key under
 * the server's bare modulus and exponent. It then appends the vector and the DES-encrypted session
 * key.
 */
#include "library/crypto/SessionKey.h"

#include "library/crypto/OpenSsl.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <cstring>
#include <ctime>
#include <memory>

namespace crypto {
namespace {

// Adapts an OpenSSL free function to unique_ptr, so every object built in rsaEncrypt is released
// on each early return.
template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using BnPtr = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using BldPtr = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using ParamPtr = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;

const unsigned char* bytes(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }

// RSA with PKCS #1 v1.5 padding (block type 2) under a bare modulus and exponent.
std::optional<QByteArray> rsaEncrypt(const ServerKey& key, const QByteArray& plain) {
  // The modulus and exponent are stripped big-endian bytes, which BN_bin2bn reads as they are.
  BnPtr n(BN_bin2bn(bytes(key.modulus), static_cast<int>(key.modulus.size()), nullptr));
  BnPtr e(BN_bin2bn(bytes(key.exponent), static_cast<int>(key.exponent.size()), nullptr));
  BldPtr bld(OSSL_PARAM_BLD_new());
  if (!n || !e || !bld || OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1 ||
      OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1)
    return std::nullopt;
  ParamPtr params(OSSL_PARAM_BLD_to_param(bld.get()));
  PkeyCtxPtr fromData(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  if (!params || !fromData || EVP_PKEY_fromdata_init(fromData.get()) != 1) return std::nullopt;
  EVP_PKEY* raw = nullptr;
  // Only n and e are supplied, so this is a public key that can encrypt and nothing more.
  if (EVP_PKEY_fromdata(fromData.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) return std::nullopt;
  PkeyPtr pkey(raw);
  PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, pkey.get(), nullptr));
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1)
    return std::nullopt;
  size_t outLen = 0;
  // The first call, with a null output, only asks for the buffer size; the second does the
  // encryption.
  if (EVP_PKEY_encrypt(ctx.get(), nullptr, &outLen, bytes(plain), static_cast<size_t>(plain.size())) != 1)
    return std::nullopt;
  QByteArray out(static_cast<qsizetype>(outLen), '\0');
  if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &outLen, bytes(plain),
                       static_cast<size_t>(plain.size())) != 1)
    return std::nullopt;
  out.truncate(static_cast<qsizetype>(outLen));
  // The block must be exactly modulusBytes long, which is the length sealedLength counts on.
  if (out.size() != key.modulusBytes()) return std::nullopt;
  return out;
}

std::optional<QByteArray> desCbcEncrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& plain) {
  CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx || desCbc() == nullptr ||
      EVP_EncryptInit_ex2(ctx.get(), desCbc(), bytes(key), bytes(iv), nullptr) != 1)
    return std::nullopt;
  // Room for one extra block: with the default padding, 16 input bytes give 24 output bytes.
  QByteArray out(plain.size() + 8, '\0');
  int n1 = 0, n2 = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_EncryptUpdate(ctx.get(), o, &n1, bytes(plain), static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), o + n1, &n2) != 1)
    return std::nullopt;
  out.truncate(n1 + n2);
  return out;
}

}  // namespace

// Frees the generator context; a maker that was never used holds null, which is accepted.
SessionKeyMaker::~SessionKeyMaker() { EVP_CIPHER_CTX_free(des_); }

std::optional<QByteArray> SessionKeyMaker::next() {
  // First-use setup: the DES key, the vector and V are drawn once and kept for the object's life.
  if (des_ == nullptr) {
    if (!loadProviders()) return std::nullopt;
    const QByteArray key = randomBytes(8), iv = randomBytes(8);
    state_ = randomBytes(kSessionKeySize);
    if (key.size() != 8 || iv.size() != 8 || state_.size() != kSessionKeySize) return std::nullopt;
    des_ = EVP_CIPHER_CTX_new();
    // Padding is off because each call encrypts exactly 16 bytes, two whole DES blocks, and the
    // CBC chaining carries over from call to call.
    if (des_ == nullptr || EVP_EncryptInit_ex2(des_, desCbc(), bytes(key), bytes(iv), nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(des_, 0) != 1) {
      // des_ goes back to null, so the next call repeats the setup with fresh random values.
      EVP_CIPHER_CTX_free(des_);
      des_ = nullptr;
      return std::nullopt;
    }
  }
  // The time block only has to differ between calls; the secret lies in the key and V.
  timespec wall{}, cpu{};
  // Wall-clock and monotonic nanoseconds fill the 16-byte block as two 64-bit values.
  clock_gettime(CLOCK_REALTIME, &wall);
  clock_gettime(CLOCK_MONOTONIC, &cpu);
  QByteArray block(kSessionKeySize, '\0');
  const qint64 parts[2] = {static_cast<qint64>(wall.tv_sec) * 1000000000 + wall.tv_nsec,
                           static_cast<qint64>(cpu.tv_sec) * 1000000000 + cpu.tv_nsec};
  std::memcpy(block.data(), parts, sizeof parts);

  auto encrypt = [this](QByteArray& data) {
    int n = 0;
    auto* p = reinterpret_cast<unsigned char*>(data.data());
    // Encrypts in place; n must equal the input size so that no bytes are held back.
    return EVP_EncryptUpdate(des_, p, &n, p, static_cast<int>(data.size())) == 1 && n == data.size();
  };
  if (!encrypt(block)) return std::nullopt;
  // R = E(E(T) XOR V), and V then becomes R.
  for (int i = 0; i < kSessionKeySize; ++i) block[i] = static_cast<char>(block[i] ^ state_[i]);
  if (!encrypt(block)) return std::nullopt;
  state_ = block;
  return block;
}

std::optional<QByteArray> sealSessionKey(const ServerKey& key, const QByteArray& sessionKey) {
  // Only a 16-byte session key is accepted, which makes the DES step yield exactly 24 bytes.
  if (!loadProviders() || sessionKey.size() != SessionKeyMaker::kSessionKeySize) return std::nullopt;
  const QByteArray desKey = randomBytes(8), iv = randomBytes(8);
  if (desKey.size() != 8 || iv.size() != 8) return std::nullopt;
  // The RSA block carries only the 8-byte DES key; the session key travels under DES.
  const std::optional<QByteArray> envelope = rsaEncrypt(key, desKey);
  if (!envelope) return std::nullopt;
  const std::optional<QByteArray> wrapped = desCbcEncrypt(desKey, iv, sessionKey);
  if (!wrapped || wrapped->size() != 24) return std::nullopt;
  // Layout: RSA block (modulusBytes), 8-byte vector, 24 wrapped bytes; e.g. 128 + 8 + 24 = 160 for
  // a 1024-bit key.
  return *envelope + iv + *wrapped;
}

}  // namespace crypto
