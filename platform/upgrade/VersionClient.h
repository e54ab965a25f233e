#pragma once
// The upgrade check's conversation with the operator's server: one plain frame asking for the
// version document of an application (GET_VERSION), the named reply, an ACK, the document's
// bytes. Frames are "size:" + ten digits + payload, as every request to the EDI server is. Every
// length the server announces is bounded before anything is reserved, every wait has a time-out.

#include <QByteArray>
#include <QString>

namespace upgrade {

// The largest version document (and reply frame) accepted.
inline constexpr qint64 kMaxVersionDocument = 64 * 1024;

struct ServerAddress {
  QString host;
  int port = 0;
  int connectSeconds = 10;
  int replySeconds = 20;
};

enum class FetchStatus {
  Ok,             // `document` holds the document
  NoDocument,     // the server has none for the application
  UnknownUser,    // the server refused the (unnamed) user: a server that still asks for one
  ConnectFailed,  // no connection
  Interrupted,    // the connection broke off or the server fell silent
  Garbled,        // a reply that is not what the conversation expects
  TooLarge,       // a reply or document beyond the bound
  Refused,        // any other refusal; `detail` holds the server's message
};

struct Fetched {
  FetchStatus status = FetchStatus::Garbled;
  QByteArray document;
  QString detail;
};

// `appCode` is a plain code (letters, digits, '_', '-'). The request names no user.
Fetched fetchVersionDocument(const ServerAddress& server, const QString& appCode);

}  // namespace upgrade
