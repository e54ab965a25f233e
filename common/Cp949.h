#pragma once
// The Korean code page of every file exchanged with the bank, of the settings files and logs.
// Conversion goes through glibc iconv "CP949" (Qt's own "CP949" codec is a different code page).
// Text the code page cannot hold is reported, never replaced by '?'.

#include <QByteArray>
#include <QString>
#include <optional>

namespace cp949 {

// The bytes of `text`, or nothing when a character cannot be encoded; `badIndex` then receives
// the index of the first such character in `text`.
std::optional<QByteArray> encode(const QString& text, int* badIndex = nullptr);

// The text of `bytes`, or nothing when they are not valid CP949; `badOffset` then receives the
// offset of the first invalid byte.
std::optional<QString> decode(const QByteArray& bytes, int* badOffset = nullptr);

// For display of outside bytes only: invalid bytes become U+FFFD.
QString decodeLossy(const QByteArray& bytes);

bool canEncode(const QString& text);

// The first character of `text` that CP949 cannot hold, or an empty string.
QString firstUnencodable(const QString& text);

// The standard refusal for such a text: names the offending character.
QString unencodableMessage(const QString& text);

// Lead byte of a double-byte character (0x81..0xFE).
inline bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// Number of bytes `text` takes in CP949 (characters that cannot be encoded count 2).
int byteLength(const QString& text);

}  // namespace cp949
