#pragma once
// What the inbound processors share: finding their files in the receive folder, reading them,
// applying one file in one transaction with its report lines held back until the commit, and
// the progress of a file.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "client/db/Sql.h"
#include "client/documents/EdiInfo.h"
#include "client/documents/InboundDocuments.h"
#include "client/documents/InboundRecords.h"

class Progress;

namespace documents {

struct InboundRun;

// A received file: the document name it was found under (as UserCode holds it), its name in
// the receive folder (what the report shows) and its path.
struct ReceivedFile {
  QString name;
  QString fileName;
  QString path;
};

// The files of the receive folder named by `names` (each name once, in order). A name matches
// the file of exactly that name, or else the one file whose name differs only in letter case
// (document names are compared without case where they were made).
QList<ReceivedFile> receivedFiles(const QString& receiveFolder, const QStringList& names);

// The distinct, non-empty values of a UserCode column, trimmed, in order.
QStringList documentNames(db::Connection& connection, const QString& column);

// The whole file; ProcessingError when it cannot be read.
QByteArray readReceivedFile(const ReceivedFile& file);

// The records of a file of fixed-size records, each without the bytes past `length` (its
// CR LF). A last record whose CR LF is missing still counts; what follows the last record may
// only be blank (an end-of-file mark, an empty line).
class FixedRecords {
 public:
  FixedRecords(const QByteArray& data, int size, int length) : data_(data), size_(size), length_(length) {}
  int count() const {
    return static_cast<int>(data_.size() / size_ + (data_.size() % size_ >= length_ ? 1 : 0));
  }
  QByteArray at(int i) const { return QByteArray::fromRawData(data_.constData() + qsizetype(i) * size_, length_); }
  // Where record i starts in the file, counted from 1.
  qint64 byteOf(int i) const { return qint64(i) * size_ + 1; }
  // Throws RecordError naming the line and the byte of the first record that does not end
  // where its format says: a CR or LF inside it, its CR LF missing, or a tail after the last
  // record that is not blank. A file shifted by one byte, or one with a byte inserted or
  // removed, never reads as records.
  void verify() const;

 private:
  const QByteArray& data_;
  int size_;
  int length_;
};

// "3번째 줄(401번째 바이트)": where a record's trouble is, for messages.
QString placeText(int line, qint64 byte);
// The error of the record at `index` (from 0) of `records`, its message prefixed with its place.
RecordError recordErrorAt(const FixedRecords& records, int index, const QString& message);

// Applies one file in one transaction: `apply` posts its rows and adds the lines to report;
// after the commit the lines go to the run's report. Any failure rolls the file back.
// A RecordError becomes a ProcessingError naming the file; a database failure likewise.
void applyInOneTransaction(InboundRun& run, const QString& what, const ReceivedFile& file,
                           const std::function<void(QList<TEdiInfo>& lines)>& apply);

// The user stopped the processing (a progress step answered with false).
class ProcessingCancelled : public ProcessingError {
 public:
  ProcessingCancelled();
};

// Throws ProcessingError for a failed statement.
void stored(const db::Status& status);

// The progress of one file: started with its number of records, finished however it ends;
// step() once per record (passed on once per block of records); a step answered with false
// throws ProcessingCancelled.
class FileProgress {
 public:
  FileProgress(Progress* progress, const QString& text, int records);
  ~FileProgress();
  FileProgress(const FileProgress&) = delete;
  FileProgress& operator=(const FileProgress&) = delete;
  void step();

  static constexpr int kBlock = 256;

 private:
  Progress* progress_;
  int records_ = 0;
};

}  // namespace documents
