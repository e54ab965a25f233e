/*
 * Maps a protocol result code to the text the user sees. The four socket-level failures append the
 * socket error number in parentheses, and the dial-up, weak-key, changed-key and refusal codes
 * show the caller's kept text. Codes with no case of their own fall to a generic text that shows
 * the code itself.
 */
#include "library/protocol/ProtocolErrors.h"

namespace protocol {

// Built once, up front, for the four socket cases below that append it, such as 10060 after a
// time-out.
QString errorText(int c, int socketError, const QString& kept) {
  const QString n = QString::number(socketError);
  switch (c) {
    case code::kSuccess: return QStringLiteral("성공");
    case code::kCancelled: return QStringLiteral("사용자 요청으로 시스템이 종료되었습니다.");
    case code::kDecryptFailed: return QStringLiteral("데이터를 Decrypt중에 에러가 발생하였습니다.");
    case code::kEncryptFailed: return QStringLiteral("데이터를 Encrypt중에 에러가 발생하였습니다.");
    case code::kSessionKeyFailed: return QStringLiteral("SessionKey 생성중에 에러가 발생하였습니다.");
    case code::kServerKeyFailed: return QStringLiteral("ServerKey 수신중에 에러가 발생하였습니다.");
    case code::kNoServerKeySize: return QStringLiteral("ServerKey Size에 값이 없습니다.");
    case code::kRenameFailed: return QStringLiteral("파일명을 변경하는중에 에러가 발생하였습니다.");
    case code::kReceiveFailed: return QStringLiteral("파일 수신중에 에러가 발생하였습니다.");
    case code::kReceivedEmpty: return QStringLiteral("수신된 파일이 비어 있습니다.");
    case code::kCannotCreate: return QStringLiteral("저장할 파일을 생성할 수가 않습니다.(수신)");
    case code::kSendFileEmpty: return QStringLiteral("전송할 파일이 비어 있습니다.");
    case code::kSendFileMissing: return QStringLiteral("전송할 파일이 존재하지 않습니다.");
    // These codes carry their whole message in `kept` (the dial-up error, the weak-key reason, or
    // both fingerprints), so no fixed text is added.
    case code::kDialupError:
    case code::kWeakServerKey:
    case code::kServerKeyChanged: return kept;
    // A refusal whose MSG is empty still tells the user what happened.
    case code::kServerRefused: return kept.trimmed().isEmpty() ? QStringLiteral("서버가 요청을 거절하였습니다.") : kept;
    case code::kDialupEntry: return QStringLiteral("전화접속 네트워크 항목명을 선택하지 않았습니다.");
    case code::kDialupMissing: return QStringLiteral("전화접속 네트워크가 설치되어 있지 않습니다.");
    case code::kUnknownPacket: return QStringLiteral("서버에서 알수없는 패킷이 수신되었습니다.");
    case code::kNoName: return QStringLiteral("XML PACKET 에 NAME tag가 없습니다.");
    case code::kNoPayload: return QStringLiteral("XML PACKET 데이터를 받지 못했습니다.");
    case code::kNoSize: return QStringLiteral("수신된 패킷의 크기 데이터를 받지 못했습니다.");
    case code::kTimeout: return QStringLiteral("패킷수신중에 시간초과 되었습니다.");
    case code::kConnectionLost: return QStringLiteral("서버와 연결이 끊겼습니다.");
    // `n` fills the %1; for example, socketError 10061 ends the text with "(10061)".
    case code::kWriteError: return QStringLiteral("데이터를 전송하는 중에 에러가 발생하였습니다.(%1)").arg(n);
    case code::kReadError: return QStringLiteral("데이터를 수신하는 중에 에러가 발생하였습니다.(%1)").arg(n);
    case code::kConnectFailed: return QStringLiteral("TCP 서버에 연결할 수 없습니다.(%1)").arg(n);
    case code::kNoNetwork: return QStringLiteral("TCP/IP 네트워크 설정이 되어있지 않습니다.(%1)").arg(n);
    // Here the code, not the socket number, fills the parentheses: -2099 gives "(-2099)".
    default: return QStringLiteral("알수없는 에러코드 입니다.(%1)").arg(c);
  }
}

}  // namespace protocol
