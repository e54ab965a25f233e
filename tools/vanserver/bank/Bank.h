#pragma once
// The bank behind the EDI server: it sees every delivered document, fetches each one addressed
// to one of its receiver IDs (its reception count and time are set), and for each one addressed
// to one of its receiver IDs under a document name it knows (bank.txt) it checks the document
// and puts its answer into the sender's mailbox at once, under the institution's inbound
// document name, from the receiver ID the document went to. A document that fails the checks
// is not answered: its delivery record carries the refusal, which the sender sees in its
// delivery results. A document under a name the bank does not know is refused as well.

#include "tools/vanserver/Delivery.h"
#include "tools/vanserver/ServerLog.h"

#include <QString>

namespace van::bank {

class Bank final : public DeliveryObserver {
 public:
  // `configPath`: DIR/bank.txt, read at every delivery.
  Bank(QString configPath, Delivery& delivery, ServerLog& log) : configPath_(std::move(configPath)), delivery_(delivery), log_(log) {}

  QHash<QByteArray, QString> delivered(const DeliveredDocument& document, MailStore& mail) override;

  // The refusal of a document under a name the bank does not know.
  static QString unknownDocument() { return QStringLiteral("미등록문서"); }
  static QString unreadable() { return QStringLiteral("은행처리오류"); }

 private:
  QString configPath_;
  Delivery& delivery_;
  ServerLog& log_;
};

// Reads bank.txt (writing the demo bank when it is missing) and adds its receivers to
// users.txt: what the server does once at start.
bool prepareBank(const QString& dataDir, QString* error);
QString bankConfigPath(const QString& dataDir);

}  // namespace van::bank
