#pragma once
// The result lists that result requests leave in the result folder: rptedi (delivery results)
// and rptrecv (receive results), 90-byte records of 88 characters and CR LF.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "common/FixedRecord.h"

namespace mailbox {

enum class ResultKind { Delivery, Receive };

// Fields: DocName, Form, Partner, SendTime, RecvTime, Count, Size, Error.
const RecordLayout& resultRecordLayout();
inline constexpr int kResultRecordLength = 90;

struct ResultRow {
  enum class Status { Waiting, Received, Failed };
  Status status = Status::Waiting;
  QString docName, form, partner, sendTime, recvTime, count, size, error;
  QString statusText() const;  // "미수신", "기수신", "실패"
};

struct ResultList {
  ResultKind kind = ResultKind::Delivery;
  std::vector<ResultRow> rows;
  QString path;           // the list file, empty when there is none
  QDateTime lastWrite;    // of the list file
  QString problem;        // the message when the file could not be read

  int count(ResultRow::Status s) const;
  // "배달완료: %d건   수신완료: %d건   배달실패: %d건    총건수: %d건" or
  // "수신대기: %d건   수신완료: %d건   총건수: %d건".
  QString summary() const;
  // "%4d년%2d월%2d일 %s요일 %02d:%02d:%02d [현재]" of the last-write time.
  QString stampLabel() const;
};

QString listFileName(ResultKind kind);  // "rptedi", "rptrecv"
QStringList resultColumns(ResultKind kind);
// YYMMDDhhmm as "YY/MM/DD-hh:mm".
QString resultTime(const QByteArray& field);
ResultRow parseResultRecord(const QByteArray& record);

// Reads the list of the result folder (the name matched without regard to case). A missing file
// gives "해당자료가없습니다.(open:%s)" in `problem`.
ResultList readResultList(const QString& resultDir, ResultKind kind);

}  // namespace mailbox
