#pragma once
// The envelope header line in front of every EDI document, and the older header form still
// accepted from the send folder. One line of single-byte characters ended by CR LF; the body
// follows at once.
//
//   0 "<<NEHEAD>>"  10 "1"  11 type N/B/C  12 size (10 digits)  22 compressed size or spaces
//   32 sender (10)  42 document name (6)  48 receiver count (3)  51 receivers, 10 bytes each

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "common/FixedRecord.h"

namespace envelope {

inline constexpr int kFixedLength = 51;
inline constexpr int kReceiverWidth = 10;
inline constexpr int kReceiverIdLength = 7;
// The longest header line accepted: 999 receivers and the line end.
inline constexpr int kMaxLineLength = kFixedLength + 999 * kReceiverWidth + 2;

inline const QByteArray kMark = QByteArrayLiteral("<<NEHEAD>>");
inline const QByteArray kOldMark = QByteArrayLiteral("<<HEADER>>");

// Fields: Mark, Version, Type, Size, Packed, Sender, DocName, Count.
const RecordLayout& headerLayout();
// Fields of the old header: Mark, Sender, DocName, Count (receivers from offset 28, stride 8).
const RecordLayout& oldHeaderLayout();
inline constexpr int kOldReceiversOffset = 28;
inline constexpr int kOldReceiverStride = 8;

// The line starts with `mark`, compared without regard to case.
bool startsWith(const QByteArray& line, const QByteArray& mark);

// A size field: exactly ten decimal digits. Nothing for anything else.
std::optional<qint64> parseSize(const QByteArray& field);
// The leading decimal digits of a field as a number (0 when none), for messages about it.
qint64 leadingNumber(const QByteArray& field);

struct Header {
  char type = 'N';
  qint64 size = 0;
  std::optional<qint64> packedSize;  // "C" documents: the compressed size at offset 22
  QByteArray sender;                 // CP949 bytes, at most 10
  QByteArray docName;                // at most 6
  QList<QByteArray> receivers;       // 7-byte IDs
};

// The header line with its CR LF.
QByteArray write(const Header& h);

// The receivers of a registration: each 7 characters followed by ';'. The count is the number
// of ';' and receiver k is the 7 characters at 8k.
QList<QByteArray> receiversOf(const QByteArray& registration);

}  // namespace envelope
