/*
 * Serves one client connection as a loop of request and reply frames in a fixed order: an
 * unencrypted key exchange, then a login, then uploads, downloads and result lists. Once
 * keyExchange sets cipher_, readRequest and reply pass every frame through it, while file bodies
 * travel as raw bytes already sealed by SessionCipher. Each handler returns whether the session
 * goes on; false ends run and with it the connection. Temporary files come from the mail store's
 * work paths, and WorkFiles removes them however a handler returns.
 */
#include "tools/vanserver/Session.h"

#include <QThread>

#include "common/Cp949.h"
#include "tools/vanserver/ResultList.h"
#include "tools/vanserver/Server.h"
#include "tools/vanserver/ServerXml.h"
#include "tools/vanserver/VersionService.h"

#include <QFile>
#include <QFileInfo>

namespace van {
namespace {

// Digits only, at most 18 of them, so the value always fits in qint64; a sign, a space or an empty
// field gives nothing.
std::optional<qint64> sizeValue(const QByteArray& text) {
  if (text.isEmpty() || text.size() > 18) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return text.toLongLong();
}

// Removes the listed work files when the request ends, however it ends.
struct WorkFiles {
  QStringList paths;
  // Runs on every return path, including early NAK replies.
  ~WorkFiles() {
    for (const QString& p : paths) QFile::remove(p);
  }
};

const char* readName(Peer::Read r) {
  switch (r) {
    case Peer::Read::Ok: return "ok";
    case Peer::Read::Closed: return "closed by the client";
    case Peer::Read::TimedOut: return "silent too long";
    case Peer::Read::BadPrefix: return "not a frame";
    case Peer::Read::TooLarge: return "frame too large";
    case Peer::Read::Failed: return "read error";
  }
  return "?";
}

}  // namespace

Session::Session(int fd, QString peer, ServerContext& context)
    : c_(context), peer_(fd, context.options.idleSeconds), name_(std::move(peer)) {}

void Session::log(const QString& text) { c_.log.write(name_ + QLatin1Char(' ') + text); }

bool Session::readRequest(QByteArray& document) {
  QByteArray payload;
  // An oversized frame, a timeout or a close ends the session here.
  const Peer::Read r = peer_.readFrame(payload, c_.options.maxFrameBytes);
  if (r != Peer::Read::Ok) {
    log(QStringLiteral("dropped: %1").arg(QString::fromLatin1(readName(r))));
    return false;
  }
  if (!cipher_) {
    document = payload;
    return true;
  }
  std::optional<QByteArray> plain = cipher_->decryptPacket(payload);
  if (!plain) {
    log(QStringLiteral("dropped: a frame that does not decrypt"));
    return false;
  }
  document = *plain;
  return true;
}

bool Session::reply(const QByteArray& document) {
  // Mirrors readRequest: plain until the key exchange, sealed afterwards.
  return peer_.sendFrame(cipher_ ? cipher_->encryptPacket(document) : document);
}

void Session::run() {
  log(QStringLiteral("connected"));
  for (;;) {
    QByteArray request;
    if (!readRequest(request)) return;
    // Uppercased, so request names match in any case.
    const QByteArray name = xml::field(request, "NAME").toUpper();
    if (!cipher_) {
      // The version document is public: the upgrade check asks for it without keys or login.
      if (name == "GET_VERSION") {
        serveVersion(peer_, request, c_, [this](const QString& text) { log(text); });
        // The version reply ends the connection.
        return;
      }
      if (name != "GET_SERVERKEY") {
        reply(xml::nak("20", QStringLiteral("암호화키 교환이 필요합니다.")));
        log(QStringLiteral("dropped: %1 before the key exchange")
                .arg(name.isEmpty() ? QStringLiteral("a document without NAME") : QString::fromLatin1(name.left(40))));
        return;
      }
      if (!keyExchange()) return;
      // The next request is read through cipher_.
      continue;
    }
    bool carryOn = true;
    if (name == "LOGIN") {
      // LOGIN is accepted again after a login, and a failed attempt ends the session.
      carryOn = login(request);
    } else if (name == "LOGOUT") {
      reply(xml::ack());
      log(QStringLiteral("logged out"));
      return;
    } else if (user_.isEmpty()) {
      reply(xml::nak("11", QStringLiteral("로그인이 필요합니다.")));
      log(QStringLiteral("dropped: %1 without login").arg(QString::fromLatin1(name.left(40))));
      return;
    } else if (name == "SEND_MSG" || name.startsWith("SEND_MSG_")) {
      carryOn = sendMessages(request);
    } else if (name == "RECEIVE_MSG" || name.startsWith("RECEIVE_MSG_")) {
      carryOn = receiveMessages(request);
    } else if (name == "GET_SENDRSLT") {
      carryOn = resultList(request, ListKind::Delivery);
    } else if (name == "GET_RECEIVERSLT") {
      carryOn = resultList(request, ListKind::ReceiveResult);
    } else {
      // An unknown name gets a NAK, and the session goes on if that reply goes out.
      carryOn = reply(xml::nak("20", QStringLiteral("알 수 없는 요청입니다.")));
      log(QStringLiteral("unknown request %1").arg(QString::fromLatin1(name.left(40))));
    }
    if (!carryOn) return;
  }
}

bool Session::keyExchange() {
  // FILESIZE announces the 258-byte key form that follows the client's ACK.
  if (!reply(xml::named("GET_SERVERKEY", "SERVER.KEY", c_.key.wireForm().size()))) return false;
  QByteArray answer;
  if (!readRequest(answer)) return false;
  if (xml::field(answer, "TYPE") != "ACK") {
    log(QStringLiteral("key exchange refused by the client"));
    return false;
  }
  // The key goes out with send, not reply, as a raw body after the announcing document.
  if (!peer_.send(c_.key.wireForm())) return false;
  QByteArray announce;
  if (!readRequest(announce)) return false;
  const std::optional<qint64> size = sizeValue(xml::field(announce, "FILESIZE"));
  // The announced size must equal sealedLength exactly: 160 for a 1024-bit key.
  if (xml::field(announce, "NAME") != "SEND_SESSIONKEY" || !size || *size != c_.key.sealedLength()) {
    reply(xml::nak("21", QStringLiteral("세션키 정보가 올바르지 않습니다.")));
    log(QStringLiteral("dropped: bad session key announcement"));
    return false;
  }
  if (!reply(xml::ack())) return false;
  QByteArray sealed;
  // The sealed key arrives raw, exactly size bytes, with no frame around it.
  const Peer::Read r = peer_.readExact(sealed, *size);
  if (r != Peer::Read::Ok) {
    log(QStringLiteral("dropped: session key %1").arg(QString::fromLatin1(readName(r))));
    return false;
  }
  const std::optional<QByteArray> key = c_.key.unseal(sealed);
  auto cipher = key ? std::make_unique<SessionCipher>(*key) : nullptr;
  if (!cipher || !cipher->ok()) {
    reply(xml::nak("21", QStringLiteral("세션키를 확인할 수 없습니다.")));
    log(QStringLiteral("dropped: session key does not unseal"));
    return false;
  }
  // This ACK goes out before cipher_ is set, so it is still unencrypted; every frame after it is
  // sealed.
  if (!reply(xml::ack())) return false;
  cipher_ = std::move(cipher);
  return true;
}

bool Session::login(const QByteArray& request) {
  const QByteArray id = normalId(xml::field(request, "USERID"));
  // An id that normalId turns into empty is refused before users is asked.
  if (id.isEmpty() || !c_.users.check(id, xml::field(request, "PASSWD"))) {
    log(QStringLiteral("login refused for %1").arg(QString::fromLatin1(xml::field(request, "USERID").left(20))));
    user_.clear();
    // One attempt per connection: guessing costs a key exchange each time.
    reply(xml::nak("10", QStringLiteral("고객ID 또는 비밀번호가 올바르지 않습니다.")));
    return false;
  }
  user_ = id;
  log(QStringLiteral("logged in as %1 (%2)").arg(QString::fromLatin1(id), QString::fromLatin1(xml::field(request, "LOGINID").left(20))));
  return reply(xml::ack());
}

bool Session::sendMessages(const QByteArray& request) {
  const std::optional<qint64> size = sizeValue(xml::field(request, "FILESIZE"));
  // Example: 33 passes (a header and two blocks) and 32 fails; the limit applies to the encrypted
  // size.
  if (!size || *size % 16 != 1) return reply(xml::nak("30", QStringLiteral("송신파일의 크기가 올바르지 않습니다.")));
  if (*size > c_.options.maxFileBytes)
    return reply(xml::nak("30", QStringLiteral("송신파일이 허용된 크기(%1 바이트)보다 큽니다.").arg(c_.options.maxFileBytes)));
  WorkFiles work;
  const QString sealed = c_.mail.workPath(QStringLiteral("upload"));
  const QString plain = sealed + QStringLiteral(".plain");
  // Both the sealed upload and its decrypted copy are removed when this returns.
  work.paths << sealed << plain;
  QFile file(sealed);
  if (!file.open(QIODevice::WriteOnly)) return reply(xml::nak("90", QStringLiteral("서버에서 파일을 보관할 수 없습니다.")));
  // The client sends the file body only after this ACK.
  if (!reply(xml::ack())) return false;
  const Peer::Read r = peer_.readToFile(file, *size);
  file.close();
  // A broken upload ends the session without a reply.
  if (r != Peer::Read::Ok) {
    log(QStringLiteral("upload of %1 bytes broken off: %2").arg(*size).arg(QString::fromLatin1(readName(r))));
    return false;
  }
  if (!cipher_->decryptFile(sealed, plain))
    return reply(xml::nak("31", QStringLiteral("송신파일을 복호화할 수 없습니다.")));
  const DeliveryResult result = c_.delivery.deliver(plain, user_);
  if (!result.ok) {
    log(QStringLiteral("upload of %1 refused: %2").arg(QString::fromLatin1(user_), result.message));
    return reply(xml::nak("32", result.message));
  }
  log(QStringLiteral("upload of %1: %2 documents, %3 deliveries").arg(QString::fromLatin1(user_)).arg(result.documents).arg(result.deliveries));
  // Tests widen the moment in which the documents are delivered and the client does not know.
  if (c_.options.ackDelayMs > 0) QThread::msleep(static_cast<unsigned long>(c_.options.ackDelayMs));
  // This ACK follows the delivery, so documents can be delivered before the client hears about it.
  return reply(xml::ack());
}

bool Session::offerFile(const QByteArray& replyName, const QByteArray& fileName, const QString& plain) {
  // work is declared before file, so file is closed before the sealed copy is removed on return.
  WorkFiles work;
  const QString sealed = plain + QStringLiteral(".sealed");
  work.paths << sealed;
  if (!cipher_->encryptFile(plain, sealed)) {
    reply(xml::nak("90", QStringLiteral("서버에서 파일을 암호화할 수 없습니다.")));
    return false;
  }
  QFile file(sealed);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // FILESIZE is the sealed size, which the client reads as a raw body after its ACK.
  if (!reply(xml::named(replyName, fileName, file.size()))) return false;
  QByteArray answer;
  if (!readRequest(answer)) return false;
  if (xml::field(answer, "TYPE") != "ACK") {
    log(QStringLiteral("%1 refused by the client").arg(QString::fromLatin1(replyName)));
    return false;
  }
  return peer_.sendFile(file, file.size());
}

bool Session::receiveMessages(const QByteArray& request) {
  QString why;
  const std::optional<Conditions> conditions = Conditions::parse(request, &why);
  if (!conditions) return reply(xml::nak("20", why));
  const QList<MailEntry> chosen = waitingDocuments(c_.mail, user_, *conditions, c_.options.maxBatchBytes);
  // When nothing is waiting, the named reply carries NOMESSAGE and size 0, and no file follows.
  if (chosen.isEmpty()) return reply(xml::named("RECEIVE_MSG", "NOMESSAGE", 0));

  WorkFiles work;
  const QString batch = c_.mail.workPath(QStringLiteral("batch"));
  work.paths << batch;
  if (!writeBatch(c_.mail, chosen, batch, &why)) return reply(xml::nak("90", why));
  if (!offerFile("RECEIVE_MSG", "EDIBATCH.RCV", batch)) return false;
  // Marked received only once the client says it has the file.
  QByteArray answer;
  // Without a confirmation nothing is marked, so the documents stay waiting for a later request.
  if (!readRequest(answer)) {
    log(QStringLiteral("download of %1 documents not confirmed").arg(chosen.size()));
    return false;
  }
  if (xml::field(answer, "TYPE") != "ACK") {
    log(QStringLiteral("download of %1 documents not confirmed").arg(chosen.size()));
    // An answer that is not an ACK also leaves them unmarked, but the session goes on.
    return reply(xml::nak("20", QStringLiteral("수신확인이 올바르지 않습니다.")));
  }
  QList<QByteArray> ids;
  for (const MailEntry& e : chosen) ids.append(e.id);
  // All chosen documents share one time stamp from now.
  c_.mail.markReceived(user_, ids, c_.now());
  log(QStringLiteral("%1 received %2 documents").arg(QString::fromLatin1(user_)).arg(chosen.size()));
  return reply(xml::ack());
}

bool Session::resultList(const QByteArray& request, ListKind kind) {
  const QByteArray name = kind == ListKind::Delivery ? "GET_SENDRSLT" : "GET_RECEIVERSLT";
  QString why;
  const std::optional<Conditions> conditions = Conditions::parse(request, &why);
  if (!conditions) return reply(xml::nak("20", why));
  const QByteArray list = kind == ListKind::Delivery ? deliveryRecords(c_.mail, user_, *conditions)
                                                     : receiveRecords(c_.mail, user_, *conditions);
  // An empty list gets NOMESSAGE, as downloads do.
  if (list.isEmpty()) return reply(xml::named(name, "NOMESSAGE", 0));
  WorkFiles work;
  const QString plain = c_.mail.workPath(QStringLiteral("list"));
  work.paths << plain;
  QFile out(plain);
  if (!out.open(QIODevice::WriteOnly) || out.write(list) != list.size() || !out.flush())
    return reply(xml::nak("90", QStringLiteral("서버에서 파일을 만들 수 없습니다.")));
  out.close();
  // Unlike a download, nothing is marked once the list has been sent.
  if (!offerFile(name, kind == ListKind::Delivery ? "RPTEDI.RCV" : "RPTRECV.RCV", plain)) return false;
  log(QStringLiteral("%1 took its %2 list").arg(QString::fromLatin1(user_), QString::fromLatin1(name)));
  return true;
}

}  // namespace van
