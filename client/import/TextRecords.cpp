/*
 * Reads a customer's file record by record and cuts fields from each record without splitting
 * CP949 double-byte characters. It also builds the sample pane, whose lines map characters back to
 * record bytes for selecting fields against the ruler. RecordReader keeps its failure in error_,
 * which makes ok() false. After that failure, next() returns nothing.
 */
#include "client/import/TextRecords.h"

#include "common/Cp949.h"

namespace imports {
namespace {

// Includes NUL and the control blanks as well as spaces, so padding of any of these kinds counts
// as blank.
bool isBlankByte(char c) { return c == ' ' || c == '\t' || c == '\0' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

QByteArray trimmedBlanks(const QByteArray& bytes) {
  qsizetype begin = 0, end = bytes.size();
  while (begin < end && isBlankByte(bytes.at(begin))) ++begin;
  while (end > begin && isBlankByte(bytes.at(end - 1))) --end;
  return bytes.mid(begin, end - begin);
}

// Text that cannot be encoded gives an empty array.
QByteArray encoded(const QString& text) { return cp949::encode(text).value_or(QByteArray()); }

}  // namespace

// size_ stays 0 when the file cannot be opened.
RecordReader::RecordReader(const QString& path, int recordLength) : file_(path), recordLength_(recordLength) {
  if (!file_.open(QIODevice::ReadOnly)) {
    fail();
    return;
  }
  size_ = file_.size();
}

// A fallback text is set because ok() tests only whether error_ is empty. An empty errorString
// would otherwise look like success.
void RecordReader::fail() {
  error_ = file_.errorString();
  if (error_.isEmpty()) error_ = QStringLiteral("알 수 없는 오류");
}

std::optional<QByteArray> RecordReader::next() {
  if (!ok() || !file_.isOpen()) return std::nullopt;
  return recordLength_ < 1 ? nextLine() : nextBlock();
}

std::optional<QByteArray> RecordReader::nextLine() {
  // readLine stores at most size − 1 bytes, which is 256 here: a full 255-byte record plus its
  // line feed. For example, 255 bytes followed by CR LF read as 255 bytes and CR. The lone LF is
  // then drained by the loop below and the CR is chopped, giving 255 bytes.
  char buffer[kLineRecordLimit + 2];
  const qint64 got = file_.readLine(buffer, sizeof buffer);
  if (got < 0) {
    if (!file_.atEnd()) fail();
    return std::nullopt;
  }
  // A read of zero bytes ends the records.
  if (got == 0) return std::nullopt;
  QByteArray line(buffer, got);
  if (line.endsWith('\n')) {
    line.chop(1);
  } else {
    // Longer than a record can be: what follows, up to the line break, is passed over.
    char rest[4096];
    for (;;) {
      const qint64 more = file_.readLine(rest, sizeof rest);
      if (more < 0) {
        if (!file_.atEnd()) {
          fail();
          return std::nullopt;
        }
        break;
      }
      if (more == 0 || rest[more - 1] == '\n') break;
    }
  }
  if (line.endsWith('\r')) line.chop(1);
  // Covers a line of 256 bytes without a line break that filled the buffer.
  if (line.size() > kLineRecordLimit) line.truncate(kLineRecordLimit);
  return line;
}

std::optional<QByteArray> RecordReader::nextBlock() {
  if (file_.atEnd()) return std::nullopt;
  QByteArray block = file_.read(recordLength_);
  if (block.isEmpty()) {
    if (!file_.atEnd()) fail();
    return std::nullopt;
  }
  // Line breaks are read as part of the block and removed afterwards. For example, with record
  // length 80, a file of 78-byte lines ending in CR LF yields records of 78 bytes.
  block.removeIf([](char c) { return c == '\r' || c == '\n'; });
  return block;
}

// Scans from the first byte. A lead byte claims the next byte as its trail, so a lead byte in the
// last position stands alone.
RecordCut::RecordCut(const QByteArray& record) : record_(record) {
  trail_.resize(record.size());
  for (qsizetype i = 0; i < record.size();) {
    trail_[i] = false;
    if (cp949::isLeadByte(static_cast<unsigned char>(record.at(i))) && i + 1 < record.size()) {
      trail_[i + 1] = true;
      i += 2;
    } else {
      ++i;
    }
  }
}

QByteArray RecordCut::field(int start, int length) const {
  // The end is clamped to the record, so a field running past the record returns only its bytes up
  // to the end.
  if (start < 1 || length < 1 || start > record_.size()) return QByteArray();
  qsizetype begin = start - 1;
  qsizetype end = std::min<qsizetype>(record_.size(), begin + static_cast<qsizetype>(length));
  // Half a character at either edge stays out.
  if (trail_[begin]) ++begin;
  // The end is checked only inside the record, because trail_ has no entry at record_.size().
  if (end < record_.size() && trail_[end]) --end;
  if (begin >= end) return QByteArray();
  return record_.mid(begin, end - begin);
}

bool isBlankRecord(const QByteArray& record) {
  for (char c : record)
    if (!isBlankByte(c)) return false;
  return true;
}

// The encoded words are built once, on the first call.
bool isHeadingRecord(const QByteArray& record) {
  static const QByteArray name = encoded(QStringLiteral("이름")), bank = encoded(QStringLiteral("은행")),
                          dong = encoded(QStringLiteral("동"));
  const QByteArray four = trimmedBlanks(record.left(4));
  return four == name || four == bank || trimmedBlanks(record.left(2)) == dong;
}

// Each character records the offset of its first byte. A lead byte whose pair does not decode to
// one character becomes U+FFFD and advances by one byte only.
SampleLine sampleLine(const QByteArray& record, int width) {
  SampleLine line;
  for (qsizetype i = 0; i < record.size();) {
    const unsigned char c = static_cast<unsigned char>(record.at(i));
    line.byteOf << static_cast<int>(i);
    if (cp949::isLeadByte(c) && i + 1 < record.size()) {
      const std::optional<QString> pair = cp949::decode(record.mid(i, 2));
      if (pair && pair->size() == 1) {
        line.text += *pair;
        i += 2;
        continue;
      }
      line.text += QChar(0xFFFD);
    } else if (c < 0x20 || c == 0x7F) {
      line.text += u' ';
    } else if (c < 0x80) {
      line.text += QChar(c);
    } else {
      line.text += QChar(0xFFFD);
    }
    ++i;
  }
  // The record is padded to `width`. For example, 3 bytes with width 5 add offsets 3 and 4, then
  // the end entry 5.
  int bytes = static_cast<int>(record.size());
  while (bytes < width) {
    line.byteOf << bytes++;
    line.text += u' ';
  }
  line.byteOf << bytes;
  return line;
}

// Only characters lying wholly inside the range count. For example, with byteOf [0, 1, 3, 4] ('A',
// a double-byte character, 'B'), charsOf(2, 1) gives {0, 0}, while charsOf(2, 2) gives {1, 1}.
std::pair<int, int> SampleLine::charsOf(int start, int length) const {
  const int from = start - 1, to = start - 1 + length;
  int first = -1, last = -1;
  for (int c = 0; c + 1 < byteOf.size(); ++c) {
    if (byteOf[c] >= from && byteOf[c + 1] <= to) {
      if (first < 0) first = c;
      last = c;
    }
  }
  if (first < 0) return {0, 0};
  return {first, last - first + 1};
}

// Using the same byteOf, bytesOf(1, 1) gives {2, 2}, the double-byte character. A count that runs
// past the end is clamped to the last character.
std::pair<int, int> SampleLine::bytesOf(int first, int count) const {
  const int chars = static_cast<int>(byteOf.size()) - 1;
  if (first < 0 || count < 1 || first >= chars) return {0, 0};
  const int last = std::min(chars, first + count);
  return {byteOf[first] + 1, byteOf[last] - byteOf[first]};
}

// Lines go through RecordReader. Fixed-length blocks are read from the file directly, so their CR
// and LF bytes stay and an empty read just ends the list.
std::optional<QList<QByteArray>> sampleRecords(const QString& path, int recordLength, int count, QString* error) {
  QList<QByteArray> records;
  if (recordLength < 1) {
    RecordReader reader(path, 0);
    while (records.size() < count) {
      std::optional<QByteArray> line = reader.next();
      if (!line) break;
      records << *line;
    }
    if (!reader.ok()) {
      if (error) *error = reader.error();
      return std::nullopt;
    }
    return records;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return std::nullopt;
  }
  while (records.size() < count && !file.atEnd()) {
    const QByteArray block = file.read(recordLength);
    if (block.isEmpty()) break;
    records << block;
    if (block.size() < recordLength) break;
  }
  return records;
}

// For example, width 12 gives "         1  " over "123456789012". At column 100 the tens digit
// wraps to '0'.
QStringList rulerLines(int width) {
  QString tens, ones;
  for (int column = 1; column <= width; ++column) {
    tens += column % 10 == 0 ? QChar(u'0' + (column / 10) % 10) : QChar(u' ');
    ones += QChar(u'0' + column % 10);
  }
  return {tens, ones};
}

}  // namespace imports
