#pragma once
// The operator's version documents, one per application code: DIR/version/CODE.txt (CP949,
// CR LF, "NAME=value" lines: VERSION, PACKAGE, FILES and one FILE line per file of the
// installation). The upgrade check of a client asks for it with GET_VERSION in a plain frame,
// before any key exchange: the document is public, nothing but this text is ever sent, and the
// answer is the same whoever asks (it must not tell a listener which users exist).
//
//   request  EDIREQUEST  NAME GET_VERSION, CONDITION/TYPE the application code (LOGINID and
//            CONDITION/USERID empty; a value there is ignored)
//   reply    a bad code: NAK code 20; no document: FILENAME NOMESSAGE, FILESIZE 0; else FILENAME
//            CODE.VER with the size, and after the client's ACK the document's bytes. The
//            connection ends after the request.

#include <QByteArray>
#include <QString>
#include <functional>

namespace van {

class Peer;
struct ServerContext;

// The largest version document served (and accepted by the upgrade check).
inline constexpr qint64 kMaxVersionDocument = 64 * 1024;

QString versionDocumentPath(const QString& dataDir, const QByteArray& appCode);

// Writes the document of the client's code "QK" naming `version` when there is none yet.
bool ensureVersionDocument(const QString& dataDir, const QString& version, QString* error);

// Answers one GET_VERSION request.
void serveVersion(Peer& peer, const QByteArray& request, ServerContext& context,
                  const std::function<void(const QString&)>& log);

}  // namespace van
