/*
 * Turns the console's mode into its caption, and a library call's numeric result into the text of
 * the message line. The send-and-receive case chooses which part's result to report.
 */
#include "client/console/ConsoleTexts.h"

namespace console {

QString modeCaption(Mode mode) {
  switch (mode) {
    case Mode::Send: return QStringLiteral("송신");
    case Mode::SendReceive: return QStringLiteral("송수신");
    case Mode::Receive: return QStringLiteral("수신");
    case Mode::ReReceive: return QStringLiteral("재수신");
  }
  return {};
}

// Codes of 1 and above give a success text chosen by the call. Zero and the negative codes share
// one table, where 0 and -10 read differently depending on the call. For example, Send with 0
// gives "송신할 파일이 없습니다", Receive with -10 gives "수신 자료 처리중 오류 발생", and Send with -10 gives the
// unregistered user ID text.
QString resultText(LibraryCall call, int code) {
  if (call == LibraryCall::None) return QStringLiteral("오류없음");
  if (code >= 1) {
    switch (call) {
      case LibraryCall::Send: return QStringLiteral("송신 완료");
      case LibraryCall::Receive:
      case LibraryCall::ReReceive:
      case LibraryCall::SendReceive: return QStringLiteral("수신 완료");
      case LibraryCall::ResultReceiveNoDlg: return QStringLiteral("송수신 결과 파일 수신 완료");
      case LibraryCall::EnvSetup: return QStringLiteral("정상 처리 되었습니다.");
      case LibraryCall::None: break;
    }
  }
  switch (code) {
    case 0:
      if (call == LibraryCall::Send) return QStringLiteral("송신할 파일이 없습니다");
      if (call == LibraryCall::EnvSetup) return QStringLiteral("취소되었습니다.");
      return QStringLiteral("수신할 파일이 없습니다");
    case -1:
    case -999: return QStringLiteral("처리가 중단되었습니다");
    case -10:
      if (call == LibraryCall::Receive) return QStringLiteral("수신 자료 처리중 오류 발생");
      return QStringLiteral("사용자 ID가 등록되어 있지 않습니다");
    case -20: return QStringLiteral("디렉토리 설정이 되어 있지 않습니다");
    case -30: return QStringLiteral("헤더 생성 오류 발생");
    case -40: return QStringLiteral("헤더 검사 오류 발생");
    case -50: return QStringLiteral("송신 파일 Merge 오류 발생");
    case -60: return QStringLiteral("송신 파일 압축 오류 발생");
    case -777: return QStringLiteral("프로그램 오류 발생 (Registry 관련)");
    case -888: return QStringLiteral("비밀번호 기능 이용시 비밀번호 입력 실패");
    default: return QStringLiteral("?????");
  }
}

// Example: send result 0 and receive result 2. The receive part passed (0 or more) but the send
// part did not (not above 0), so the text is resultText(Send, 0).
QString sendReceiveResultText(int sendResult, int receiveResult) {
  if (!receivePartSucceeded(receiveResult)) return resultText(LibraryCall::Receive, receiveResult);
  if (!sendSucceeded(sendResult)) return resultText(LibraryCall::Send, sendResult);
  return resultText(LibraryCall::Receive, receiveResult);
}

}  // namespace console
