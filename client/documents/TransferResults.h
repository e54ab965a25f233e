#pragma once
// Reading a transfer result file into sections, batches and details, apart from the tables it
// is applied to (the processors apply it; the fuzz targets and tests read it alone).

#include <QByteArray>
#include <functional>

#include "client/documents/InboundRecords.h"

namespace documents {

// Where the records of a result file go.
class ResultSink {
 public:
  virtual ~ResultSink() = default;
  // An S record's institution: true when the section is ours and is to be applied.
  virtual bool accepts(const QString& institution) = 0;
  // The S record of an accepted section.
  virtual void section(const ResultStart& start) = 0;
  // A D record of an accepted section with the key of the batch it answers.
  virtual void detail(const ResultDetail& detail, const TransferKey& key) = 0;
  // The E record of an accepted section.
  virtual void end() = 0;
};

// True when the file holds 200-byte records (it begins with "S999011"), else it holds the
// short 80-byte ones.
bool isLongResultFile(const QByteArray& file);

// Reads a transfer result file of `kind` record by record and hands the records of accepted
// sections to `sink`; `step` runs once per record. Records of other letters are skipped, and
// the D and E records of sections that are not accepted. The file is read whole or not at all:
// RecordError names the line and the byte of a record that cannot be read, of one that does
// not end where its format says (a shifted file, a byte inserted or removed), of a D or E
// record outside a section, of a D record repeated in its section or of a batch whose records
// come back after another batch's, and of a section that is not closed by its E record (a new
// S record comes, or the file ends), so that a damaged file is never applied in part.
void readTransferResults(const QByteArray& file, ResultKind kind, ResultSink& sink,
                         const std::function<void()>& step = {});

}  // namespace documents
