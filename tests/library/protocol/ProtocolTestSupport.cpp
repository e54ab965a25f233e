/*
 * Helpers for protocol tests. ClientSide points settings at the loopback host, with OUT, Recv and
 * Result folders under one temporary folder. ScriptedServer binds a kernel-chosen loopback port
 * and accepts one connection on its own thread, then runs the script over a van::Peer.
 * serveKeyExchange must succeed before serveLogin or encrypt, because it creates the session
 * cipher that later frames pass through. Callers should join before reading values the script
 * captured.
 */
#include "tests/library/protocol/ProtocolTestSupport.h"

#include "tools/vanserver/ServerXml.h"

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

ClientSide::ClientSide(int port, const QString& user, const QString& password) {
  settings.host = QStringLiteral("127.0.0.1");
  settings.port = port;
  settings.hostName = QStringLiteral("타비르EDI");
  settings.timeoutSeconds = 10;
  settings.userId = user;
  settings.password = password;
  for (const char* sub : {"OUT", "Recv", "Result"}) QDir(dir.path()).mkpath(QString::fromLatin1(sub));
  settings.outFolder = dir.path() + QStringLiteral("/OUT");
  settings.receiveFolder = dir.path() + QStringLiteral("/Recv");
  settings.resultFolder = dir.path() + QStringLiteral("/Result");
}

// A file that cannot be opened reads as <missing>, so a comparison fails visibly instead of
// matching empty content.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed open writes nothing and reports nothing.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// The listing includes folders and hidden entries, sorted by name, so a stray file or a created
// subfolder shows up in list comparisons.
QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

QByteArray envelope(char type, qint64 size, const QByteArray& sender, const QByteArray& name,
                    const QList<QByteArray>& receivers) {
  char head[64];
  // Size 42 is written as 0000000042. The sender is padded or cut to ten characters, the name to
  // six, and the receiver count uses three digits.
  std::snprintf(head, sizeof head, "<<NEHEAD>>1%c%010lld          %-10.10s%-6.6s%03d", type, static_cast<long long>(size),
                sender.constData(), name.constData(), static_cast<int>(receivers.size()));
  QByteArray line(head);
  // Each receiver is cut or padded to seven characters and followed by three spaces.
  for (const QByteArray& r : receivers) line += r.leftJustified(7, ' ', true) + "   ";
  return line + "\r\n";
}

// The function-local statics create one key per test process, and it is kept until exit; made
// makes loadOrCreate run once, and its result is ignored.
van::ServerKeyPair& ScriptedServer::keyPair() {
  static QTemporaryDir dir;
  static van::ServerKeyPair key;
  static const bool made = [] {
    QString error;
    return key.loadOrCreate(dir.path() + QStringLiteral("/server.key"), &error);
  }();
  (void)made;
  return key;
}

ScriptedServer::ScriptedServer(Script script) {
  // Creating the key here means it is ready before the port is handed out, not while a client
  // waits on the script.
  keyPair();
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(listen_, 4);
  socklen_t len = sizeof a;
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  // If no client connects within 20 seconds, the thread ends without running the script. Resetting
  // peer_ afterwards closes the connection, so the client sees the end of the script as a close.
  thread_ = std::thread([this, script = std::move(script)] {
    pollfd p{listen_, POLLIN, 0};
    if (::poll(&p, 1, 20000) != 1) return;
    const int fd = ::accept(listen_, nullptr, nullptr);
    if (fd < 0) return;
    peer_ = std::make_unique<van::Peer>(fd, 20);
    script(*this);
    peer_.reset();
  });
}

// join can run twice, explicitly and again from the destructor; the second call finds the thread
// not joinable.
void ScriptedServer::join() {
  // A client that never came must not keep the script waiting for it.
  ::shutdown(listen_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
}

// The thread is joined before listen_ is closed, so it never polls a closed descriptor.
ScriptedServer::~ScriptedServer() {
  join();
  ::close(listen_);
}

QByteArray ScriptedServer::readDocument() {
  QByteArray payload;
  // Frames up to 1 MiB are accepted; a failed read returns empty and records nothing.
  if (peer_->readFrame(payload, 1 << 20) != van::Peer::Read::Ok) return {};
  // After the key exchange, a payload that fails to decrypt becomes empty but is still recorded.
  if (cipher_) payload = cipher_->decryptPacket(payload).value_or(QByteArray());
  requestNames << QString::fromLatin1(van::xml::field(payload, "NAME"));
  documents << payload;
  return payload;
}

void ScriptedServer::sendDocument(const QByteArray& document) {
  peer_->sendFrame(cipher_ ? cipher_->encryptPacket(document) : document);
}

// No frame and no encryption, which lets the raw key, file bodies and malformed prefixes go out as
// scripted.
void ScriptedServer::sendRaw(const QByteArray& bytes) { peer_->send(bytes); }

// The result of readExact is ignored, so out holds whatever was read.
QByteArray ScriptedServer::readRaw(qint64 size) {
  QByteArray out;
  peer_->readExact(out, size);
  return out;
}

// Only valid after serveKeyExchange succeeded, since cipher_ is dereferenced.
QByteArray ScriptedServer::encrypt(const QByteArray& plain) { return cipher_->encryptPacket(plain); }

// The sequence is request, named reply with the key size, client ACK, raw key, announced sealed
// size, ACK, sealed bytes, then the final ACK. Any deviation returns false and leaves frames
// unencrypted.
bool ScriptedServer::serveKeyExchange() {
  if (van::xml::field(readDocument(), "NAME") != "GET_SERVERKEY") return false;
  const QByteArray wire = keyPair().wireForm();
  sendDocument(van::xml::named("GET_SERVERKEY", "", wire.size()));
  if (van::xml::field(readDocument(), "TYPE") != "ACK") return false;
  sendRaw(wire);
  const QByteArray announce = readDocument();
  const qint64 size = van::xml::field(announce, "FILESIZE").toLongLong();
  if (size != keyPair().sealedLength()) return false;
  sendDocument(van::xml::ack());
  const std::optional<QByteArray> key = keyPair().unseal(readRaw(size));
  if (!key) return false;
  sendDocument(van::xml::ack());
  // The cipher is set only after the final ACK, so that ACK still goes out in plain text.
  cipher_ = std::make_unique<van::SessionCipher>(*key);
  return true;
}

// Any credentials are accepted.
bool ScriptedServer::serveLogin() {
  if (van::xml::field(readDocument(), "NAME") != "LOGIN") return false;
  sendDocument(van::xml::ack());
  return true;
}

void ScriptedServer::waitForClose() {
  QByteArray ignored;
  // Drains frames until a read fails because of a close, an error or the Peer's limit.
  while (peer_->readFrame(ignored, 1 << 20) == van::Peer::Read::Ok) {
  }
}
