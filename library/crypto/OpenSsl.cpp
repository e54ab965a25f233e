/*
 * Loads the OpenSSL legacy and default providers and fetches SEED-ECB and DES-CBC once per process
 * behind std::call_once, then hands out the shared cipher pointers. Random bytes and MD5 each wrap
 * a single OpenSSL call.
 */
#include "library/crypto/OpenSsl.h"

#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include <mutex>

namespace crypto {
namespace {

// providers records whether both loads succeeded; the cipher pointers stay null when they did not
// or when a fetch fails.
struct Algorithms {
  bool providers = false;
  EVP_CIPHER* seed = nullptr;
  EVP_CIPHER* des = nullptr;
};

// Loaded once and kept for the life of the process: the providers and fetched algorithms are
// shared by every protocol object and every thread.
const Algorithms& algorithms() {
  static Algorithms a;
  static std::once_flag once;
  std::call_once(once, [] {
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER* base = OSSL_PROVIDER_load(nullptr, "default");
    a.providers = legacy != nullptr && base != nullptr;
    // Without both providers nothing is fetched, so loadProviders reports false from then on.
    if (!a.providers) return;
    a.seed = EVP_CIPHER_fetch(nullptr, "SEED-ECB", nullptr);
    a.des = EVP_CIPHER_fetch(nullptr, "DES-CBC", nullptr);
  });
  return a;
}

}  // namespace

bool loadProviders() {
  const Algorithms& a = algorithms();
  return a.providers && a.seed && a.des;
}

const EVP_CIPHER* seedEcb() { return algorithms().seed; }
const EVP_CIPHER* desCbc() { return algorithms().des; }

QByteArray randomBytes(int n) {
  QByteArray out(n, '\0');
  // A failed generator yields an empty array rather than zero-filled bytes; n of 0 returns an
  // empty array without calling the generator.
  if (n > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), n) != 1) return {};
  return out;
}

QByteArray md5(const QByteArray& data) {
  // Called only to make sure the providers are loaded; its result is ignored, and a digest failure
  // shows up as an empty return.
  loadProviders();
  QByteArray out(16, '\0');
  unsigned int len = 0;
  if (EVP_Digest(data.constData(), static_cast<size_t>(data.size()), reinterpret_cast<unsigned char*>(out.data()),
                 &len, EVP_md5(), nullptr) != 1 ||
      len != 16)
    return {};
  return out;
}

}  // namespace crypto
