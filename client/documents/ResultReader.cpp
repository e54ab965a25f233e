// Reading a transfer result file record by record (see TransferResults.h); no table is touched
// here.

#include <QSet>
#include <optional>

#include "client/documents/InboundFiles.h"
#include "client/documents/OutboundRecords.h"
#include "client/documents/TransferResults.h"

namespace documents {

bool isLongResultFile(const QByteArray& file) { return file.startsWith("S999011"); }

void readTransferResults(const QByteArray& file, ResultKind kind, ResultSink& sink, const std::function<void()>& step) {
  const bool longFormat = isLongResultFile(file);
  const FixedRecords records(file, longFormat ? kResultRecordSize : kShortRecordSize,
                             longFormat ? kTransferRecordLength : kShortRecordLength);
  records.verify();
  bool inSection = false;  // an S record came and its E record not yet
  bool accepted = false;   // and the section is ours
  ResultStart start;
  bool layoutA = false;
  // Within an accepted section: the D records seen (by batch and sequence number), the batch
  // being read and the batches already read. A repeated record or a batch whose records come
  // back after another batch's would count its details twice or overwrite its totals.
  QSet<QPair<int, int>> seen;
  std::optional<TransferKey> current;
  QList<TransferKey> done;
  const int count = records.count();
  for (int i = 0; i < count; ++i) {
    if (step) step();
    const QByteArray record = records.at(i);
    try {
      switch (record.at(0)) {
        case 'S':
          if (inSection) throw RecordError(QStringLiteral("앞 묶음의 끝(E) 레코드 없이 새 묶음이 시작됩니다."));
          inSection = true;
          seen.clear();
          current.reset();
          done.clear();
          accepted = sink.accepts(resultInstitution(record, !longFormat));
          if (!accepted) break;
          start = longFormat ? readResultStart(record, kind) : readShortStart(record, kind);
          layoutA = start.layoutA;
          sink.section(start);
          break;
        case 'D': {
          if (!inSection) throw RecordError(QStringLiteral("자료(D) 레코드가 시작(S) 레코드와 끝(E) 레코드 사이에 있지 않습니다."));
          if (!accepted) break;
          const ResultDetail detail = longFormat ? readResultDetail(record, kind) : readShortDetail(record, kind, layoutA);
          const TransferKey key{detail.batchNumber, longFormat ? detail.keyTime : start.sendTime};
          // The 200-byte format numbers the D records of a section once; the short one per batch.
          if (seen.contains({longFormat ? 0 : detail.batchNumber, detail.sequence}))
            throw RecordError(QStringLiteral("일련번호 %1의 자료(D) 레코드가 한 묶음에 두 번 있습니다.").arg(detail.sequence));
          seen.insert({longFormat ? 0 : detail.batchNumber, detail.sequence});
          if (!current || !(*current == key)) {
            if (done.contains(key))
              throw RecordError(QStringLiteral("묶음번호 %1의 자료(D) 레코드가 다른 묶음의 레코드 뒤에 다시 나옵니다.").arg(key.number));
            if (current) done << *current;
            current = key;
          }
          sink.detail(detail, key);
          break;
        }
        case 'E':
          if (!inSection) throw RecordError(QStringLiteral("끝(E) 레코드 앞에 시작(S) 레코드가 없습니다."));
          inSection = false;
          if (accepted) sink.end();
          accepted = false;
          break;
        default: break;
      }
    } catch (const RecordError& e) {
      throw recordErrorAt(records, i, e.message());
    }
  }
  if (inSection)
    throw RecordError(QStringLiteral("마지막 묶음의 끝(E) 레코드가 없습니다. 파일이 잘렸을 수 있습니다."));
}

}  // namespace documents
