#pragma once
// A private program folder with an upgraded database, send and receive folders, and what the
// bank does with our documents: answering a generated document with its results filled in.

#include <functional>

#include "client/documents/InboundDocuments.h"
#include "client/documents/OutboundRecords.h"
#include "tests/client/documents/outbound/OutboundFixture.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// The bank's flag and result code for one D record, by its account.
struct BankAnswer {
  QByteArray flag;
  QByteArray code;
};
using AnswerRule = std::function<BankAnswer(const QString& account)>;

// An account ending in 9 is not transferred ("N", "0101"), any other is ("Y", "0000").
BankAnswer byLastDigit(const QString& account);

class InboundTest : public OutboundTest {
 public:
  // A record of `layout` (CP949 bytes by field), without CR LF.
  static QByteArray record(const RecordLayout& layout, const QHash<QString, QString>& values);

 protected:
  void SetUp() override;

  // A file in the receive folder.
  void received(const QString& name, const QByteArray& bytes);
  // A run at resultTime() over the receive folder, reporting into results_.
  documents::InboundRun inbound();
  // 2024-05-20 (a Monday) 10:30:00
  static QDateTime resultTime();

  // Generates the waiting deposit (withdrawal, apartment) batches at `at` and marks them sent,
  // as a successful transmission does; returns the documents of the send folder by name.
  QHash<QString, QByteArray> generateAndSend(const QString& kind, const QDateTime& at);

  // The bank's answer to one of our transfer documents: the envelope header taken off, the
  // parent account filled into the S record, every D record's flag and result code set by
  // `rule`.
  static QByteArray bankAnswer(const QByteArray& document, const AnswerRule& rule = byLastDigit,
                               const QByteArray& parentAccount = "1234567890123");
  // The records of a document (CR LF taken off), and back.
  static QList<QByteArray> records(const QByteArray& file);
  static QByteArray joined(const QList<QByteArray>& records);

  QString recv_;
  RecordingReport results_;
};
