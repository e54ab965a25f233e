/*
 * Defines the fixed-offset field layouts of the current and old envelope header lines, and helpers
 * that test a line's mark, read its size fields and build a current header line. write fills the
 * current layout from a Header, then appends the receivers after the 51-byte fixed part and ends
 * the line with CR LF. receiversOf turns a ';'-terminated registration string into receiver IDs.
 */
#include "library/mailbox/Envelope.h"

#include "common/FixedField.h"

namespace envelope {

const RecordLayout& headerLayout() {
  // Built once, on the first call. The last field, Count, ends at 48 + 3 = 51, which is the record
  // length kFixedLength, so nothing of the fixed part is left for receivers.
  static const RecordLayout layout(QStringLiteral("envelope header"), kFixedLength,
                                   {
                                       {QStringLiteral("Mark"), 0, 10, Padding::Left, kMark},
                                       {QStringLiteral("Version"), 10, 1, Padding::Left, QByteArrayLiteral("1")},
                                       {QStringLiteral("Type"), 11, 1, Padding::Left, QByteArrayLiteral("N")},
                                       {QStringLiteral("Size"), 12, 10, Padding::Zero, {}},
                                       {QStringLiteral("Packed"), 22, 10, Padding::Left, {}},
                                       {QStringLiteral("Sender"), 32, 10, Padding::Left, {}},
                                       {QStringLiteral("DocName"), 42, 6, Padding::Left, {}},
                                       {QStringLiteral("Count"), 48, 3, Padding::Zero, {}},
                                   });
  return layout;
}

const RecordLayout& oldHeaderLayout() {
  // The record length is kOldReceiversOffset (28), where Count ends at 25 + 3. Bytes 17, 23 and 24
  // belong to no field.
  static const RecordLayout layout(QStringLiteral("old envelope header"), kOldReceiversOffset,
                                   {
                                       {QStringLiteral("Mark"), 0, 10, Padding::Left, kOldMark},
                                       {QStringLiteral("Sender"), 10, 7, Padding::Left, {}},
                                       {QStringLiteral("DocName"), 18, 5, Padding::Left, {}},
                                       {QStringLiteral("Count"), 25, 3, Padding::Zero, {}},
                                   });
  return layout;
}

bool startsWith(const QByteArray& line, const QByteArray& mark) {
  // The length test comes first, so qstrnicmp never reads past a short line. For example,
  // "<<nehead>>1N…" matches kMark.
  return line.size() >= mark.size() && qstrnicmp(line.constData(), mark.constData(), static_cast<size_t>(mark.size())) == 0;
}

std::optional<qint64> parseSize(const QByteArray& field) {
  // For example, "0000012345" gives 12345, while "     12345" or a 9-byte field gives nothing.
  if (field.size() != 10) return std::nullopt;
  qint64 n = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

qint64 leadingNumber(const QByteArray& field) {
  qint64 n = 0;
  int i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  // At most 18 digits are read, so n stays below 10^18 and fits in qint64. Reading stops at the
  // first non-digit, so "  42x" gives 42.
  for (int digits = 0; i < field.size() && field[i] >= '0' && field[i] <= '9' && digits < 18; ++i, ++digits)
    n = n * 10 + (field[i] - '0');
  return n;
}

QByteArray write(const Header& h) {
  QHash<QString, QByteArray> v;
  v.insert(QStringLiteral("Type"), QByteArray(1, h.type));
  v.insert(QStringLiteral("Size"), QByteArray::number(h.size));
  if (h.packedSize) v.insert(QStringLiteral("Packed"), fixed::zero(*h.packedSize, 10));
  v.insert(QStringLiteral("Sender"), h.sender);
  v.insert(QStringLiteral("DocName"), h.docName);
  // Count is three bytes wide, which is why kMaxLineLength allows 999 receivers.
  v.insert(QStringLiteral("Count"), QByteArray::number(h.receivers.size()));
  QByteArray line = headerLayout().write(v);
  // Each receiver takes 10 bytes, so receiver k starts at 51 + 10k. For example, two receivers
  // give 71 bytes, or 73 with CR LF.
  for (const QByteArray& r : h.receivers) line += fixed::left(r, kReceiverWidth);
  line += "\r\n";
  return line;
}

QList<QByteArray> receiversOf(const QByteArray& registration) {
  QList<QByteArray> out;
  const qsizetype count = registration.count(';');
  // The count comes from the ';' characters, so text after the last ';' is ignored. For example,
  // "AAAAAAA;BBBBBBB;" gives "AAAAAAA" and "BBBBBBB".
  for (qsizetype k = 0; k < count; ++k) out << fixed::left(registration.mid(8 * k, kReceiverIdLength), kReceiverIdLength);
  return out;
}

}  // namespace envelope
