#pragma once
// The server side of one client's connection: key exchange (plain frames), then encrypted
// requests: LOGIN, SEND_MSG*, RECEIVE_MSG*, GET_SENDRSLT, GET_RECEIVERSLT, LOGOUT. A request the
// server cannot serve gets a NAK with the reason; a client that breaks the protocol is dropped.
// Nothing a client sends can stop the server.

#include "tools/vanserver/Peer.h"
#include "tools/vanserver/ServerCrypto.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace van {

struct ServerContext;

class Session {
 public:
  // `address`: the client's address, for the limits of AccessGuard.
  Session(int fd, QString peer, QByteArray address, ServerContext& context);
  void run();

 private:
  enum class ListKind { Delivery, ReceiveResult };
  bool readRequest(QByteArray& document);
  bool reply(const QByteArray& document);
  bool keyExchange();
  bool login(const QByteArray& request);
  bool sendMessages(const QByteArray& request);
  bool receiveMessages(const QByteArray& request);
  bool resultList(const QByteArray& request, ListKind kind);
  // Encrypts `plain` into a work file and offers it under `replyName`; true when the client took
  // it completely.
  bool offerFile(const QByteArray& replyName, const QByteArray& fileName, const QString& plain);
  void log(const QString& text);

  ServerContext& c_;
  Peer peer_;
  QString name_;
  QByteArray address_;
  std::unique_ptr<SessionCipher> cipher_;
  QByteArray user_;
};

}  // namespace van
