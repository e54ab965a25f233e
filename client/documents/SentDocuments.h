#pragma once
// The documents of the send folder as a send carries them, told from their bytes: what the
// EDI server's delivery list will show of each (document name, receiver, body size), a digest
// of the file, and which rows of the tables it carries (its kind, the institution and transfer
// date of its S record), so that a send's state can be recorded per document.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace documents {

struct SentDocument {
  QString file;         // its name in the send folder
  int kind = 0;         // 1 대량입금, 2 대량출금, 3 아파트뱅킹, 7 출금동의신청; 0 a file not made here
  QString name;         // the envelope header's document name
  QString receiver;     // its first receiver
  qint64 size = 0;      // the body: the bytes after the header line
  QByteArray digest;    // SHA-256 of the body, in hex (see sentDigest)
  QString institution;  // the S record's institution code
  QDate transferDate;   // the S record's transfer date (transfer kinds)
};

// The plain files of the send folder in name order; nothing, with `why`, when one cannot be
// read.
std::optional<QList<SentDocument>> sentDocuments(const QString& sendFolder, QString* why);

// One file's description; `file` names it.
SentDocument describeSentFile(const QString& file, const QByteArray& bytes);

// The SHA-256, in hex, of a file's body: what follows its envelope header line. The library
// fills in the header's size before the send; the body stays as the generator wrote it.
QByteArray sentDigest(const QByteArray& fileBytes);

}  // namespace documents
