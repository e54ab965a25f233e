/*
 * Connects bank.txt to document delivery. prepareBank runs once at start: it makes sure the bank
 * file exists and that its receivers are users. Bank::delivered runs for each delivered document
 * and re-reads the configuration every time. It returns, for each bank receiver that could not
 * answer, the refusal text keyed by receiver ID. Answers go back into the sender's mailbox through
 * Delivery.
 */
#include "tools/vanserver/bank/Bank.h"

#include "tools/vanserver/Users.h"
#include "tools/vanserver/bank/BankConfig.h"
#include "tools/vanserver/bank/BankDocuments.h"

#include <QFile>

namespace van::bank {

QString bankConfigPath(const QString& dataDir) { return dataDir + QStringLiteral("/bank.txt"); }

bool prepareBank(const QString& dataDir, QString* error) {
  const QString path = bankConfigPath(dataDir);
  if (!BankConfig::ensureFile(path, error)) return false;
  const std::optional<BankConfig> config = BankConfig::read(path, error);
  // ensureBankUsers runs only when the file could be read; a bad line stops the start with its
  // reason in `error`.
  return config && ensureBankUsers(dataDir + QStringLiteral("/users.txt"), *config, error);
}

QHash<QByteArray, QString> Bank::delivered(const DeliveredDocument& document, MailStore& mail) {
  QHash<QByteArray, QString> refused;
  QString error;
  const std::optional<BankConfig> config = BankConfig::read(configPath_, &error);
  if (!config) {
    log_.write(QStringLiteral("bank: %1").arg(error));
    // When the configuration cannot be read, nothing is refused: the document stays delivered as
    // for any receiver, and only the log notes the reason.
    return refused;
  }
  QByteArray body;
  bool bodyRead = false;
  for (const QByteArray& receiver : document.receivers) {
    // A receiver that is not a bank ID is left to ordinary delivery.
    if (!config->isBank(receiver)) continue;
    // The bank fetches every document addressed to it at once: the sender's delivery results
    // show it received, with the time of the delivery.
    mail.markReceived(receiver, {document.entries.value(receiver)}, document.sent);
    const Route* route = config->outboundRoute(receiver, document.name);
    const QString what = QStringLiteral("bank %1: %2 from %3").arg(QString::fromLatin1(receiver), QString::fromLatin1(document.name),
                                                                   QString::fromLatin1(document.sender));
    if (!route) {
      refused.insert(receiver, unknownDocument());
      log_.write(what + QStringLiteral(": refused, the bank does not take this document"));
      continue;
    }
    // The body is read once, on the first bank receiver that needs it, and shared by the rest. A
    // failed open is not remembered, so the next bank receiver tries again.
    if (!bodyRead) {
      QFile f(document.bodyPath);
      if (!f.open(QIODevice::ReadOnly)) {
        refused.insert(receiver, unreadable());
        log_.write(what + QStringLiteral(": the body cannot be read"));
        continue;
      }
      body = f.readAll();
      bodyRead = true;
    }
    const Answer answer = answerDocument(*route, body);
    if (!answer.ok) {
      refused.insert(receiver, answer.refusal);
      log_.write(what + QStringLiteral(": refused (%1) %2").arg(answer.refusal, answer.detail));
      continue;
    }
    // The answer travels from the bank receiver back to the original sender under the route's
    // inbound name. If it cannot be stored, the document is refused for that receiver.
    if (!delivery_.depositDocument(document.sender, receiver, route->inbound, 'N', answer.body, &error)) {
      refused.insert(receiver, unreadable());
      log_.write(what + QStringLiteral(": the answer cannot be stored: %1").arg(error));
      continue;
    }
    log_.write(what + QStringLiteral(": answered with %1, %2 records, %3 accepted, amount %4")
                          .arg(QString::fromLatin1(route->inbound))
                          .arg(answer.records)
                          .arg(answer.accepted)
                          .arg(answer.amount));
    if (!answer.detail.isEmpty()) log_.write(what + QStringLiteral(": ") + answer.detail);
  }
  return refused;
}

}  // namespace van::bank
