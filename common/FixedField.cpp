/*
 * Pads and cuts CP949 byte values into fixed-width fields and reads fields back out of records.
 * The text overloads encode first through encodeForField and hand the bytes to the byte overloads,
 * each of which starts from cut, so no double-byte character is ever split. Reading slices the
 * record, drops trailing spaces and decodes lossily.
 */
#include "common/FixedField.h"

#include "common/Cp949.h"

namespace fixed {
namespace {

QByteArray encodeForField(const QString& text) {
  if (auto bytes = cp949::encode(text)) return *bytes;
  // Unreachable for checked input; keep the width rather than write a replacement mark.
  QByteArray out;
  // Falls back to one character at a time: an unencodable character takes two spaces and each
  // surrogate half one, so a pair also takes two.
  for (QChar c : text) {
    if (auto b = cp949::encode(QString(c))) out += *b;
    else out += c.isSurrogate() ? QByteArray(" ") : QByteArray("  ");
  }
  return out;
}

}  // namespace

QByteArray cut(const QByteArray& bytes, int n) {
  if (n <= 0) return QByteArray();
  if (bytes.size() <= n) return bytes;
  int i = 0;
  // Walks whole characters, a lead byte with a byte after it counting 2 and anything else 1. With
  // n = 3 over 'A', 'B' and one double-byte character, i stops at 2 and one space brings the
  // result to 3 bytes.
  while (i < n) {
    const int width = (cp949::isLeadByte(static_cast<unsigned char>(bytes.at(i))) && i + 1 < bytes.size()) ? 2 : 1;
    if (i + width > n) break;
    i += width;
  }
  QByteArray out = bytes.left(i);
  out.append(n - i, ' ');
  return out;
}

QByteArray left(const QByteArray& bytes, int n) {
  QByteArray out = cut(bytes, n);
  if (out.size() < n) out.append(n - out.size(), ' ');
  return out;
}

QByteArray right(const QByteArray& bytes, int n) {
  QByteArray out = cut(bytes, n);
  if (out.size() < n) out.prepend(QByteArray(n - out.size(), ' '));
  return out;
}

QByteArray zero(const QByteArray& bytes, int n) {
  QByteArray out = cut(bytes, n);
  if (out.size() < n) out.prepend(QByteArray(n - out.size(), '0'));
  return out;
}

QByteArray zero(qint64 value, int n) { return zero(QByteArray::number(value), n); }

QByteArray left(const QString& text, int n) { return left(encodeForField(text), n); }
QByteArray right(const QString& text, int n) { return right(encodeForField(text), n); }
QByteArray zero(const QString& text, int n) { return zero(encodeForField(text), n); }

QByteArray slice(const QByteArray& record, int offset, int length) {
  // An offset past the end or a non-positive length gives an empty field.
  if (offset < 0 || offset >= record.size() || length <= 0) return QByteArray();
  return record.mid(offset, length);
}

QString text(const QByteArray& record, int offset, int length) {
  QByteArray bytes = slice(record, offset, length);
  while (!bytes.isEmpty() && bytes.back() == ' ') bytes.chop(1);
  return cp949::decodeLossy(bytes);
}

QString trimmed(const QByteArray& record, int offset, int length) {
  return text(record, offset, length).trimmed();
}

}  // namespace fixed
