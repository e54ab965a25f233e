#pragma once
// The envelope header line that opens every document we place in the send folder. The size is
// left at zeros: the communication library fills it in when it prepares the send.

#include <QByteArray>
#include <QString>

#include "common/FixedRecord.h"

namespace documents {

// 61 bytes: "<<NEHEAD>>", "1", "N", ten zeros, ten spaces, sender (10), document name (6),
// "001" (one receiver), receiver (10).
const RecordLayout& envelopeHeaderLayout();

// The header line with CR LF: `loginId` as the sender, `documentName` upper-cased, `receiver`.
QByteArray envelopeHeaderLine(const QString& loginId, const QString& documentName, const QString& receiver);
// The header line of a binary document ("B") whose body size is known and filled in.
QByteArray binaryEnvelopeHeaderLine(const QString& loginId, const QString& documentName, const QString& receiver,
                                    qint64 bodySize);

}  // namespace documents
