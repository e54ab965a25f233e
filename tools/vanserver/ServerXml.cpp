/*
 * Builds the fixed reply documents as CP949 bytes under a prolog naming KSC5601, and takes field
 * values out of requests by plain text search.
 */
#include "tools/vanserver/ServerXml.h"

#include "common/Cp949.h"

namespace van::xml {
namespace {

const char kProlog[] = "<?xml version=\"1.0\" encoding=\"KSC5601\"?>\n";

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

QByteArray element(const char* tag, const QByteArray& value) {
  return QByteArray("\t<") + tag + '>' + value + "</" + tag + ">\n";
}

// Text that CP949 cannot encode becomes a single "?" instead of failing the reply.
QByteArray ks(const QString& text) { return cp949::encode(text).value_or(QByteArray("?")); }

}  // namespace

// Example: "<NAME> login\n</NAME>" gives "login". A missing opening tag gives empty, a missing
// closing tag takes the rest of the document, and only the first opening tag counts.
QByteArray field(const QByteArray& document, const char* tag) {
  const QByteArray open = QByteArray("<") + tag + '>', close = QByteArray("</") + tag + '>';
  const qsizetype at = document.indexOf(open);
  if (at < 0) return {};
  qsizetype a = at + open.size();
  qsizetype b = document.indexOf(close, a);
  if (b < 0) b = document.size();
  while (a < b && space(document[a])) ++a;
  while (b > a && space(document[b - 1])) --b;
  return document.mid(a, b - a);
}

QByteArray ack() {
  return QByteArray(kProlog) + "<ACK>\n" + element("TYPE", "ACK") + element("CODE", "00") +
         element("MSG", ks(QStringLiteral("성공"))) + "</ACK>";
}

// code is inserted unchanged; message is encoded like every other MSG.
QByteArray nak(const QByteArray& code, const QString& message) {
  return QByteArray(kProlog) + "<ACK>\n" + element("TYPE", "NAK") + element("CODE", code) + element("MSG", ks(message)) +
         "</ACK>";
}

QByteArray named(const QByteArray& name, const QByteArray& fileName, qint64 fileSize) {
  return QByteArray(kProlog) + "<EDIRESPONSE>\n" + element("NAME", name) + element("TYPE", "ACK") +
         element("CODE", "00") + element("MSG", ks(QStringLiteral("성공"))) + element("FILENAME", fileName) +
         element("FILESIZE", QByteArray::number(fileSize)) + "</EDIRESPONSE>";
}

}  // namespace van::xml
