#pragma once
// Fixed-width fields of the bank's records. Widths count CP949 bytes: a Korean character takes
// two. A cut never splits a double-byte character: when the cut would fall inside one, the field
// ends before it and the freed byte becomes a space, so the field keeps its width.

#include <QByteArray>
#include <QString>

namespace fixed {

// The first `n` bytes of `bytes` without splitting a double-byte character (a freed byte becomes
// a space, so the result has exactly n bytes when `bytes` was longer).
QByteArray cut(const QByteArray& bytes, int n);

// Left-justified n: the value cut to n bytes, followed by spaces up to n.
QByteArray left(const QByteArray& bytes, int n);
// Right-justified n: spaces in front, cut to n bytes.
QByteArray right(const QByteArray& bytes, int n);
// Zero-padded n: zeros in front, cut to the first n bytes.
QByteArray zero(const QByteArray& bytes, int n);
QByteArray zero(qint64 value, int n);

// The same over text; characters CP949 cannot hold must have been refused before (they become
// spaces here so that a record never carries a '?').
QByteArray left(const QString& text, int n);
QByteArray right(const QString& text, int n);
QByteArray zero(const QString& text, int n);

// The bytes [offset, offset + length) of a record, shorter when the record is.
QByteArray slice(const QByteArray& record, int offset, int length);
// The field decoded from CP949 (invalid bytes shown as U+FFFD), trailing spaces removed.
QString text(const QByteArray& record, int offset, int length);
// The field decoded with leading and trailing spaces removed.
QString trimmed(const QByteArray& record, int offset, int length);

}  // namespace fixed
