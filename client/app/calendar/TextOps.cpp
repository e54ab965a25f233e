/*
 * Character filters, digit checks and fixed-width padding over QString. They work on UTF-16 code
 * units, and only '0'-'9' and A-Z/a-z count as digits and letters. Only hasDoubleByteCharacters
 * goes through the code page.
 */
#include "client/app/calendar/TextOps.h"

#include "common/Cp949.h"

namespace textops {

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool isAscii(QChar c) { return c.unicode() < 0x80; }

// A negative width counts as 0, which gives an empty result.
QString filled(const QString& text, int width, bool padRight, QChar fill) {
  if (width < 0) width = 0;
  // Longer text is always cut at its end, whatever padRight is; filled("12345", 3, false, '0')
  // gives "123".
  if (text.size() > width) return text.left(width);
  const QString filler(width - text.size(), fill);
  return padRight ? text + filler : filler + text;
}

}  // namespace

QString digitsOnly(const QString& text) {
  QString out;
  for (QChar c : text)
    if (isAsciiDigit(c)) out += c;
  return out;
}

bool allDigits(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (!isAsciiDigit(c)) return false;
  return true;
}

// allDigits turns away signs and blanks that toLongLong would accept. `ok` catches a value too
// large for 64 bits, such as twenty nines. Both cases give 0, just as "0" does.
qint64 numberIfDigits(const QString& text) {
  if (!allDigits(text)) return 0;
  bool ok = false;
  const qint64 n = text.toLongLong(&ok);
  return ok ? n : 0;
}

QString removeCharacter(const QString& text, QChar c) {
  QString out = text;
  out.remove(c);
  return out;
}

QString pad(const QString& text, int width, bool padRight) { return filled(text, width, padRight, u' '); }
QString zeroPad(const QString& text, int width, bool padRight) { return filled(text, width, padRight, u'0'); }

QString specialCharacters(const QString& text) {
  QString out;
  for (QChar c : text)
    if (isAscii(c) && !isAsciiLetter(c) && !isAsciiDigit(c)) out += c;
  return out;
}

QString lettersAndDigits(const QString& text) {
  QString out;
  for (QChar c : text)
    if (!isAscii(c) || isAsciiLetter(c) || isAsciiDigit(c)) out += c;
  return out;
}

bool hasDoubleByteCharacters(const QString& text) {
  const auto bytes = cp949::encode(text);
  // Text the code page cannot encode counts as double-byte.
  if (!bytes) return true;
  for (char b : *bytes)
    if (cp949::isLeadByte(static_cast<unsigned char>(b))) return true;
  return false;
}

}  // namespace textops
