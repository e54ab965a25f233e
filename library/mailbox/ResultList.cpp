/*
 * Decodes the 90-byte records of rptedi and rptrecv into ResultRow display strings, and summarizes
 * and time-stamps the list. readResultList finds the file without regard to case and reads it
 * record by record. Each record goes through parseResultRecord, which cuts fields with
 * resultRecordLayout and derives the row's status from the Error and Count fields. count, summary
 * and stampLabel then work only on the rows, the kind and the file time that readResultList filled
 * in.
 */
#include "library/mailbox/ResultList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/Cp949.h"
#include "library/config/FileNames.h"

namespace mailbox {

const RecordLayout& resultRecordLayout() {
  // Bytes 0–3, 41 and 52 belong to no field. The End field holds CR LF.
  static const RecordLayout layout(QStringLiteral("result list record"), kResultRecordLength,
                                   {
                                       {QStringLiteral("DocName"), 4, 7, Padding::Left, {}},
                                       {QStringLiteral("Form"), 11, 9, Padding::Left, {}},
                                       {QStringLiteral("Partner"), 20, 11, Padding::Left, {}},
                                       {QStringLiteral("SendTime"), 31, 10, Padding::Left, {}},
                                       {QStringLiteral("RecvTime"), 42, 10, Padding::Left, {}},
                                       {QStringLiteral("Count"), 53, 9, Padding::Left, {}},
                                       {QStringLiteral("Size"), 62, 11, Padding::Left, {}},
                                       {QStringLiteral("Error"), 73, 15, Padding::Left, {}},
                                       {QStringLiteral("End"), 88, 2, Padding::Left, QByteArrayLiteral("\r\n")},
                                   });
  return layout;
}

QString ResultRow::statusText() const {
  switch (status) {
    case Status::Waiting: return QStringLiteral("미수신");
    case Status::Received: return QStringLiteral("기수신");
    case Status::Failed: return QStringLiteral("실패");
  }
  // Reached only for a value outside the three enumerators, which gives an empty string.
  return {};
}

// Any kind other than Delivery gives "rptrecv".
QString listFileName(ResultKind kind) { return kind == ResultKind::Delivery ? QStringLiteral("rptedi") : QStringLiteral("rptrecv"); }

QStringList resultColumns(ResultKind kind) {
  // Nine columns: the status, then the eight fields in record order. Only the fourth column
  // differs: receiver ID for delivery lists, sender ID otherwise.
  return {QStringLiteral("상 태"), QStringLiteral("정보명"), QStringLiteral("형 태"),
          kind == ResultKind::Delivery ? QStringLiteral("수신자ID") : QStringLiteral("송신자ID"),
          QStringLiteral("송신시각"), QStringLiteral("수신시각"), QStringLiteral("횟수"), QStringLiteral("화일크기"),
          QStringLiteral("오류내역")};
}

QString resultTime(const QByteArray& field) {
  const QString f = cp949::decodeLossy(field);
  // For example, "0102030405" gives "01/02/03-04:05". A shorter field gives empty pieces where it
  // runs out.
  return QStringLiteral("%1/%2/%3-%4:%5").arg(f.mid(0, 2), f.mid(2, 2), f.mid(4, 2), f.mid(6, 2), f.mid(8, 2));
}

namespace {

// Cut at the first space, as the lists show IDs and names.
QString firstWord(const QByteArray& field) {
  // For example, "ABC    " gives "ABC", and a field with no space is taken whole.
  const qsizetype space = field.indexOf(' ');
  return cp949::decodeLossy(space >= 0 ? field.left(space) : field);
}

}  // namespace

ResultRow parseResultRecord(const QByteArray& record) {
  const RecordLayout& l = resultRecordLayout();
  ResultRow r;
  r.docName = firstWord(l.raw(record, QStringLiteral("DocName")));
  // A Form field beginning with the CP949 bytes of "텍스" shows as "텍스트"; any other Form shows as
  // "이진".
  r.form = l.raw(record, QStringLiteral("Form")).startsWith(cp949::encode(QStringLiteral("텍스")).value_or(QByteArray()))
               ? QStringLiteral("텍스트")
               : QStringLiteral("이진");
  r.partner = firstWord(l.raw(record, QStringLiteral("Partner")));
  r.sendTime = resultTime(l.raw(record, QStringLiteral("SendTime")));
  r.recvTime = resultTime(l.raw(record, QStringLiteral("RecvTime")));
  const QByteArray count = l.raw(record, QStringLiteral("Count"));
  r.count = cp949::decodeLossy(count).trimmed();
  r.size = l.text(record, QStringLiteral("Size")).trimmed();
  const QByteArray error = l.raw(record, QStringLiteral("Error"));
  // A non-blank Error field makes the row Failed whatever the Count field holds.
  if (!error.trimmed().isEmpty()) {
    r.status = ResultRow::Status::Failed;
    r.error = cp949::decodeLossy(error).trimmed();
  } else {
    // Only the count's first character tells whether the document was fetched.
    r.status = count.startsWith('0') ? ResultRow::Status::Waiting : ResultRow::Status::Received;
  }
  return r;
}

int ResultList::count(ResultRow::Status s) const {
  int n = 0;
  for (const ResultRow& r : rows) n += r.status == s ? 1 : 0;
  return n;
}

QString ResultList::summary() const {
  const int total = static_cast<int>(rows.size());
  // In delivery lists the Waiting tally is labelled 배달완료 and failures are counted. Receive lists
  // label Waiting as 수신대기 and do not show failures.
  if (kind == ResultKind::Delivery)
    return QStringLiteral("배달완료: %1건   수신완료: %2건   배달실패: %3건    총건수: %4건")
        .arg(count(ResultRow::Status::Waiting))
        .arg(count(ResultRow::Status::Received))
        .arg(count(ResultRow::Status::Failed))
        .arg(total);
  return QStringLiteral("수신대기: %1건   수신완료: %2건   총건수: %3건")
      .arg(count(ResultRow::Status::Waiting))
      .arg(count(ResultRow::Status::Received))
      .arg(total);
}

QString ResultList::stampLabel() const {
  // The time is invalid when no file was read, which gives an empty label.
  if (!lastWrite.isValid()) return {};
  // QDate::dayOfWeek gives 1 for Monday through 7 for Sunday, so "% 7" maps Sunday to index 0.
  static const char* const kDays[] = {"일", "월", "화", "수", "목", "금", "토"};
  const QDate d = lastWrite.date();
  const QTime t = lastWrite.time();
  // Year, month and day are padded with spaces to their widths, while the time parts are padded
  // with zeros.
  return QStringLiteral("%1년%2월%3일 %4요일 %5:%6:%7 [현재]")
      .arg(d.year(), 4)
      .arg(d.month(), 2)
      .arg(d.day(), 2)
      .arg(QString::fromUtf8(kDays[d.dayOfWeek() % 7]))
      .arg(t.hour(), 2, 10, QLatin1Char('0'))
      .arg(t.minute(), 2, 10, QLatin1Char('0'))
      .arg(t.second(), 2, 10, QLatin1Char('0'));
}

ResultList readResultList(const QString& resultDir, ResultKind kind) {
  ResultList list;
  list.kind = kind;
  const QString path = tessel::findFileIgnoringCase(resultDir, listFileName(kind));
  QFile file(path.isEmpty() ? QDir(resultDir).filePath(listFileName(kind)) : path);
  // A missing file and a file that fails to open both set problem with the name that was tried,
  // and path stays empty.
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    list.problem = QStringLiteral("해당자료가없습니다.(open:%1)").arg(file.fileName());
    return list;
  }
  list.path = file.fileName();
  list.lastWrite = QFileInfo(file).lastModified();
  for (;;) {
    // Each read takes a fixed 90-byte chunk, and a shorter final chunk is still parsed as a
    // record.
    const QByteArray record = file.read(kResultRecordLength);
    if (record.isEmpty()) break;
    list.rows.push_back(parseResultRecord(record));
  }
  // A read error sets problem but keeps the rows already read.
  if (file.error() != QFileDevice::NoError) list.problem = QStringLiteral("_lread(fd,..) error");
  return list;
}

}  // namespace mailbox
