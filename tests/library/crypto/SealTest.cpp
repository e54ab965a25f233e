// The server-key format and the sealed session key, opened with OpenSSL's own RSA and DES
// decryption as the server would.
#include "library/crypto/OpenSsl.h"
#include "library/crypto/SessionKey.h"

#include <gtest/gtest.h>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

namespace {

// Reads a named big-number parameter of the key as big-endian bytes without leading zeros, or
// returns an empty array if it is missing.
QByteArray bnBytes(EVP_PKEY* key, const char* name) {
  BIGNUM* bn = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &bn) != 1) return {};
  QByteArray out(BN_num_bytes(bn), '\0');
  BN_bn2bin(bn, reinterpret_cast<unsigned char*>(out.data()));
  BN_free(bn);
  return out;
}

// PKCS#1 v1.5 RSA decryption into a 256-byte buffer, trimmed to the length OpenSSL reports.
// Returns empty on failure.
QByteArray rsaDecrypt(EVP_PKEY* key, const QByteArray& block) {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr);
  QByteArray out(256, '\0');
  size_t len = static_cast<size_t>(out.size());
  const bool ok = ctx && EVP_PKEY_decrypt_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
                  EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                                   reinterpret_cast<const unsigned char*>(block.constData()),
                                   static_cast<size_t>(block.size())) == 1;
  EVP_PKEY_CTX_free(ctx);
  return ok ? out.left(static_cast<qsizetype>(len)) : QByteArray();
}

// DES-CBC from the legacy provider. The output gets 8 spare bytes for the final block, whose
// padding DecryptFinal checks and strips. The "<failed>" marker makes a failure show up in the
// comparison.
QByteArray desDecrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& data) {
  EVP_CIPHER* des = EVP_CIPHER_fetch(nullptr, "DES-CBC", "provider=legacy");
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  QByteArray out(data.size() + 8, '\0');
  int n1 = 0, n2 = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  const bool ok = des && ctx &&
                  EVP_DecryptInit_ex2(ctx, des, reinterpret_cast<const unsigned char*>(key.constData()),
                                      reinterpret_cast<const unsigned char*>(iv.constData()), nullptr) == 1 &&
                  EVP_DecryptUpdate(ctx, o, &n1, reinterpret_cast<const unsigned char*>(data.constData()),
                                    static_cast<int>(data.size())) == 1 &&
                  EVP_DecryptFinal_ex(ctx, o + n1, &n2) == 1;
  EVP_CIPHER_CTX_free(ctx);
  EVP_CIPHER_free(des);
  return ok ? out.left(n1 + n2) : QByteArray("<failed>");
}

TEST(CryptoSeal, OpenedByOpensslRsaAndDes) {
  ASSERT_TRUE(crypto::loadProviders());
  EVP_PKEY* rsa = EVP_RSA_gen(1024);
  ASSERT_NE(rsa, nullptr);
  crypto::ServerKey announced;
  announced.bits = 1024;
  announced.modulus = bnBytes(rsa, OSSL_PKEY_PARAM_RSA_N);
  announced.exponent = bnBytes(rsa, OSSL_PKEY_PARAM_RSA_E);
  // The wire form is 2 bytes of bit count (0x0400 = 1024), then the 128-byte modulus, then the
  // exponent right-aligned in 128 bytes: 258 bytes in all.
  const QByteArray wire = announced.toWire();
  ASSERT_EQ(wire.size(), 258);
  EXPECT_EQ(wire.left(2), QByteArray::fromHex("0400"));
  EXPECT_EQ(wire.right(3), QByteArray::fromHex("010001"));
  const auto key = crypto::ServerKey::parse(wire);
  ASSERT_TRUE(key);

  crypto::SessionKeyMaker maker;
  const auto first = maker.next(), second = maker.next();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->size(), 16);
  EXPECT_NE(*first, *second);

  const auto sealed = crypto::sealSessionKey(*key, *first);
  ASSERT_TRUE(sealed);
  // The sealed layout is a 128-byte RSA block carrying an 8-byte DES key, an 8-byte IV, and then
  // the 16-byte session key DES-encrypted with padding to 24 bytes: 160 in all.
  ASSERT_EQ(sealed->size(), 160);
  EXPECT_EQ(crypto::sealedLength(*key), 160);
  const QByteArray desKey = rsaDecrypt(rsa, sealed->left(128));
  ASSERT_EQ(desKey.size(), 8);
  EXPECT_EQ(desDecrypt(desKey, sealed->mid(128, 8), sealed->mid(136)), *first);
  // Each sealing draws a fresh DES key and vector.
  EXPECT_NE(crypto::sealSessionKey(*key, *first)->left(136), sealed->left(136));
  EVP_PKEY_free(rsa);
}

TEST(CryptoServerKey, RefusesMalformedKeys) {
  crypto::ServerKey k;
  k.bits = 1024;
  k.modulus = QByteArray(1, '\xC1') + QByteArray(127, '\x5A');
  k.exponent = QByteArray::fromHex("010001");
  const QByteArray good = k.toWire();
  ASSERT_TRUE(crypto::ServerKey::parse(good));
  // A longer announcement is read by its first 258 bytes.
  EXPECT_TRUE(crypto::ServerKey::parse(good + "tail"));

  auto withBits = [&](int bits) {
    QByteArray w = good;
    w[0] = static_cast<char>(bits >> 8);
    w[1] = static_cast<char>(bits & 0xFF);
    return w;
  };
  QByteArray zeroExponent = good;
  // Bytes 2 to 129 hold the modulus, so the exponent field starts at 130. Zeroing it gives an
  // exponent of zero.
  zeroExponent.replace(130, 128, QByteArray(128, '\0'));
  // Refused: one byte short of 258, bit counts the parser rejects (0, 1025 and 512), and the zero
  // exponent.
  for (const QByteArray& bad : {good.left(257), withBits(0), withBits(1025), withBits(512), zeroExponent}) {
    EXPECT_FALSE(crypto::ServerKey::parse(bad));
  }
}

// PKCS#1 v1.5 needs the modulus to be at least 11 bytes longer than the 8-byte DES key. So 18
// bytes are refused, 19 succeed, and the result is the RSA block plus the 8-byte IV plus 24 bytes
// of DES output.
TEST(CryptoSeal, ModulusMustCarryTheKey) {
  const QByteArray session(16, 's');
  auto keyOf = [](int bytes) {
    crypto::ServerKey k;
    k.bits = bytes * 8;
    k.modulus = QByteArray(1, '\xC3') + QByteArray(bytes - 1, '\xA7');
    k.exponent = QByteArray::fromHex("03");
    return *crypto::ServerKey::parse(k.toWire());
  };
  EXPECT_FALSE(crypto::sealSessionKey(keyOf(18), session));
  const auto sealed = crypto::sealSessionKey(keyOf(19), session);
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->size(), 19 + 8 + 24);
}

}  // namespace
