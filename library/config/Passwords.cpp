/*
 * Stores the user password scrambled in two forms, text and a zero-padded 12-byte binary, and
 * reads back whichever form is longer. It also scrambles the PPP text with a length prefix and
 * random filler bytes.
 */
#include "library/config/Passwords.h"

#include <QRandomGenerator>

#include "common/ScrambleKey.h"
#include "library/config/TesselApp.h"

namespace tessel {

ScrambledPassword scramblePassword(const QByteArray& plain) {
  const QByteArray scrambled = scramble::libraryScramble(plain.left(kPasswordMax));
  ScrambledPassword out;
  out.text = scramble::bytesAsRegistryText(scrambled);
  out.bin = scrambled;
  // The binary form is padded with zero bytes to 12, which readPassword later cuts at the first
  // zero.
  out.bin.append(QByteArray(12 - scrambled.size(), '\0'));
  return out;
}

QByteArray readPassword(const TesselApp& app) {
  const QByteArray fromText =
      app.exists(kUserInfo, QStringLiteral("PASSWORD"))
          ? scramble::libraryUnscramble(scramble::registryTextAsBytes(app.readString(kUserInfo, QStringLiteral("PASSWORD"))))
          : QByteArray();
  const std::optional<QByteArray> bin = app.readBinary(kUserInfo, QStringLiteral("PASSWORDBIN"));
  if (!bin) return fromText;
  QByteArray cut = *bin;
  const qsizetype zero = cut.indexOf('\0');
  // Everything from the first zero byte is treated as padding, so a scrambled byte that happens to
  // be zero also shortens the result.
  if (zero >= 0) cut.truncate(zero);
  const QByteArray fromBin = scramble::libraryUnscramble(cut);
  // The binary form cut short by a scrambled zero byte: the string form still holds the rest.
  if (fromText.size() > fromBin.size() && fromText.startsWith(fromBin)) return fromText;
  return fromBin;
}

bool writePassword(TesselApp& app, const QByteArray& plain) {
  const ScrambledPassword s = scramblePassword(plain);
  return app.update([&](TesselApp::Writer& w) {
    w.string(kUserInfo, QStringLiteral("PASSWORD"), s.text);
    w.binary(kUserInfo, QStringLiteral("PASSWORDBIN"), s.bin);
  });
}

RandomByte systemRandomByte() {
  // bounded(255) yields 0 to 254.
  return [] { return static_cast<int>(QRandomGenerator::global()->bounded(255)); };
}

QString pppScramble(const QByteArray& text, const RandomByte& random) {
  const QByteArray t = text.left(kPppTextMax);
  // The text length plus 2 is written in hex ahead of the pairs. Example: "abc" gives "5", then
  // twelve hex pairs, 25 characters in all.
  QString out = QString::number(t.size() + 2, 16);
  for (int i = 0; i < 12; ++i) {
    // Positions past the end of the text are filled with random bytes, so the output always has
    // the same 12 pairs whatever the text length.
    const int b = i < t.size() ? (static_cast<unsigned char>(t[i]) + scramble::kKeyTable[static_cast<std::size_t>(i)]) & 0xFF
                               : (random() & 0xFF) % 255;
    // Always two digits: a byte below 16 written as one digit would shift every later character.
    out += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
  }
  return out;
}

QByteArray pppUnscramble(const QString& stored) {
  if (stored.isEmpty()) return {};
  bool ok = false;
  // Only the first character is read as the length. Example: "5" gives 3 bytes, taken from the
  // pairs starting at 1, 3 and 5.
  const int length = stored.left(1).toInt(&ok, 16) - 2;
  if (!ok || length <= 0) return {};
  QByteArray out;
  for (int i = 0; i < length && i < kPppTextMax; ++i) {
    const QString pair = stored.mid(1 + 2 * i, 2);
    const int b = pair.size() == 2 ? pair.toInt(&ok, 16) : -1;
    // A short or non-hex pair makes the whole result empty rather than partial.
    if (!ok || b < 0) return {};
    out.append(static_cast<char>((b - scramble::kKeyTable[static_cast<std::size_t>(i)]) & 0xFF));
  }
  return out;
}

}  // namespace tessel
