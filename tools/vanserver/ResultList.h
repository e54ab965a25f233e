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
#include <QString>
#include <optional>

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

}  // namespace van
