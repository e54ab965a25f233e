/*
 * Builds the protocol's XML documents with a small chained writer and reads reply fields by plain
 * text search. Each builder starts a Writer, which already holds the prolog, chains open, element
 * and close calls with explicit nesting depths, and takes the bytes. The depth passed by the
 * caller alone decides indentation, so a wrong depth changes the bytes sent. Fixed texts go
 * through ks(), which gives empty bytes when a text cannot be encoded. field() works on any reply
 * bytes and does not depend on the writer.
 */
#include "library/protocol/XmlDocuments.h"

#include "common/Cp949.h"

namespace protocol::xml {
namespace {

// One growing byte buffer; every call returns the writer so a document reads as one chain, and
// take() moves the finished buffer out.
class Writer {
 public:
  Writer() { out_ = kProlog; }
  Writer& element(int depth, const char* tag, const QByteArray& value) {
    indent(depth);
    out_ += '<';
    out_ += tag;
    out_ += '>';
    out_ += value;
    out_ += "</";
    out_ += tag;
    out_ += ">\n";
    return *this;
  }
  Writer& open(int depth, const char* tag) {
    indent(depth);
    out_ += '<';
    out_ += tag;
    out_ += ">\n";
    return *this;
  }
  Writer& close(int depth, const char* tag) {
    indent(depth);
    out_ += "</";
    out_ += tag;
    out_ += '>';
    // Only the root, at depth 0, closes without a line break, so a document ends right after its
    // root's closing tag.
    if (depth > 0) out_ += '\n';
    return *this;
  }
  QByteArray take() { return std::move(out_); }

 private:
  // Depth 2 writes two tabs; depth 0 writes none.
  void indent(int depth) { out_.append(depth, '\t'); }
  QByteArray out_;
};

// The KS C 5601 bytes of one of our own fixed texts.
QByteArray ks(const QString& text) { return cp949::encode(text).value_or(QByteArray()); }

// The six characters tested directly, so the result never depends on the C locale.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

QByteArray nak(const QByteArray& code, const QByteArray& message) {
  return Writer()
      .open(0, "ACK")
      .element(1, "TYPE", "NAK")
      .element(1, "CODE", code)
      .element(1, "MSG", message)
      .close(0, "ACK")
      .take();
}

QByteArray ack() {
  return Writer()
      .open(0, "ACK")
      .element(1, "TYPE", "ACK")
      .element(1, "CODE", "00")
      .element(1, "MSG", ks(QStringLiteral("성공")))
      .close(0, "ACK")
      .take();
}

QByteArray nakServerKeySize() { return nak("01", ks(QStringLiteral("서버키의 크기가 0 입니다."))); }

QByteArray nakFileSize() { return nak("02", ks(QStringLiteral("파일의 크기가 0 입니다."))); }

QByteArray login(const QByteArray& programCode, const QByteArray& userId, const QByteArray& password) {
  return Writer()
      .open(0, "AUTHREQUEST")
      .element(1, "NAME", "LOGIN")
      .element(1, "LOGINID", programCode)
      .open(1, "CONDITION")
      .element(2, "USERID", userId)
      .element(2, "PASSWD", password)
      .element(2, "OLDPASSWD", {})
      .element(2, "NEWPASSWD", {})
      .element(2, "TYPE", "I")
      .element(2, "SNDSAVE", {})
      .element(2, "RCVSAVE", {})
      .close(1, "CONDITION")
      .close(0, "AUTHREQUEST")
      .take();
}

// LOGINID carries the user ID here, while login() puts the program code there.
QByteArray logout(const QByteArray& userId) {
  return Writer()
      .open(0, "AUTHREQUEST")
      .element(1, "NAME", "LOGOUT")
      .element(1, "LOGINID", userId)
      .open(1, "CONDITION")
      .element(2, "USERID", {})
      .element(2, "PASSWD", {})
      .element(2, "OLDPASSWD", {})
      .element(2, "NEWPASSWD", {})
      .element(2, "TYPE", {})
      .element(2, "SNDSAVE", {})
      .element(2, "RCVSAVE", {})
      .close(1, "CONDITION")
      .close(0, "AUTHREQUEST")
      .take();
}

// Every field is written, even when empty, in a fixed order; values go in as raw bytes with no
// escaping.
QByteArray request(const Request& r) {
  return Writer()
      .open(0, "EDIREQUEST")
      .element(1, "NAME", r.name)
      .element(1, "LOGINID", r.loginId)
      .open(1, "OPTION")
      .element(2, "FILENAME", r.fileName)
      .element(2, "FILESIZE", r.fileSize)
      .close(1, "OPTION")
      .open(1, "CONDITION")
      .element(2, "USERID", r.userId)
      .element(2, "TYPE", r.type)
      .element(2, "STATUS", r.status)
      .element(2, "MSGNAME", r.msgName)
      .element(2, "TIME", r.time)
      .element(2, "COMP", r.comp)
      .element(2, "IPMID", r.ipmId)
      .close(1, "CONDITION")
      .close(0, "EDIREQUEST")
      .take();
}

QByteArray field(const QByteArray& reply, const char* tag) {
  const QByteArray open = QByteArray("<") + tag + '>';
  const QByteArray close = QByteArray("</") + tag + '>';
  // For the reply "<CODE> 00\n</CODE>": start 0, from 6, end 10; trimming drops the space and the
  // newline, giving "00".
  const qsizetype start = reply.indexOf(open);
  if (start < 0) return {};
  const qsizetype from = start + open.size();
  // The closing tag is searched only after the opening one, so a stray closing tag earlier in the
  // reply is ignored.
  qsizetype end = reply.indexOf(close, from);
  // With no closing tag, the value runs to the end of the reply instead of counting as missing.
  if (end < 0) end = reply.size();
  qsizetype a = from, b = end;
  while (a < b && isSpace(reply[a])) ++a;
  while (b > a && isSpace(reply[b - 1])) --b;
  return reply.mid(a, b - a);
}

}  // namespace protocol::xml
