// Reading a transfer result file record by record (see TransferResults.h); no table is touched
// here.

#include "client/documents/InboundFiles.h"
#include "client/documents/OutboundRecords.h"
#include "client/documents/TransferResults.h"

namespace documents {

bool isLongResultFile(const QByteArray& file) { return file.startsWith("S999011"); }

void readTransferResults(const QByteArray& file, ResultKind kind, ResultSink& sink, const std::function<void()>& step) {
  const bool longFormat = isLongResultFile(file);
  const FixedRecords records(file, longFormat ? kResultRecordSize : kShortRecordSize,
                             longFormat ? kTransferRecordLength : kShortRecordLength);
  bool open = false;         // an accepted section is being read
  bool withDetails = false;  // and it has D records
  ResultStart start;
  bool layoutA = false;
  const int count = records.count();
  for (int i = 0; i < count; ++i) {
    if (step) step();
    const QByteArray record = records.at(i);
    try {
      switch (record.at(0)) {
        case 'S':
          if (open && withDetails) throw RecordError(QStringLiteral("앞 묶음의 끝(E) 레코드 없이 새 묶음이 시작됩니다."));
          open = sink.accepts(resultInstitution(record, !longFormat));
          withDetails = false;
          if (!open) break;
          start = longFormat ? readResultStart(record, kind) : readShortStart(record, kind);
          layoutA = start.layoutA;
          sink.section(start);
          break;
        case 'D': {
          if (!open) break;
          const ResultDetail detail = longFormat ? readResultDetail(record, kind) : readShortDetail(record, kind, layoutA);
          withDetails = true;
          sink.detail(detail, TransferKey{detail.batchNumber, longFormat ? detail.keyTime : start.sendTime});
          break;
        }
        case 'E':
          if (!open) break;
          sink.end();
          open = false;
          break;
        default: break;
      }
    } catch (const RecordError& e) {
      throw RecordError(QStringLiteral("%1번째 레코드: %2").arg(i + 1).arg(e.message()));
    }
  }
  if (open && withDetails)
    throw RecordError(QStringLiteral("마지막 묶음의 끝(E) 레코드가 없습니다. 파일이 잘렸을 수 있습니다."));
}

}  // namespace documents
