/*
 * Turns stored status values and bank result codes into the words the screens show. statusName
 * indexes one of two eight-entry name tables by status; the text overload parses the value first,
 * and both fall back to unregisteredName outside 0..7. resultText trims the code, parses it as a
 * whole number and looks it up in kResultTexts, keeping the code as written inside the brackets.
 */
#include "ConsentStatus.h"

#include <array>
#include <utility>

namespace consent {
namespace {

constexpr std::array<const char*, kStatusCount> kRegisterNames = {
    "등록대기", "등록중", "등록완료", "등록오류", "해지대기", "해지중", "해지완료", "해지오류"};
// Same order as kRegisterNames; only entries 1 and 5 differ.
constexpr std::array<const char*, kStatusCount> kBatchNames = {
    "등록대기", "등록진행중", "등록완료", "등록오류", "해지대기", "해지진행중", "해지완료", "해지오류"};

// The bank's result codes for consent requests and transfers; 10-33 name the header or record
// field the bank found wrong.
constexpr std::pair<int, const char*> kResultTexts[] = {
    {10, "해더식별코드"},
    {11, "해더기관코드"},
    {12, "해더의뢰일자"},
    {15, "해더은행코드"},
    {16, "해더화일구분/처리결과통보구분"},
    {20, "데이타레코드식별코드"},
    {23, "데이타처리순번"},
    {25, "데이타은행코드"},
    {26, "REC신청구분/주민번호체크여부"},
    {33, "END전송레코드수/신규등록의뢰건수/해지등록의뢰건수"},
    {101, "수취인계좌 없음"},
    {102, "수취인계좌 부적"},
    {103, "수취인계좌번호내의 점번호 틀림"},
    {104, "수취인계좌 잔액증명서 발급"},
    {105, "수취인계좌 통장정리후 거래가능"},
    {106, "수취인계좌 입금한도 초과"},
    {107, "주민등록번호 불일치"},
    {108, "총금액 상위"},
    {201, "통장분실 재발행계좌"},
    {202, "법적제한계좌"},
    {203, "가명계좌"},
    {204, "해약계좌"},
    {205, "잡좌"},
    {300, "실명 미확인"},
    {400, "기타 수취불가"},
    {444, "입금상대은행 장애"},
    {1000, "잔액부족"},
    {1001, "예금주 성명 오류"},
    {1002, "연체계좌,한도초과"},
    {1003, "지급정지 계좌"},
    {1004, "일부출금"},
    {1005, "미처리"},
    {1006, "이체일오류"},
    {1008, "은행Systme Error"},
    {1009, "거래일자 오류"},
    {1010, "계정과목 오류"},
    {1011, "이체금액 오류"},
    {1012, "계좌번호 오류"},
    {1013, "해당원장 없음"},
    {1014, "계좌상태 오류"},
    {2000, "신청구분 오류"},
    {2001, "납부자번호 오류"},
    {2002, "대상납부자 없음(자동이체 미등록)"},
    {2003, "해지신청시 계좌번호 불일치"},
    {2004, "신규신청 불가"},
    {2005, "이중신청(동일 납부자번호&동일계좌)"},
    {2006, "징수기관 임의해지"},
    {2007, "자동이체 해지되었음(영업점해지)"},
    {2008, "자동이체 해지되었음(업체 해지)"},
    {2015, "이중신청(동일 납부자번호&상이계좌)"},
};

}  // namespace

QString unregisteredName() { return QStringLiteral("미등록"); }

QString statusName(int status, StatusWords words) {
  // Guards the array index: -1 or 8 give the unregistered name rather than reading past the table.
  if (status < 0 || status >= kStatusCount) return unregisteredName();
  const auto& names = words == StatusWords::Batch ? kBatchNames : kRegisterNames;
  return QString::fromUtf8(names[static_cast<size_t>(status)]);
}

QString statusName(const QString& status, StatusWords words) {
  bool ok = false;
  // A stored " 3 " parses to 3; "", "3a" or "2.0" fail and give the unregistered name.
  const int value = status.trimmed().toInt(&ok);
  return ok ? statusName(value, words) : unregisteredName();
}

QString resultText(const QString& resultCode) {
  const QString code = resultCode.trimmed();
  if (code.isEmpty()) return {};
  bool ok = false;
  const int value = code.toInt(&ok);
  if (ok && value == 0) return QStringLiteral("정상처리");
  QString text = QStringLiteral("은행에 문의필요");
  if (ok) {
    // Linear search of the table, first match wins; a number absent from it keeps the ask-the-bank
    // text.
    for (const auto& [number, name] : kResultTexts) {
      if (number == value) {
        text = QString::fromUtf8(name);
        break;
      }
    }
  }
  // The bracket shows the trimmed text, not the number: "0101" gives "[0101]" followed by the text
  // of 101, and "abc" gives "[abc]" with the ask-the-bank text.
  return QLatin1Char('[') + code + QLatin1Char(']') + text;
}

}  // namespace consent
