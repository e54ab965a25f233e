/*
 * Frames a SEED-encrypted packet as one header byte followed by the cipher blocks. The header
 * holds kBlockHeaderBase plus the pad count, and decryptPacket reads that byte back to chop the
 * pad after decrypting. A failing cipher call in either direction gives nullopt.
 */
#include "library/crypto/BlockFormat.h"

namespace crypto {

std::optional<QByteArray> encryptPacket(const Seed& seed, const QByteArray& plain) {
  const int pad = padCount(plain.size());
  // Room for the header byte, the text and `pad` trailing zero bytes, which get encrypted along
  // with the text.
  QByteArray out(plain.size() + pad + 1, '\0');
  out[0] = static_cast<char>(kBlockHeaderBase + pad);
  std::copy(plain.cbegin(), plain.cend(), out.begin() + 1);
  auto* blocks = reinterpret_cast<unsigned char*>(out.data()) + 1;
  if (!seed.encrypt(blocks, static_cast<std::size_t>(out.size() - 1))) return std::nullopt;
  return out;
}

std::optional<QByteArray> decryptPacket(const Seed& seed, const QByteArray& sealed) {
  // Only a header plus whole 16-byte blocks is accepted, e.g. 33 bytes for two blocks.
  if (sealed.size() % 16 != 1) return std::nullopt;
  const int pad = static_cast<unsigned char>(sealed[0]) - kBlockHeaderBase;
  // A pad outside 0..15 means the header byte was not made by encryptPacket's framing.
  if (pad < 0 || pad > 15) return std::nullopt;
  if (sealed.size() == 1) {
    // Nothing encrypted: only an empty text with no pad is sound.
    if (pad != 0) return std::nullopt;
    return QByteArray();
  }
  QByteArray plain = sealed.mid(1);
  if (!seed.decrypt(reinterpret_cast<unsigned char*>(plain.data()), static_cast<std::size_t>(plain.size())))
    return std::nullopt;
  // The decrypted pad bytes at the end are dropped, which leaves the original text length.
  plain.chop(pad);
  return plain;
}

}  // namespace crypto
