#pragma once
// The encrypted block format of every frame payload and every transferred file after the key
// exchange: one header byte 0x80 + p, then the SEED-ECB encryption of the plain bytes followed by
// p zero bytes, p bringing the length to a multiple of 16 (p = 0 when it already is). The result
// is always 16b + 1 bytes; an empty text gives the single byte 0x80.

#include "library/crypto/Seed.h"

#include <QByteArray>
#include <optional>

namespace crypto {

inline constexpr unsigned char kBlockHeaderBase = 0x80;

// Pad bytes after `plainLength` bytes (0 to 15).
inline int padCount(qint64 plainLength) {
  const int rest = static_cast<int>(plainLength % 16);
  return rest == 0 ? 0 : 16 - rest;
}
inline qint64 encryptedLength(qint64 plainLength) { return plainLength + padCount(plainLength) + 1; }

// Empty when the cipher is unusable.
std::optional<QByteArray> encryptPacket(const Seed& seed, const QByteArray& plain);

// Nothing when the length is not 1 more than a multiple of 16, when the header byte lies outside
// 0x80..0x8F, or when the cipher is unusable.
std::optional<QByteArray> decryptPacket(const Seed& seed, const QByteArray& sealed);

}  // namespace crypto
