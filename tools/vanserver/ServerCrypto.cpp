/*
 * Handles the server's RSA key and the SEED session cipher through OpenSSL 3 calls.
 * loadOpenSslProviders fetches the DES-CBC and SEED-ECB ciphers once into file-scope pointers that
 * both unseal and SessionCipher use. loadOrCreate and the SessionCipher constructor call it before
 * either cipher is needed. The key exchange runs loadOrCreate, then wireForm to publish the public
 * half, then unseal to recover a 16-byte session key, which builds a SessionCipher. Packets and
 * files share one format: a header byte of 0x80 + pad, then whole 16-byte blocks that run encrypts
 * in place.
 */
#include "tools/vanserver/ServerCrypto.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace van {
namespace {

// Set once by loadOpenSslProviders and never freed; null until it succeeds.
EVP_CIPHER* seedCipher = nullptr;
EVP_CIPHER* desCipher = nullptr;

const unsigned char* u(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }

// Big-endian bytes, left-padded with zeros to size; the exponent 65537 becomes 128 bytes ending in
// 01 00 01.
QByteArray fixed(const BIGNUM* bn, int size) {
  QByteArray out(size, '\0');
  BN_bn2binpad(bn, reinterpret_cast<unsigned char*>(out.data()), size);
  return out;
}

}  // namespace

bool loadOpenSslProviders() {
  static bool ok = false;
  static std::once_flag once;
  // call_once keeps concurrent session threads from loading twice; later calls just return the
  // stored result.
  std::call_once(once, [] {
    // The legacy provider supplies DES and SEED; default is loaded explicitly because, once any
    // provider is loaded by hand, default no longer loads on its own.
    ok = OSSL_PROVIDER_load(nullptr, "legacy") && OSSL_PROVIDER_load(nullptr, "default");
    if (!ok) return;
    seedCipher = EVP_CIPHER_fetch(nullptr, "SEED-ECB", nullptr);
    desCipher = EVP_CIPHER_fetch(nullptr, "DES-CBC", nullptr);
    ok = seedCipher && desCipher;
  });
  return ok;
}

ServerKeyPair::~ServerKeyPair() { EVP_PKEY_free(key_); }

bool ServerKeyPair::loadOrCreate(const QString& path, QString* error) {
  if (!loadOpenSslProviders()) {
    *error = QStringLiteral("OpenSSL legacy provider missing");
    return false;
  }
  const QByteArray name = QFile::encodeName(path);
  if (FILE* f = std::fopen(name.constData(), "rb")) {
    key_ = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    // Keys over 1024 bits are refused because wireForm gives the modulus and the exponent fixed
    // 128-byte fields.
    if (!key_ || !EVP_PKEY_is_a(key_, "RSA") || EVP_PKEY_get_bits(key_) > 1024) {
      *error = QStringLiteral("%1: not an RSA key of at most 1024 bits").arg(path);
      return false;
    }
    return true;
  }
  key_ = EVP_RSA_gen(1024);
  if (!key_) {
    *error = QStringLiteral("cannot make an RSA key");
    return false;
  }
  // The key is written to path.tmp with mode 0600 and then renamed over path, so path never holds
  // a partly written key; on any failure the temporary file is removed.
  const QByteArray tmp = name + ".tmp";
  const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  FILE* f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  const bool written = f && PEM_write_PrivateKey(f, key_, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  // If fdopen failed, the raw descriptor is closed instead; a failed close counts as a failed
  // store.
  const bool closed = f ? std::fclose(f) == 0 : (fd >= 0 && ::close(fd) == 0);
  if (!written || !closed || ::rename(tmp.constData(), name.constData()) != 0) {
    ::unlink(tmp.constData());
    *error = QStringLiteral("%1: cannot store the key").arg(path);
    return false;
  }
  return true;
}

// 258 bytes: the bit count as two big-endian bytes (1024 gives 04 00), then the modulus and the
// exponent, each padded to 128 bytes.
QByteArray ServerKeyPair::wireForm() const {
  BIGNUM *n = nullptr, *e = nullptr;
  // Each call allocates a fresh BIGNUM, and both are freed below.
  EVP_PKEY_get_bn_param(key_, OSSL_PKEY_PARAM_RSA_N, &n);
  EVP_PKEY_get_bn_param(key_, OSSL_PKEY_PARAM_RSA_E, &e);
  QByteArray wire;
  const int bits = BN_num_bits(n);
  wire.append(static_cast<char>(bits >> 8));
  wire.append(static_cast<char>(bits & 0xFF));
  wire.append(fixed(n, 128));
  wire.append(fixed(e, 128));
  BN_free(n);
  BN_free(e);
  return wire;
}

// k RSA bytes, an 8-byte DES IV and 24 DES bytes (16 key bytes plus 8 bytes of PKCS #5 padding);
// 160 for a 1024-bit key.
int ServerKeyPair::sealedLength() const { return EVP_PKEY_get_size(key_) + 8 + 24; }

// Needs a successful loadOrCreate so that key_ and desCipher are set; the layout is k RSA bytes,
// then the IV, then the DES data.
std::optional<QByteArray> ServerKeyPair::unseal(const QByteArray& sealed) const {
  const int k = EVP_PKEY_get_size(key_);
  if (sealed.size() != sealedLength()) return std::nullopt;
  // RSA, PKCS #1 v1.5: the 8-byte DES key.
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key_, nullptr),
                                                                  &EVP_PKEY_CTX_free);
  unsigned char desKey[512];
  size_t desLen = sizeof desKey;
  // A DES key of any length other than 8 is rejected.
  if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
      EVP_PKEY_decrypt(ctx.get(), desKey, &desLen, u(sealed), static_cast<size_t>(k)) != 1 || desLen != 8)
    return std::nullopt;
  // DES-CBC with PKCS #5 padding: the 16-byte session key.
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> des(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  unsigned char plain[32];
  int n1 = 0, n2 = 0;
  // Bad padding fails in DecryptFinal, and any plaintext other than exactly 16 bytes is rejected.
  if (!des || EVP_DecryptInit_ex2(des.get(), desCipher, desKey, u(sealed) + k, nullptr) != 1 ||
      EVP_DecryptUpdate(des.get(), plain, &n1, u(sealed) + k + 8, 24) != 1 ||
      EVP_DecryptFinal_ex(des.get(), plain + n1, &n2) != 1 || n1 + n2 != 16)
    return std::nullopt;
  return QByteArray(reinterpret_cast<const char*>(plain), 16);
}

SessionCipher::SessionCipher(const QByteArray& key) {
  // With a wrong key size or missing providers, both contexts stay null and ok() is false; every
  // operation then fails inside run.
  if (!loadOpenSslProviders() || key.size() != 16) return;
  enc_ = EVP_CIPHER_CTX_new();
  dec_ = EVP_CIPHER_CTX_new();
  // Padding is turned off because the block format pads by itself and records the count in the
  // header byte.
  if (!enc_ || !dec_ || EVP_EncryptInit_ex2(enc_, seedCipher, u(key), nullptr, nullptr) != 1 ||
      EVP_DecryptInit_ex2(dec_, seedCipher, u(key), nullptr, nullptr) != 1 || EVP_CIPHER_CTX_set_padding(enc_, 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(dec_, 0) != 1) {
    EVP_CIPHER_CTX_free(enc_);
    EVP_CIPHER_CTX_free(dec_);
    enc_ = dec_ = nullptr;
  }
}

SessionCipher::~SessionCipher() {
  EVP_CIPHER_CTX_free(enc_);
  EVP_CIPHER_CTX_free(dec_);
}

// ECB works in place, so input and output are the same buffer; a length that is not a multiple of
// 16 fails, and zero succeeds without calling OpenSSL.
bool SessionCipher::run(EVP_CIPHER_CTX* ctx, unsigned char* data, size_t length) const {
  if (!ctx || length % 16 != 0) return false;
  int out = 0;
  return length == 0 || (EVP_CipherUpdate(ctx, data, &out, data, static_cast<int>(length)) == 1 &&
                         static_cast<size_t>(out) == length);
}

QByteArray SessionCipher::encryptPacket(const QByteArray& plain) const {
  // Example: 20 bytes get 12 zero bytes, giving 33 bytes with header 0x8C; 32 bytes get none,
  // giving 33 bytes with header 0x80; empty input gives just 0x80.
  const int pad = (16 - plain.size() % 16) % 16;
  QByteArray out(1 + plain.size() + pad, '\0');
  out[0] = static_cast<char>(0x80 + pad);
  std::copy(plain.begin(), plain.end(), out.begin() + 1);
  // On failure the result is empty, which no valid packet is, since every packet carries its
  // header byte.
  if (!run(enc_, reinterpret_cast<unsigned char*>(out.data()) + 1, static_cast<size_t>(out.size() - 1))) return {};
  return out;
}

std::optional<QByteArray> SessionCipher::decryptPacket(const QByteArray& sealed) const {
  // A valid packet is one header byte plus whole blocks, so its size is 16n + 1.
  if (sealed.size() % 16 != 1) return std::nullopt;
  const int pad = static_cast<unsigned char>(sealed[0]) - 0x80;
  // A one-byte packet carries no data, so only pad 0 fits it; in any longer packet, pad ≤ 15 never
  // exceeds the data.
  if (pad < 0 || pad > 15 || (sealed.size() == 1 && pad != 0)) return std::nullopt;
  QByteArray plain = sealed.mid(1);
  if (!run(dec_, reinterpret_cast<unsigned char*>(plain.data()), static_cast<size_t>(plain.size()))) return std::nullopt;
  plain.chop(pad);
  return plain;
}

namespace {

// One mebibyte, a multiple of 16, so every full piece is made of whole cipher blocks.
constexpr qint64 kPiece = qint64{1} << 20;

// Reads `in` piece by piece (each a mebibyte until the last) and writes what `convert` keeps of
// each piece to `out`. `convert` gets the buffer, the bytes read and whether this is the last
// piece, and returns how many bytes of the buffer to write, or nothing on failure.
template <typename Convert>
bool pump(QFile& in, QFile& out, Convert convert) {
  QByteArray buf(kPiece, '\0');
  for (;;) {
    qint64 got = 0;
    // read may return less than asked, so reading repeats until the piece is full or the input
    // ends.
    while (got < kPiece) {
      const qint64 n = in.read(buf.data() + got, kPiece - got);
      if (n < 0) return false;
      if (n == 0) break;
      got += n;
    }
    // A short piece marks the end; an input that is an exact multiple of kPiece ends with an empty
    // last piece, where got is 0.
    const bool last = got < kPiece;
    const std::optional<qint64> keep = convert(buf, got, last);
    // A keep of 0 writes nothing, so an empty last piece still succeeds.
    if (!keep || (*keep > 0 && out.write(buf.constData(), *keep) != *keep)) return false;
    if (last) return true;
  }
}

}  // namespace

bool SessionCipher::encryptFile(const QString& from, const QString& to) const {
  QFile in(from), out(to);
  if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // A placeholder header goes out first and is rewritten once the padding is known.
  unsigned char header = 0x80;
  bool ok = out.putChar(static_cast<char>(header)) &&
            pump(in, out, [&](QByteArray& buf, qint64 got, bool last) -> std::optional<qint64> {
              qint64 length = got;
              if (last) {
                // got < kPiece and both are multiples of 16, so the padding always fits in buf.
                // Example: 1,048,580 bytes make a full piece and a 4-byte last piece padded with
                // 12 zeros, so the header is 0x8C.
                const int pad = static_cast<int>((16 - got % 16) % 16);
                std::fill(buf.begin() + got, buf.begin() + got + pad, '\0');
                length += pad;
                header = static_cast<unsigned char>(0x80 + pad);
              }
              if (!run(enc_, reinterpret_cast<unsigned char*>(buf.data()), static_cast<size_t>(length)))
                return std::nullopt;
              return length;
            });
  // The header byte is known once the last piece is read.
  ok = ok && out.seek(0) && out.putChar(static_cast<char>(header)) && out.flush();
  out.close();
  // A partly written output is removed on failure.
  if (!ok) out.remove();
  return ok;
}

bool SessionCipher::decryptFile(const QString& from, const QString& to) const {
  QFile in(from), out(to);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const qint64 size = in.size();
  char first = 0;
  // The size must be 16n + 1, as in decryptPacket.
  if (size % 16 != 1 || !in.getChar(&first)) return false;
  const int pad = static_cast<unsigned char>(first) - 0x80;
  if (pad < 0 || pad > 15 || (size == 1 && pad != 0)) return false;
  // remaining is the plaintext length: a size of 33 with header 0x8C gives 33 − 1 − 12 = 20.
  qint64 remaining = size - 1 - pad;
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // After the header the file holds whole blocks, so each piece decrypts whole; keep trims the
  // padding from the last piece (32 decrypted, 20 kept).
  bool ok = pump(in, out, [&](QByteArray& buf, qint64 got, bool) -> std::optional<qint64> {
    if (got % 16 != 0 || !run(dec_, reinterpret_cast<unsigned char*>(buf.data()), static_cast<size_t>(got)))
      return std::nullopt;
    const qint64 keep = std::min(got, remaining);
    remaining -= keep;
    return keep;
  });
  ok = ok && out.flush();
  out.close();
  if (!ok) out.remove();
  return ok;
}

}  // namespace van
