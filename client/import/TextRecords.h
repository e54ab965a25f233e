#pragma once
// The records of a customer's fixed-width file as a layout reads them, and the fields cut out of
// a record by their positions.
//
// With a record length below 1 every line is a record (its line break dropped, at most 255
// bytes: the rest of a longer line is passed over). With a positive record length every record
// is exactly that many bytes of the file, of which carriage returns and line feeds are dropped;
// a short block at the end is the last record.
//
// Positions count bytes from 1. A field never splits a double-byte character: a character the
// field's first byte would cut is left out, and so is one its last byte would cut.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <optional>

namespace imports {

inline constexpr int kLineRecordLimit = 255;

class RecordReader {
 public:
  // Opens `path`; ok() tells whether it could be opened.
  RecordReader(const QString& path, int recordLength);
  bool ok() const { return error_.isEmpty(); }
  // Why the file could not be opened or read, in the system's words.
  const QString& error() const { return error_; }

  // The next record; nothing at the end of the file or when reading failed (then ok() is false).
  std::optional<QByteArray> next();
  // The bytes read so far and the file's size (for progress).
  qint64 position() const { return file_.pos(); }
  qint64 size() const { return size_; }

 private:
  std::optional<QByteArray> nextLine();
  std::optional<QByteArray> nextBlock();
  void fail();

  QFile file_;
  int recordLength_;
  qint64 size_ = 0;
  QString error_;
};

// Cuts fields out of one record; the character boundaries are found once per record.
class RecordCut {
 public:
  explicit RecordCut(const QByteArray& record);
  // The bytes at [start, start + length) counted from 1, whole characters only; empty for a
  // start or length below 1 or a start beyond the record.
  QByteArray field(int start, int length) const;
  const QByteArray& record() const { return record_; }

 private:
  QByteArray record_;
  QVarLengthArray<bool, 256> trail_;  // the byte is the second of a double-byte character
};

// A record holding nothing but blanks (spaces, tabs, NUL, line breaks).
bool isBlankRecord(const QByteArray& record);

// A heading line of a customer's file: its first four bytes, trimmed, are "이름" or "은행", or its
// first two bytes, trimmed, are "동".
bool isHeadingRecord(const QByteArray& record);

// One line of the sample pane: the record's bytes as text, each control byte (NUL, line
// breaks) shown as a blank so that the columns stay under the ruler, and where every character
// starts in the record.
struct SampleLine {
  QString text;
  QList<int> byteOf;  // the record offset (from 0) of each character of `text`; one more entry: the end
  // The characters covering the bytes [start, start + length) counted from 1: {first, count}.
  std::pair<int, int> charsOf(int start, int length) const;
  // The record bytes covered by the characters [first, first + count): {start from 1, length}.
  std::pair<int, int> bytesOf(int first, int count) const;
};
SampleLine sampleLine(const QByteArray& record, int width);

// The first `count` records for the sample pane: with a positive record length raw blocks of
// that many bytes (line breaks kept, a short last block ends the reading), else lines.
// Nothing when the file cannot be read (`error` says why).
std::optional<QList<QByteArray>> sampleRecords(const QString& path, int recordLength, int count, QString* error);

// The two lines of the ruler over `width` columns: the tens digit at every tenth column, then
// the digits 1 to 0 repeated.
QStringList rulerLines(int width);

}  // namespace imports
