/*
 * Runs one client conversation per public call. It connects, fetches the server's RSA key, checks
 * it against the weak-key rules and the pins, seals a fresh session key to it, and logs in. Then
 * it either uploads an encrypted file or requests a file and downloads, decrypts and renames it.
 * Once the exchange succeeds, every document goes through `seed_` via encryptPacket and
 * decryptPacket; before that, documents travel plain. Each failure passes through fail(), which
 * records error_ and closes, dropping seed_; errorText() later combines error_, the socket error
 * and serverMessage_.
 */
#include "library/protocol/TcpProtocol.h"

#include "common/Cp949.h"
#include "library/crypto/BlockFormat.h"
#include "library/crypto/FileCipher.h"
#include "library/protocol/BareName.h"
#include "library/protocol/ProtocolErrors.h"
#include "library/protocol/ServerKeyCheck.h"
#include "library/protocol/XmlDocuments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace protocol {
namespace {

// A size field: decimal digits only; nothing for any other text.
std::optional<qint64> parseSize(const QByteArray& text) {
  // At most 18 digits keeps toLongLong inside qint64. "0000001234" gives 1234; empty, signed or
  // longer text gives nothing, which the callers turn into 0 with value_or.
  if (text.isEmpty() || text.size() > 18) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return text.toLongLong();
}

// A name that cannot be encoded becomes an empty QByteArray instead of failing the call.
QByteArray ks(const QString& text) { return cp949::encode(text).value_or(QByteArray()); }

}  // namespace

// The connection shares the hooks, so its waits tick at kTickMilliseconds and keep the window
// alive.
TcpProtocol::TcpProtocol(ProtocolSettings settings, ProtocolHooks& hooks)
    : settings_(std::move(settings)), hooks_(hooks), connection_(hooks, kTickMilliseconds) {}

TcpProtocol::~TcpProtocol() { close(); }

void TcpProtocol::close() {
  connection_.close();
  // Dropping the session seed makes the next conversation start plain until its own key exchange.
  seed_.reset();
}

QString TcpProtocol::errorText() const { return protocol::errorText(error_, socketError(), serverMessage_); }

// The single error exit: stores the code for errorText(), closes, and hands the code back for the
// caller to return.
int TcpProtocol::fail(int code) {
  error_ = code;
  close();
  return code;
}

bool TcpProtocol::cancelled() { return hooks_.cancelRequested(); }

void TcpProtocol::step(int percentValue, const QString& text) {
  hooks_.percent(percentValue);
  hooks_.status(text);
}

// An appTypeCode of "ABC" turns "SEND_MSG" into "SEND_MSG_ABC"; an empty one leaves the names
// bare.
QByteArray TcpProtocol::suffix() const { return appTypeCode_.isEmpty() ? QByteArray() : "_" + appTypeCode_; }

// The settings go out as KS C 5601 text; a character that code page cannot hold is refused
// before anything is sent.
bool TcpProtocol::prepareTexts() {
  // Cleared first so a previous conversation's code or server text cannot surface in this one's
  // errorText().
  error_ = 0;
  serverMessage_.clear();
  for (auto [text, bytes] : {std::pair{&settings_.userId, &userId_}, std::pair{&settings_.password, &password_},
                             std::pair{&settings_.appTypeCode, &appTypeCode_}}) {
    const std::optional<QByteArray> encoded = cp949::encode(*text);
    if (!encoded) {
      // The text naming the unencodable characters becomes serverMessage_, which the callers
      // report under kServerRefused.
      serverMessage_ = cp949::unencodableMessage(*text);
      return false;
    }
    *bytes = *encoded;
  }
  return true;
}

int TcpProtocol::sendDocument(const QByteArray& document) {
  // Before keyExchange sets seed_, the document goes as a plain frame; afterwards it is encrypted
  // whole and then framed.
  if (!seed_) return connection_.sendFrame(document, settings_.timeoutSeconds);
  const std::optional<QByteArray> sealed = crypto::encryptPacket(*seed_, document);
  if (!sealed) return code::kEncryptFailed;
  return connection_.sendFrame(*sealed, settings_.timeoutSeconds);
}

int TcpProtocol::receiveReply(QByteArray& reply) {
  QByteArray payload;
  const int r = connection_.receiveFrame(payload, settings_.timeoutSeconds);
  if (r != 0) return r;
  if (!seed_) {
    reply = payload;
    return 0;
  }
  // Connection errors pass through unchanged; only a payload that fails to decrypt becomes
  // kDecryptFailed.
  std::optional<QByteArray> plain = crypto::decryptPacket(*seed_, payload);
  if (!plain) return code::kDecryptFailed;
  reply = *plain;
  return 0;
}

int TcpProtocol::checkAck(const QByteArray& reply) {
  // Any other reply, NAK included, is a refusal carrying the server's MSG, decoded lossily.
  if (xml::field(reply, "TYPE") == "ACK") return 0;
  serverMessage_ = cp949::decodeLossy(xml::field(reply, "MSG"));
  return code::kServerRefused;
}

int TcpProtocol::checkNamed(const QByteArray& reply, const QByteArray& name, QByteArray* fileName,
                            QByteArray* fileSize) {
  // Success needs the expected NAME. FILENAME and FILESIZE are copied only into the out-pointers
  // that are given.
  if (xml::field(reply, "NAME") == name) {
    if (fileName) *fileName = xml::field(reply, "FILENAME");
    if (fileSize) *fileSize = xml::field(reply, "FILESIZE");
    return 0;
  }
  const QByteArray type = xml::field(reply, "TYPE");
  // An ACK or NAK in place of the named reply is a refusal with the server's message; anything
  // else is kNoName.
  if (type == "ACK" || type == "NAK") {
    serverMessage_ = cp949::decodeLossy(xml::field(reply, "MSG"));
    return code::kServerRefused;
  }
  return code::kNoName;
}

int TcpProtocol::keyExchange() {
  // Reset so the key request itself and the replies up to the session key travel plain.
  seed_.reset();
  xml::Request get;
  get.name = "GET_SERVERKEY";
  get.loginId = userId_;
  int r = sendDocument(xml::request(get));
  QByteArray reply, sizeText;
  if (r == 0) r = receiveReply(reply);
  if (r == 0) r = checkNamed(reply, "GET_SERVERKEY", nullptr, &sizeText);
  if (r != 0) return r;
  // A missing or non-numeric FILESIZE becomes 0. The NAK is sent with its result ignored, since
  // the conversation fails with kNoServerKeySize either way.
  const qint64 size = parseSize(sizeText).value_or(0);
  if (size <= 0) {
    sendDocument(xml::nakServerKeySize());
    return code::kNoServerKeySize;
  }
  // Checked before receiveRaw reserves anything for the key.
  if (size > kMaxServerKeyBytes) return code::kServerKeyFailed;
  r = sendDocument(xml::ack());
  QByteArray wire;
  // The key arrives as raw bytes after our ACK, not as a frame.
  if (r == 0) r = connection_.receiveRaw(wire, size, settings_.timeoutSeconds);
  if (r != 0) return r;
  const std::optional<crypto::ServerKey> key = crypto::ServerKey::parse(wire);
  if (!key) return code::kServerKeyFailed;
  // The trust check comes before anything is sealed to this key.
  if ((r = trustKey(*key)) != 0) return r;
  const std::optional<QByteArray> session = keys_.next();
  // A missing session key and a failed seal both end as kSessionKeyFailed.
  const std::optional<QByteArray> sealed = session ? crypto::sealSessionKey(*key, *session) : std::nullopt;
  if (!sealed) return code::kSessionKeyFailed;

  xml::Request announce;
  announce.name = "SEND_SESSIONKEY";
  announce.loginId = userId_;
  announce.fileName = userId_ + ".KEY";
  announce.fileSize = QByteArray::number(sealed->size());
  // The order is: announce with the sealed size, ACK, the sealed bytes sent raw, ACK. seed_ is
  // still empty, so all of this travels plain.
  r = sendDocument(xml::request(announce));
  if (r == 0) r = receiveReply(reply);
  if (r == 0) r = checkAck(reply);
  if (r == 0) r = connection_.send(*sealed, settings_.timeoutSeconds);
  if (r == 0) r = receiveReply(reply);
  if (r == 0) r = checkAck(reply);
  if (r != 0) return r;
  // Set only after the server acknowledged the key. A seed that is not ok() is dropped so no later
  // document is sent with it.
  seed_.emplace(*session);
  if (!seed_->ok()) {
    seed_.reset();
    return code::kSessionKeyFailed;
  }
  return 0;
}

// Nothing is sealed to a key that is weak or that differs from the one remembered for this
// server: the session key, and with it the password, would be readable by whoever holds it.
int TcpProtocol::trustKey(const crypto::ServerKey& key) {
  // keyTrust_ stays Unchecked on a refusal or when no pins are kept.
  keyTrust_ = KeyTrust::Unchecked;
  if (const QString weak = weakKeyText(key); !weak.isEmpty()) {
    serverMessage_ = weak;
    return code::kWeakServerKey;
  }
  if (!settings_.pins) return 0;
  const QString& host = settings_.host;
  const int port = settings_.port;
  const QString offered = fingerprint(key);
  const QString pinned = settings_.pins->pinned(host, port);
  // On first use the key is pinned, and the record line is written only when storing worked;
  // FirstUse is set either way.
  if (pinned.isEmpty()) {
    if (settings_.pins->pin(host, port, offered))
      hooks_.record(QStringLiteral("서버(%1:%2)의 암호화 키를 처음 확인하여 저장했습니다: %3").arg(host).arg(port).arg(offered));
    keyTrust_ = KeyTrust::FirstUse;
    return 0;
  }
  if (pinned == offered) {
    keyTrust_ = KeyTrust::Pinned;
    return 0;
  }
  // The fingerprint is stored so the user accepts exactly this key; the message names both keys.
  settings_.pins->offered(host, port, offered);
  serverMessage_ = changedKeyText(host, port, pinned, offered);
  return code::kServerKeyChanged;
}

int TcpProtocol::login() {
  // An empty appTypeCode gives "VER2114"; "ABC" gives "ABC2114".
  const QByteArray program = (appTypeCode_.isEmpty() ? QByteArray("VER") : appTypeCode_) + "2114";
  int r = sendDocument(xml::login(program, userId_, password_));
  QByteArray reply;
  if (r == 0) r = receiveReply(reply);
  if (r != 0) return r;
  // CODE is kept before the ACK check, so it is available even after a refusal.
  loginCode_ = cp949::decodeLossy(xml::field(reply, "CODE"));
  return checkAck(reply);
}

// Logging out always counts as done: the reply is read and its content ignored.
void TcpProtocol::logout() {
  if (sendDocument(xml::logout(userId_)) != 0) return;
  QByteArray reply;
  receiveReply(reply);
}

int TcpProtocol::testLogin() {
  // Succeeds without fail(), so error_ stays 0 as prepareTexts() left it.
  if (!prepareTexts()) return fail(code::kServerRefused);
  int r = connection_.open(settings_.host, settings_.port, settings_.connectSeconds);
  if (r == 0) r = keyExchange();
  if (r == 0) r = login();
  if (r != 0) return fail(r);
  logout();
  close();
  return 0;
}

int TcpProtocol::sendFile(const QString& fileName) {
  if (!prepareTexts()) return fail(code::kServerRefused);
  const QString path = QDir(settings_.outFolder).filePath(fileName);
  int r = connection_.open(settings_.host, settings_.port, settings_.connectSeconds);
  if (r != 0) return fail(r);
  step(0, QStringLiteral("암호화키를 확인하고 있습니다."));
  if ((r = keyExchange()) != 0) return fail(r);
  step(25, QStringLiteral("고객ID와 비밀번호를 확인하고 있습니다."));
  if ((r = login()) != 0) return fail(r);

  // The file is checked only after login, so a missing or empty file is reported with the server
  // already logged in.
  const QFileInfo info(path);
  if (!info.isFile()) return fail(code::kSendFileMissing);
  if (info.size() == 0) return fail(code::kSendFileEmpty);
  // Needs seed_, which a successful keyExchange guarantees. The callback keeps the window
  // responsive during a long encryption.
  const crypto::FileCipherResult encrypted = crypto::encryptFile(*seed_, path, [this] { connection_.pumpIfDue(); });
  if (!encrypted.ok) {
    hooks_.notice(encrypted.message);
    return fail(code::kEncryptFailed);
  }
  xml::Request send;
  send.name = "SEND_MSG" + suffix();
  send.loginId = userId_;
  send.fileName = ks(fileName);
  // A fresh QFileInfo reads the size after encryptFile has run, which is the file upload() then
  // sends.
  send.fileSize = QByteArray::number(QFileInfo(path).size());
  uploadStarted_ = true;  // set before the first byte: a request cut off half-way counts too
  r = sendDocument(xml::request(send));
  QByteArray reply;
  if (r == 0) r = receiveReply(reply);
  if (r == 0) r = checkAck(reply);
  if (r != 0) return fail(r);
  step(40, QStringLiteral("EDI파일 송신시작..."));
  if ((r = upload(path)) != 0) return fail(r);
  // The server's ACK after the last byte confirms the upload.
  if ((r = receiveReply(reply)) != 0 || (r = checkAck(reply)) != 0) return fail(r);
  step(95, QStringLiteral("%1 호스트와 접속 단절중입니다.").arg(settings_.hostName));
  logout();
  hooks_.percent(100);
  close();
  return 0;
}

int TcpProtocol::upload(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return code::kSendFileMissing;
  const qint64 total = file.size();
  hooks_.transferStarted(true, total);
  // The file goes in 64 KiB pieces, with a cancel check before each one.
  QByteArray piece(64 * 1024, '\0');
  qint64 done = 0;
  int shown = -1;
  int r = 0;
  for (;;) {
    if (hooks_.cancelRequested()) {
      r = code::kCancelled;
      break;
    }
    // A read error is reported as kSendFileMissing.
    const qint64 n = file.read(piece.data(), piece.size());
    if (n < 0) {
      r = code::kSendFileMissing;
      break;
    }
    if (n == 0) break;
    if ((r = connection_.send(piece.constData(), n, settings_.timeoutSeconds)) != 0) break;
    done += n;
    hooks_.transferProgress(done);
    connection_.pumpIfDue();
    // Progress spans 40 to 90. With total 1,000,000 and done 500,000 it gives 40 + 25 = 65;
    // max(total, 1) keeps an empty file from dividing by zero.
    const int p = 40 + static_cast<int>(50 * done / std::max<qint64>(total, 1));
    if (p != shown) hooks_.percent(shown = p);
  }
  // Called on every way out of the loop, including a cancel or a failed send.
  hooks_.transferFinished();
  if (r == 0 && done == 0) r = code::kSendFileEmpty;
  return r;
}

int TcpProtocol::receiveMessages(const ReceiveConditions& conditions) { return receive(ListKind::Messages, conditions); }
int TcpProtocol::receiveDeliveryList(const ReceiveConditions& conditions) { return receive(ListKind::Delivery, conditions); }
int TcpProtocol::receiveReceiveResultList(const ReceiveConditions& conditions) {
  return receive(ListKind::ReceiveResult, conditions);
}

// Cancel is checked between stages: before connecting, after the key exchange, after login, and
// before the download.
int TcpProtocol::receive(ListKind kind, const ReceiveConditions& c) {
  if (!prepareTexts()) return fail(code::kServerRefused);
  if (cancelled()) return fail(code::kCancelled);
  int r = connection_.open(settings_.host, settings_.port, settings_.connectSeconds);
  if (r != 0) return fail(r);
  step(0, QStringLiteral("암호화키를 확인하고 있습니다."));
  if ((r = keyExchange()) != 0) return fail(r);
  if (cancelled()) return fail(code::kCancelled);
  step(25, QStringLiteral("고객ID와 비밀번호를 확인하고 있습니다."));
  if ((r = login()) != 0) return fail(r);
  if (cancelled()) return fail(code::kCancelled);

  xml::Request request;
  request.loginId = userId_;
  QByteArray replyName;
  QString folder, target;
  // Each kind picks the request name, the expected reply name, the destination folder and the
  // final file name.
  switch (kind) {
    case ListKind::Messages:
      request.name = "RECEIVE_MSG" + suffix();
      replyName = "RECEIVE_MSG";
      folder = settings_.receiveFolder;
      target = QStringLiteral("EDIBATCH");
      step(30, QStringLiteral("파일수신을 요청중입니다."));
      break;
    case ListKind::Delivery:
      request.name = replyName = "GET_SENDRSLT";
      folder = settings_.resultFolder;
      target = QStringLiteral("RPTEDI");
      step(30, QStringLiteral("배달결과 파일을 요청중입니다."));
      break;
    case ListKind::ReceiveResult:
      request.name = replyName = "GET_RECEIVERSLT";
      folder = settings_.resultFolder;
      target = QStringLiteral("RPTRECV");
      step(30, QStringLiteral("수신결과 파일을 요청중입니다."));
      break;
  }
  for (auto [text, bytes] : {std::pair{&c.userId, &request.userId}, std::pair{&c.type, &request.type},
                             std::pair{&c.status, &request.status}, std::pair{&c.msgName, &request.msgName},
                             std::pair{&c.time, &request.time}, std::pair{&c.comp, &request.comp},
                             std::pair{&c.ipmId, &request.ipmId}}) {
    const std::optional<QByteArray> encoded = cp949::encode(*text);
    if (!encoded) {
      serverMessage_ = cp949::unencodableMessage(*text);
      return fail(code::kServerRefused);
    }
    *bytes = *encoded;
  }
  // COMP and IPMID go only with message requests.
  if (kind != ListKind::Messages) request.comp = request.ipmId = QByteArray();

  QByteArray reply, fileName, sizeText;
  r = sendDocument(xml::request(request));
  if (r == 0) r = receiveReply(reply);
  if (r == 0) r = checkNamed(reply, replyName, &fileName, &sizeText);
  if (r != 0) return fail(r);

  int result = 0;
  // When nothing is waiting, the conversation still logs out and ends normally, returning
  // kNothingWaiting with error_ 0.
  if (fileName == "NOMESSAGE" && sizeText == "0") {
    result = code::kNothingWaiting;
  } else {
    if (cancelled()) return fail(code::kCancelled);
    step(40, kind == ListKind::Messages ? QStringLiteral("EDI파일 수신시작...") : QStringLiteral("결과파일 수신시작..."));
    const qint64 size = parseSize(sizeText).value_or(0);
    if (size <= 0) {
      // Nothing to store: the NAK tells the server, and the caller hears of a failure.
      sendDocument(xml::nakFileSize());
      return fail(code::kReceivedEmpty);
    }
    // Bounded before any file is created.
    if (size > kMaxDownloadBytes) return fail(code::kReceiveFailed);
    if ((r = sendDocument(xml::ack())) != 0) return fail(r);
    if ((r = download(folder, fileName, size, target)) != 0) return fail(r);
    // Only messages get a final ACK after the download, confirming receipt to the server.
    if (kind == ListKind::Messages) {
      step(92, QStringLiteral("수신결과를 호스트에 전달중입니다."));
      r = sendDocument(xml::ack());
      if (r == 0) r = receiveReply(reply);
      if (r == 0) r = checkAck(reply);
      if (r != 0) return fail(r);
    }
  }
  // From here the request is complete: a cancel no longer undoes it.
  step(95, QStringLiteral("%1 호스트와 접속 단절중입니다.").arg(settings_.hostName));
  logout();
  hooks_.percent(100);
  close();
  error_ = 0;
  return result;
}

int TcpProtocol::download(const QString& folder, const QByteArray& announced, qint64 size, const QString& target) {
  const QDir dir(folder);
  // The announced name, bare; never the final name and never over a file already there.
  const QString bare = bareFileName(cp949::decodeLossy(announced), target + QStringLiteral(".RCV"));
  QString path;
  int fd = -1;
  // If "A.TXT" exists, "A.TXT~1", "A.TXT~2" and so on up to "~99" are tried. A name equal to the
  // target is skipped, and any error other than EEXIST stops the search.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    const QString name = attempt == 0 ? bare : bare + QStringLiteral("~%1").arg(attempt);
    if (name.compare(target, Qt::CaseInsensitive) == 0) continue;
    path = dir.filePath(name);
    // O_EXCL never opens a file that already exists.
    fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return code::kCannotCreate;
  const QByteArray pathBytes = QFile::encodeName(path);

  hooks_.transferStarted(false, size);
  int shown = -1;
  qint64 written = 0, received = 0;
  const Connection::StreamEnd end = connection_.receiveStream(
      size, settings_.timeoutSeconds,
      [&](const char* data, qint64 n) {
        // Partial writes and EINTR are retried. A failed or zero write returns false, which ends
        // the stream as SinkFailed.
        while (n > 0) {
          const ssize_t w = ::write(fd, data, static_cast<size_t>(n));
          if (w < 0 && errno == EINTR) continue;
          if (w <= 0) return false;
          data += w;
          n -= w;
          written += w;
        }
        hooks_.transferProgress(written);
        // size is above 0 here, because receive() refused 0 before calling.
        const int p = 40 + static_cast<int>(50 * written / size);
        if (p != shown) hooks_.percent(shown = p);
        return true;
      },
      received);
  hooks_.transferFinished();
  // The close result matters only when the stream completed.
  const bool closed = ::close(fd) == 0;
  int r = 0;
  switch (end) {
    case Connection::StreamEnd::Complete: r = closed ? 0 : code::kReceiveFailed; break;
    case Connection::StreamEnd::Cancelled: r = code::kCancelled; break;
    case Connection::StreamEnd::ReadError: r = code::kReadError; break;
    case Connection::StreamEnd::SinkFailed: r = code::kReceiveFailed; break;
    case Connection::StreamEnd::Closed:
    // Nothing received gives kReceivedEmpty; a partial file gives kReceiveFailed.
    case Connection::StreamEnd::TimedOut: r = received == 0 ? code::kReceivedEmpty : code::kReceiveFailed; break;
  }
  if (r != 0) {
    ::unlink(pathBytes.constData());
    return r;
  }
  // The file is decrypted where it lies, then renamed onto the target; POSIX rename replaces a
  // target that already exists.
  const crypto::FileCipherResult decrypted = crypto::decryptFile(*seed_, path, [this] { connection_.pumpIfDue(); });
  if (!decrypted.ok) {
    hooks_.notice(decrypted.message);
    ::unlink(pathBytes.constData());
    return code::kDecryptFailed;
  }
  if (::rename(pathBytes.constData(), QFile::encodeName(dir.filePath(target)).constData()) != 0) {
    ::unlink(pathBytes.constData());
    return code::kRenameFailed;
  }
  return 0;
}

}  // namespace protocol
