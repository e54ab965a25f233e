#pragma once
// Delivery of an uploaded send file: split at every envelope header, compressed documents
// expanded, each document put into the mailbox of every receiver its header names, and one
// delivery record per receiver for the sender's GET_SENDRSLT. The split is checked whole before
// anything is delivered: a damaged file delivers nothing.
//
// Observers see every delivered document afterwards and may put answer documents into
// mailboxes (the bank's answering rules); a receiver that refuses a document names the error
// its delivery record carries.

#include "tools/vanserver/Envelope.h"
#include "tools/vanserver/MailStore.h"
#include "tools/vanserver/Users.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

namespace van {

struct DeliveredDocument {
  QByteArray sender;
  QByteArray name;
  QList<QByteArray> receivers;  // those it reached
  QHash<QByteArray, QByteArray> entries;  // receiver -> the document's entry in its mailbox
  QString bodyPath;             // the body (valid while the observer runs)
  qint64 size = 0;
  QString sent;                 // YYYYMMDDhhmmss
};

class DeliveryObserver {
 public:
  virtual ~DeliveryObserver() = default;
  // Returns the receivers that refuse the document, each with the error text of its delivery
  // record (at most 15 bytes are listed); empty when none does.
  virtual QHash<QByteArray, QString> delivered(const DeliveredDocument& document, MailStore& mail) = 0;
};

struct DeliveryResult {
  bool ok = false;
  QString message;     // why nothing was delivered
  int documents = 0;
  int deliveries = 0;  // documents times the receivers they reached
};

class Delivery {
 public:
  Delivery(MailStore& mail, const Users& users, std::function<QString()> now, qint64 maxBody);
  void addObserver(DeliveryObserver* observer) { observers_.append(observer); }

  // Delivers the plain send file `path` uploaded by `sender` (a normalised ID).
  DeliveryResult deliver(const QString& path, const QByteArray& sender);

  // Puts one document into `owner`'s mailbox as if `sender` had sent it (answers, notices).
  bool depositDocument(const QByteArray& owner, const QByteArray& sender, const QByteArray& name, char type,
                       const QByteArray& body, QString* error);

 private:
  MailStore& mail_;
  const Users& users_;
  std::function<QString()> now_;
  qint64 maxBody_;
  QList<DeliveryObserver*> observers_;
};

}  // namespace van
