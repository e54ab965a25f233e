#pragma once
// The OpenSSL pieces every cipher here stands on: the providers (SEED and single DES live in the
// legacy one), the fetched algorithms, random bytes and MD5.

#include <QByteArray>
#include <openssl/types.h>

namespace crypto {

// Loads the providers "legacy" and "default" once per process; false when either is missing.
bool loadProviders();

// The algorithms, fetched once (nullptr when the providers are missing). Owned by this module.
const EVP_CIPHER* seedEcb();
const EVP_CIPHER* desCbc();

// `n` bytes from OpenSSL's generator; empty when it fails.
QByteArray randomBytes(int n);

// MD5 digest (16 bytes) of `data`.
QByteArray md5(const QByteArray& data);

}  // namespace crypto
