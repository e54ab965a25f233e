/*
 * Builds the 61-byte envelope header that opens an outbound document. One fixed record layout
 * carries the defaults: the mark, version 1, type N, a zero size, a blank compressed size and one
 * receiver. The two builders only hand recordLine the values that differ. The text builder
 * overrides sender, document name and receiver. The binary builder also sets type B and writes the
 * body size.
 */
#include "client/documents/EnvelopeHeader.h"

#include "client/documents/OutboundRecords.h"
#include "common/FixedField.h"

namespace documents {

const RecordLayout& envelopeHeaderLayout() {
  // The fields sit end to end from offset 0: 10+1+1+10+10+10+6+3+10 = 61. Each field therefore
  // starts where the previous one ends, and the record length matches the last field's end.
  static const RecordLayout layout(QStringLiteral("envelope header"), 61,
                                   {
                                       {QStringLiteral("Mark"), 0, 10, Padding::Left, "<<NEHEAD>>"},
                                       {QStringLiteral("Version"), 10, 1, Padding::Left, "1"},
                                       {QStringLiteral("Type"), 11, 1, Padding::Left, "N"},
                                       {QStringLiteral("Size"), 12, 10, Padding::Zero, "0"},
                                       {QStringLiteral("CompressedSize"), 22, 10, Padding::Blank, {}},
                                       {QStringLiteral("Sender"), 32, 10, Padding::Left, {}},
                                       {QStringLiteral("Document"), 42, 6, Padding::Left, {}},
                                       {QStringLiteral("Receivers"), 48, 3, Padding::Zero, "1"},
                                       {QStringLiteral("Receiver"), 51, 10, Padding::Left, {}},
                                   });
  return layout;
}

// The document name is upper-cased before it is padded, so "tong1_" and "TONG1_" give the same
// header. Size keeps its default of ten zeros here.
QByteArray envelopeHeaderLine(const QString& loginId, const QString& documentName, const QString& receiver) {
  // The three values are single-byte codes; fixed::left never writes a replacement mark.
  return recordLine(envelopeHeaderLayout(), {{QStringLiteral("Sender"), fixed::left(loginId, 10)},
                                             {QStringLiteral("Document"), fixed::left(documentName.toUpper(), 6)},
                                             {QStringLiteral("Receiver"), fixed::left(receiver, 10)}});
}

QByteArray binaryEnvelopeHeaderLine(const QString& loginId, const QString& documentName, const QString& receiver,
                                    qint64 bodySize) {
  // Only this builder writes Size: the body size goes through fixed::zero into the ten-byte field.
  // CompressedSize stays blank in both builders.
  return recordLine(envelopeHeaderLayout(), {{QStringLiteral("Type"), QByteArray("B")},
                                             {QStringLiteral("Size"), fixed::zero(bodySize, 10)},
                                             {QStringLiteral("Sender"), fixed::left(loginId, 10)},
                                             {QStringLiteral("Document"), fixed::left(documentName.toUpper(), 6)},
                                             {QStringLiteral("Receiver"), fixed::left(receiver, 10)}});
}

}  // namespace documents
