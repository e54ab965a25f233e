#pragma once
// Envelope headers as the server reads them from a send file and writes them in front of the
// documents it hands out. A header line: "<<NEHEAD>>" (any letter case), "1", the type (N text,
// B binary, C compressed), the body size (10 digits), 10 characters (the compressed size in a C
// header), the sender (10), the document name (6), the receiver count (3 digits), then per
// receiver 7 characters and 3 spaces, then CR LF.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace van {

inline constexpr int kMaxReceivers = 999;
inline constexpr int kMaxHeaderLine = 51 + 10 * kMaxReceivers + 2;

struct Envelope {
  char type = 'N';          // 'N', 'B' or 'C'
  qint64 size = 0;          // body size (expanded size of a C document)
  qint64 storedSize = 0;    // bytes that follow the header line in the file
  QByteArray sender;        // trimmed
  QByteArray name;          // trimmed
  QList<QByteArray> receivers;  // trimmed, each at most 7 characters
  QByteArray tail;          // the line from offset 32 to its end (sender, name, receivers)

  // The line (without CR LF); nothing with the reason when it is not a sound header.
  static std::optional<Envelope> parse(const QByteArray& line, QString* why);
};

// The header a delivered document carries: the type, its body size, ten spaces, then `tail`.
QByteArray headerLine(char type, qint64 size, const QByteArray& tail);

struct SplitDocument {
  Envelope envelope;
  QString bodyPath;   // the body, expanded when it came compressed
};

// Splits the plain send file `path` at every header into bodies written below `workFolder`
// ("1.body", "2.body", ...). All or nothing: nothing with the reason when any document is not
// sound (a damaged header, a size beyond the end, a compressed body that does not expand to its
// stated size). Bodies that come to more than `maxBody` bytes together are refused.
std::optional<QList<SplitDocument>> splitSendFile(const QString& path, const QString& workFolder, qint64 maxBody,
                                                  QString* why);

}  // namespace van
