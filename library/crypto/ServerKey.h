#pragma once
// The server's RSA public key as it travels after GET_SERVERKEY: 258 bytes, the modulus length in
// bits (2 bytes, big-endian, at most 1024), then the modulus and the public exponent, each 128
// bytes big-endian, right-aligned with leading zero bytes.

#include <QByteArray>
#include <optional>

namespace crypto {

struct ServerKey {
  static constexpr int kWireSize = 258;
  static constexpr int kFieldSize = 128;
  static constexpr int kMaxBits = 1024;

  int bits = 0;
  QByteArray modulus;   // big-endian, without leading zero bytes
  QByteArray exponent;  // big-endian, without leading zero bytes

  // The key read from received bytes (the first 258 are read). Nothing when fewer bytes came, the
  // bit count is 0 or above 1024, or it disagrees with the modulus bytes, or either number is 0.
  static std::optional<ServerKey> parse(const QByteArray& wire);

  // The modulus length in bytes: the size of the RSA block of the sealed key.
  int modulusBytes() const { return (bits + 7) / 8; }

  // The 258-byte wire form.
  QByteArray toWire() const;
};

}  // namespace crypto
