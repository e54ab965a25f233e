#pragma once
// Small text operations used across the client.

#include <QChar>
#include <QString>
#include <QtGlobal>

namespace textops {

// The ASCII digits of `text`, in order.
QString digitsOnly(const QString& text);
// True when `text` is not empty and holds only the digits 0 to 9.
bool allDigits(const QString& text);
// `text` as a number when it is all digits and fits 64 bits, else 0.
qint64 numberIfDigits(const QString& text);
// `text` without every `c`.
QString removeCharacter(const QString& text, QChar c);
// `text` cut to its first `width` characters when longer, else filled with spaces to `width`:
// after the text when `padRight`, before it otherwise.
QString pad(const QString& text, int width, bool padRight);
// As pad() with "0" instead of spaces.
QString zeroPad(const QString& text, int width, bool padRight);
// The ASCII characters of `text` that are neither letters nor digits (blanks included).
QString specialCharacters(const QString& text);
// `text` without its ASCII characters that are neither letters nor digits; Hangul and other
// double-byte characters stay.
QString lettersAndDigits(const QString& text);
// True when the CP949 form of `text` holds a lead byte of a double-byte character. A character
// the code page cannot hold counts as double-byte.
bool hasDoubleByteCharacters(const QString& text);

}  // namespace textops
