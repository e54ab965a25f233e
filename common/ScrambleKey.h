#pragma once
// The key of the communication library's password scrambling. The library keeps the password in
// the registry with key byte i added to character i (modulo 256); the client reads it back for
// the terminal program's settings. Both sides take the key from here, so they cannot drift apart.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace scramble {

// Key byte of the character at `position`, counting from 1 (1..12).
constexpr std::uint8_t keyByte(int position) { return static_cast<std::uint8_t>((position * 29 + 0xB5) & 0xFF); }

constexpr std::array<std::uint8_t, 12> makeKeyTable() {
  std::array<std::uint8_t, 12> table{};
  for (int i = 0; i < 12; ++i) table[static_cast<std::size_t>(i)] = keyByte(i + 1);
  return table;
}

// The 12 key bytes, table[i] for the character at index i.
inline constexpr std::array<std::uint8_t, 12> kKeyTable = makeKeyTable();

// Adds key byte i to byte i (modulo 256) for at most 12 bytes; bytes beyond 12 are kept.
QByteArray libraryScramble(const QByteArray& plain);
// Subtracts key byte i from byte i; the result is cut at the first zero byte and at 255 bytes.
QByteArray libraryUnscramble(const QByteArray& scrambled);

// Scrambled values are bytes, not text. In the registry's string values each byte is kept as
// the character of the same code (0..255), so they survive a round trip unchanged.
inline QString bytesAsRegistryText(const QByteArray& bytes) { return QString::fromLatin1(bytes); }
inline QByteArray registryTextAsBytes(const QString& text) { return text.toLatin1(); }

}  // namespace scramble
