#pragma once
// The consent statuses of the register (TongRegister.Status) and the bank's result codes as the
// screens name them. One table each, read by every screen, list, export and report that shows
// them, so that a name is spelled once.
//
// The register and the collection batch screens use different words for the two statuses in
// which a request is with the bank (1 and 5): the register says 등록중/해지중, the batch screens
// 등록진행중/해지진행중. Both come from here.

#include <QString>

namespace consent {

enum class StatusWords {
  Register,  // the consent register screen and its exports: 1 "등록중", 5 "해지중"
  Batch,     // the withdrawal and apartment detail screens: 1 "등록진행중", 5 "해지진행중"
};

// Status 0..7 by name; any other value (no register row included) gives "미등록".
QString statusName(int status, StatusWords words = StatusWords::Register);
// Same for a stored text value: blank or not a whole number gives "미등록".
QString statusName(const QString& status, StatusWords words = StatusWords::Register);
inline constexpr int kStatusCount = 8;  // 0 등록대기 .. 7 해지오류
QString unregisteredName();             // "미등록"

// The result text of a ResultCD value: "" for a blank code, "정상처리" for 0, otherwise
// "[" + code + "]" followed by the code's text, or "은행에 문의필요" for a code not in the table.
// The code is compared as a whole number, so "0101" and "101" name the same result.
QString resultText(const QString& resultCode);

}  // namespace consent
