/*
 * Builds the texts behind the server-key trust checks: a grouped SHA-256 fingerprint of the key's
 * wire form, the reason a key is refused as weak, and the message shown when the key differs from
 * the pinned one.
 */
#include "library/protocol/ServerKeyCheck.h"

#include <QCryptographicHash>
#include <QStringList>

namespace protocol {

QString fingerprint(const crypto::ServerKey& key) {
  const QByteArray hex = QCryptographicHash::hash(key.toWire(), QCryptographicHash::Sha256).toHex().toUpper();
  QStringList groups;
  // The 32-byte hash becomes 64 hex digits, which are cut into 16 groups of 4 and joined by
  // spaces.
  for (qsizetype i = 0; i < hex.size(); i += 4) groups << QString::fromLatin1(hex.mid(i, 4));
  return groups.join(u' ');
}

QString weakKeyText(const crypto::ServerKey& key) {
  const QByteArray& e = key.exponent;
  // Parity is read from the last byte, the low-order one in the big-endian reading used for
  // display below.
  const bool smallExponent = e.size() == 1 && static_cast<unsigned char>(e[0]) < 3;
  const bool evenExponent = !e.isEmpty() && (static_cast<unsigned char>(e.back()) & 1) == 0;
  // A key passes only with an odd exponent of at least 3 and a modulus of at least 1,024 bits.
  if (!smallExponent && !evenExponent && key.bits >= 1024) return QString();
  // Up to four bytes are shown in decimal (bytes 01 00 01 give 65537); longer exponents are shown
  // as 0x followed by hex.
  const QString exponent = e.size() <= 4 ? QString::number(e.toHex().toULongLong(nullptr, 16))
                                         : QStringLiteral("0x") + QString::fromLatin1(e.toHex());
  return QStringLiteral("서버의 암호화 키가 안전하지 않아 접속을 중단합니다.(공개지수 %1, 키 길이 %2비트)\n"
                        "서버 관리자에게 문의하십시오.")
      .arg(exponent)
      .arg(key.bits);
}

QString changedKeyText(const QString& host, int port, const QString& pinned, const QString& offered) {
  const QString server = host + u':' + QString::number(port);
  // The multi-argument arg() fills %1 to %4 in one pass, so a % inside a fingerprint is never
  // substituted again.
  return QStringLiteral(
             "서버(%1)의 암호화 키가 저장된 키와 다릅니다. 중간에서 가로채는 접속일 수 있어 접속을 중단합니다.\n"
             "저장된 키: %2\n"
             "받은 키:   %3\n"
             "서버 관리자에게 새 키의 지문을 확인한 뒤, 환경설정의 인터넷접속 환경설정에서 [확인]을 누르거나 "
             "'fbtarn-cli server-key accept %4'로 새 키를 받아들이십시오.")
      .arg(server, pinned, offered, server);
}

}  // namespace protocol
