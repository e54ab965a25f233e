#include "common/ScrambleKey.h"

namespace scramble {

QByteArray libraryScramble(const QByteArray& plain) {
  QByteArray out = plain;
  for (qsizetype i = 0; i < out.size() && i < 12; ++i)
    out[i] = static_cast<char>((static_cast<unsigned char>(out[i]) + keyByte(static_cast<int>(i) + 1)) & 0xFF);
  return out;
}

QByteArray libraryUnscramble(const QByteArray& scrambled) {
  QByteArray out;
  for (qsizetype i = 0; i < scrambled.size() && i < 255; ++i) {
    // Past the key table there is nothing to subtract; the library never scrambles more.
    const int key = i < 12 ? keyByte(static_cast<int>(i) + 1) : 0;
    const char b = static_cast<char>((static_cast<unsigned char>(scrambled[i]) - key) & 0xFF);
    if (b == '\0') break;
    out.append(b);
  }
  return out;
}

}  // namespace scramble
