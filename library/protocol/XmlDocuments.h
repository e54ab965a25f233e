#pragma once
// The XML documents of the protocol, byte for byte: the prolog with "KSC5601", LF line ends, one
// tab per nesting level, empty elements as an opening and a closing tag, no line break after the
// root's closing tag. Values are KS C 5601 bytes, written as they are.
//
// Replies are read by text search: a field's value is what follows the first occurrence of its
// opening tag up to the first closing tag after it (to the end when there is none), without
// leading and trailing white space; a missing opening tag gives an empty value.

#include <QByteArray>
#include <QString>

namespace protocol::xml {

inline constexpr char kProlog[] = "<?xml version=\"1.0\" encoding=\"KSC5601\"?>\n";

// ACK document: TYPE "ACK", CODE "00", MSG "성공".
QByteArray ack();
// NAK document with `code` ("01", "02") and its message.
QByteArray nak(const QByteArray& code, const QByteArray& message);
// The two NAKs the client sends.
QByteArray nakServerKeySize();  // "01" "서버키의 크기가 0 입니다."
QByteArray nakFileSize();       // "02" "파일의 크기가 0 입니다."

// AUTHREQUEST for LOGIN: program code in LOGINID, user ID and password in CONDITION, TYPE "I".
QByteArray login(const QByteArray& programCode, const QByteArray& userId, const QByteArray& password);
// AUTHREQUEST for LOGOUT: LOGINID the user ID, CONDITION empty.
QByteArray logout(const QByteArray& userId);

struct Request {
  QByteArray name;
  QByteArray loginId;
  QByteArray fileName;
  QByteArray fileSize;
  QByteArray userId, type, status, msgName, time, comp, ipmId;  // CONDITION
};
QByteArray request(const Request& r);

// The value of `tag` in a reply (raw bytes, trimmed).
QByteArray field(const QByteArray& reply, const char* tag);

}  // namespace protocol::xml
