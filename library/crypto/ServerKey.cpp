/*
 * Reads and writes the 258-byte key frame: two bytes of bit count, then two 128-byte big-endian
 * fields. parse strips leading zeros and requires the stripped modulus to span exactly the byte
 * count given by the bits. toWire pads each number back to 128 bytes.
 */
#include "library/crypto/ServerKey.h"

namespace crypto {
namespace {

// An all-zero field strips to an empty array, which parse refuses.
QByteArray stripLeadingZeros(const QByteArray& field) {
  qsizetype i = 0;
  while (i < field.size() && field[i] == '\0') ++i;
  return field.mid(i);
}

// Counts the bits of a big-endian number with no leading zero byte; e.g. {0x01, 0x00} gives 8 + 1
// = 9.
int bitLength(const QByteArray& number) {
  if (number.isEmpty()) return 0;
  int top = static_cast<unsigned char>(number[0]);
  int bits = 0;
  while (top != 0) {
    ++bits;
    top >>= 1;
  }
  return static_cast<int>((number.size() - 1) * 8) + bits;
}

// Expects at most 128 bytes; toWire ensures this with right().
QByteArray rightAligned(const QByteArray& number) {
  QByteArray field(ServerKey::kFieldSize - number.size(), '\0');
  return field + number;
}

}  // namespace

std::optional<ServerKey> ServerKey::parse(const QByteArray& wire) {
  if (wire.size() < kWireSize) return std::nullopt;
  ServerKey key;
  key.bits = (static_cast<unsigned char>(wire[0]) << 8) | static_cast<unsigned char>(wire[1]);
  key.modulus = stripLeadingZeros(wire.mid(2, kFieldSize));
  key.exponent = stripLeadingZeros(wire.mid(2 + kFieldSize, kFieldSize));
  // The two wire bytes give a value of 0..65535, so only 1..1024 passes.
  if (key.bits <= 0 || key.bits > kMaxBits || key.modulus.isEmpty() || key.exponent.isEmpty()) return std::nullopt;
  // The sealed block has as many bytes as the announced bit count; a modulus of another byte
  // length would make a block the server does not expect.
  if ((bitLength(key.modulus) + 7) / 8 != key.modulusBytes()) return std::nullopt;
  return key;
}

QByteArray ServerKey::toWire() const {
  QByteArray wire;
  wire.reserve(kWireSize);
  wire.append(static_cast<char>((bits >> 8) & 0xFF));
  wire.append(static_cast<char>(bits & 0xFF));
  // right() keeps the low 128 bytes of a longer number.
  wire.append(rightAligned(modulus.right(kFieldSize)));
  wire.append(rightAligned(exponent.right(kFieldSize)));
  return wire;
}

}  // namespace crypto
