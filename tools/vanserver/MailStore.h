#pragma once
// The mailboxes below DIR/mail/ID/ and the delivery records below DIR/sent/.
//
// A delivered document is two files in its receiver's mailbox: NNNNNNNNNNNN.doc (the header line
// and the body as the receiver gets them, never changed afterwards) and NNNNNNNNNNNN.inf (its
// state: sender, name, form, times, size, reception count). Every state file is replaced whole
// (written aside, flushed, renamed), so a crash leaves either the old or the new state. The
// sender's delivery records are lines appended to DIR/sent/ID.log.
//
// All changes run under one lock: a mutex for the server's threads and a file lock on
// DIR/mail/.lock for other processes writing into the mailboxes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace van {

struct MailEntry {
  QByteArray id;
  QByteArray owner;     // the receiver
  QByteArray sender;
  QByteArray name;      // document name
  QString sent;         // YYYYMMDDhhmmss
  QString received;     // YYYYMMDDhhmmss of the first reception, empty before
  qint64 size = 0;      // body size
  int count = 0;        // receptions
  char type = 'B';      // the form it was delivered in: 'N' text, 'B' binary
};

struct SentRecord {
  QByteArray id;        // the entry in the receiver's mailbox; empty when not delivered
  QByteArray receiver;
  QByteArray name;
  QString sent;
  qint64 size = 0;
  QString error;        // empty when delivered
  char type = 'B';      // 'N' text, 'B' binary
};

class MailStore {
 public:
  explicit MailStore(QString root);

  // Creates the folders; false with `error`.
  bool prepare(QString* error);
  // Removes the work files of requests a crash cut short (the server, at its start only).
  void clearWork();

  // A fresh path below DIR/tmp for work files of one request.
  QString workPath(const QString& stem);

  // Puts the document `staged` (header line and body) into `owner`'s mailbox. The staged file is
  // left in place (it may go to several mailboxes).
  std::optional<MailEntry> deposit(const QByteArray& owner, const QByteArray& sender, const QByteArray& name,
                                   char type, qint64 size, const QString& sent, const QString& staged, QString* error);

  // The entries of a mailbox in delivery order.
  QList<MailEntry> entries(const QByteArray& owner) const;
  std::optional<MailEntry> entry(const QByteArray& owner, const QByteArray& id) const;
  QString documentPath(const MailEntry& e) const;

  // Counts one more reception of each entry; the first one sets the receive time.
  bool markReceived(const QByteArray& owner, const QList<QByteArray>& ids, const QString& when);

  bool recordSent(const QByteArray& sender, const QList<SentRecord>& records);
  QList<SentRecord> sentRecords(const QByteArray& sender) const;

 private:
  class Lock;
  QString boxPath(const QByteArray& owner) const;
  std::optional<MailEntry> readEntry(const QString& infPath) const;
  bool writeEntry(const MailEntry& e) const;
  QByteArray nextId();

  QString root_;
};

}  // namespace van
