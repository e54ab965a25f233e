#pragma once
// The stored forms of the library's passwords. Both use the key table of common/ScrambleKey.h,
// which the client reads with as well.
//
// The user's password: key byte i added to character i. USERINFO PASSWORD holds the scrambled
// characters as a string; PASSWORDBIN the 12-byte buffer (scrambled characters, then zeros).
//
// PPP credentials: one hexadecimal digit with the length plus 2, then twelve bytes as two
// lower-case hexadecimal digits each: key byte plus character for the text, random bytes after.

#include <QByteArray>
#include <QString>
#include <functional>

namespace tessel {

class TesselApp;

// At most this many characters are scrambled (every one has its key byte).
inline constexpr int kPasswordMax = 10;
inline constexpr int kPppTextMax = 12;

struct ScrambledPassword {
  QString text;    // PASSWORD
  QByteArray bin;  // PASSWORDBIN, exactly 12 bytes
};

// The password's bytes must be single-byte characters (the dialog accepts nothing else).
ScrambledPassword scramblePassword(const QByteArray& plain);

// The stored password, unscrambled: PASSWORDBIN when present (cut at its first zero byte),
// else PASSWORD. A scrambled character can itself be a zero byte (for example '.' as the first
// character); the binary form then ends early, and the string form, which keeps that byte, is
// taken instead when it carries the longer password of the two.
QByteArray readPassword(const TesselApp& app);
// PASSWORD and PASSWORDBIN in one write.
bool writePassword(TesselApp& app, const QByteArray& plain);

// A random byte 0..254 for the PPP form's filler.
using RandomByte = std::function<int()>;
RandomByte systemRandomByte();

// The PPP form of `text` (at most 12 bytes are kept).
QString pppScramble(const QByteArray& text, const RandomByte& random = systemRandomByte());
// The text of a PPP form; empty for an empty or unreadable value.
QByteArray pppUnscramble(const QString& stored);

}  // namespace tessel
