/*
 * Serves the operator's version documents to GET_VERSION requests and writes the default document
 * for code "QK". serveVersion runs a fixed exchange on the peer. It checks the code, then answers
 * with a NAK, a NOMESSAGE header, or a CODE.VER header carrying the size. In the last case it
 * waits for the client's ACK frame and sends the raw bytes. The code is checked before it becomes
 * part of a file path, so only letters and digits reach the file system.
 */
#include "tools/vanserver/VersionService.h"

#include "common/Cp949.h"
#include "tools/vanserver/Peer.h"
#include "tools/vanserver/Server.h"
#include "tools/vanserver/ServerXml.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace van {
namespace {

// An application code: 1 to 10 of A-Z and 0-9 (it names a file).
QByteArray appCode(const QByteArray& text) {
  // For example, " qk " becomes "QK"; a slash or a dot returns empty, so a code cannot reach
  // outside the version directory.
  const QByteArray code = text.trimmed().toUpper();
  if (code.isEmpty() || code.size() > 10) return {};
  for (char c : code)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return {};
  return code;
}

}  // namespace

QString versionDocumentPath(const QString& dataDir, const QByteArray& code) {
  return dataDir + QStringLiteral("/version/") + QString::fromLatin1(code) + QStringLiteral(".txt");
}

bool ensureVersionDocument(const QString& dataDir, const QString& version, QString* error) {
  const QString path = versionDocumentPath(dataDir, "QK");
  if (QFile::exists(path)) return true;
  // The result of mkpath is not checked here; if the directory cannot be made, the open below
  // fails and reports the error.
  QDir().mkpath(dataDir + QStringLiteral("/version"));
  const QString package = QStringLiteral("fbtarn_%1_amd64.deb").arg(version);
  const QString text = QStringLiteral(
                           "# 가온 보담 펌뱅킹의 현재 버전: 고객 PC 의 업그레이드 확인이 읽습니다.\r\n"
                           "VERSION=%1\r\nPACKAGE=%2\r\nFILES=1\r\nFILE=%2\r\n")
                           .arg(version, package);
  QSaveFile f(path);
  if (f.open(QIODevice::WriteOnly)) {
    // The document is stored as CP949. If encoding fails, an empty document is written, and
    // serveVersion later answers it with NAK 90.
    f.write(cp949::encode(text).value_or(QByteArray()));
    if (f.commit()) return true;
  }
  *error = QStringLiteral("%1: cannot write the version document").arg(path);
  return false;
}

void serveVersion(Peer& peer, const QByteArray& request, ServerContext& context,
                  const std::function<void(const QString&)>& log) {
  // The document is public and the question comes before any key exchange: whoever asks gets
  // the same answer, so it tells nothing about which users exist (a user ID sent by an older
  // client is neither checked nor kept).
  const QByteArray code = appCode(xml::field(request, "TYPE"));
  if (code.isEmpty()) {
    peer.sendFrame(xml::nak("20", QStringLiteral("프로그램 코드가 올바르지 않습니다.")));
    log(QStringLiteral("version request with a bad code"));
    return;
  }
  QFile file(versionDocumentPath(context.options.dataDir, code));
  if (!file.open(QIODevice::ReadOnly)) {
    peer.sendFrame(xml::named("GET_VERSION", "NOMESSAGE", 0));
    log(QStringLiteral("version of %1 asked for: none").arg(QString::fromLatin1(code)));
    return;
  }
  // Reading one byte past the limit tells an oversized file apart from one of exactly
  // kMaxVersionDocument bytes.
  const QByteArray document = file.read(kMaxVersionDocument + 1);
  if (document.isEmpty() || document.size() > kMaxVersionDocument) {
    peer.sendFrame(xml::nak("90", QStringLiteral("버전 정보를 보낼 수 없습니다.")));
    log(QStringLiteral("version document of %1 is empty or too large").arg(QString::fromLatin1(code)));
    return;
  }
  // If the header cannot be sent, the exchange ends without a log line.
  if (!peer.sendFrame(xml::named("GET_VERSION", code + ".VER", document.size()))) return;
  QByteArray answer;
  // A failed read, a frame over 4096 bytes or any TYPE other than ACK ends the exchange before any
  // document byte is sent.
  if (peer.readFrame(answer, 4096) != Peer::Read::Ok || xml::field(answer, "TYPE") != "ACK") {
    log(QStringLiteral("version document of %1 refused by the client").arg(QString::fromLatin1(code)));
    return;
  }
  // The body goes out raw rather than framed, in exactly the number of bytes the header announced.
  if (peer.send(document))
    log(QStringLiteral("version document of %1 taken").arg(QString::fromLatin1(code)));
}

}  // namespace van
