#pragma once
// The request conditions (STATUS, MSGNAME, TIME, USERID) and the result-list records of
// GET_SENDRSLT and GET_RECEIVERSLT.
//
// A record is one line of 88 characters and CR LF. The client reads these files in two ways that
// disagree on some field bounds, so only what both read alike is written: offsets 0-3 blank, the
// document name at 4, the form at 11 ("텍스트" for a text document, which both read as text,
// "이진" for a binary one), the partner ID (at most 10 characters) at 20, the send
// time YYMMDDhhmm at 31, the receive time at 42 (blank before the first reception), the reception
// count left-aligned in at most 5 digits at 53, the size left-aligned in at most 9 digits at 62,
// the error text (at most 15 bytes) at 73, blanks between.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "tools/vanserver/MailStore.h"

namespace van {

struct Conditions {
  enum class Status { New, Received, Both };
  Status status = Status::Both;
  QByteArray partner;   // upper case; empty matches every partner
  QByteArray name;      // upper case; empty matches every document name
  QString from, to;     // YYYYMMDDhhmm, empty for no period

  // Read from a request's CONDITION; nothing with the reason when a value is not understood.
  static std::optional<Conditions> parse(const QByteArray& request, QString* why);
  bool matches(const QByteArray& partner, const QByteArray& name, const QString& sent, int count) const;
};

// `type`: 'N' text, anything else binary.
QByteArray resultRecord(const QByteArray& name, char type, const QByteArray& partner, const QString& sent,
                        const QString& received, int count, qint64 size, const QString& error);

// The records of GET_SENDRSLT (what `user` sent, by receiver) and GET_RECEIVERSLT (`user`'s
// mailbox) that match, one after the other; empty when none does.
QByteArray deliveryRecords(const MailStore& mail, const QByteArray& user, const Conditions& c);
QByteArray receiveRecords(const MailStore& mail, const QByteArray& user, const Conditions& c);

// The documents waiting for `user` that match, in delivery order, as many as one download of at
// most `maxBytes` carries (always at least one).
QList<MailEntry> waitingDocuments(const MailStore& mail, const QByteArray& user, const Conditions& c, qint64 maxBytes);
// The documents one after the other (each its header line and body) into the file `path`; false
// with the reason when one cannot be read or the file cannot be written.
bool writeBatch(const MailStore& mail, const QList<MailEntry>& documents, const QString& path, QString* why);

}  // namespace van
