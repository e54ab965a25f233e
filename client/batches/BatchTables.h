#pragma once
// The tables of one batch kind (see BatchKind.h) and the display values every batch screen
// shows. The row operations are written over these names, so that every kind and its templates
// use them with their own tables.

#include <QString>
#include <QVariant>

namespace batches {

struct BatchTables {
  QString header;          // "Tong1"
  QString detail;          // "Tong2"
  QString key;             // the header identifier, also the link field of the details ("TongID")
  QString detailKey;       // "Tong2ID"
  QString templateHeader;  // "GroupTo1" (batch kinds: where their templates are kept)
  QString templateDetail;  // "GroupTo2"
};

// Batch state codes (header and details).
enum BatchState { kNoDetails = -1, kHeld = 0, kWaiting = 1, kSent = 2, kReceived = 3 };

// "이체자료없음", "송신불가", "송신대기", "송신완료", "수신완료"; empty for any other value.
QString stateName(const QVariant& state);
// "급  여", "비급여", "정부지원"; empty for any other value.
QString salaryName(const QVariant& salary);

// A stored value as the screens and log lines show it: null as "", money and numbers as
// digits, dates and times as stored.
QString plainText(const QVariant& value);

}  // namespace batches

namespace batches {

// `text` cut to `maxChars` characters and `maxBytes` CP949 bytes (0: no limit), never inside a
// character.
QString cutText(const QString& text, int maxChars, int maxBytes);

}  // namespace batches
