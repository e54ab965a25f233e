/*
 * Checks the names shown for stored consent statuses on the register screen and on the batch
 * screen, and the texts shown for bank result codes. Both are checked for blank, padded and
 * unknown values as well as the known ones.
 */
#include <gtest/gtest.h>

#include "client/consent/ConsentStatus.h"

namespace {

using consent::StatusWords;

TEST(ConsentStatus, NamesPerScreenAndUnknownValues) {
  struct Case {
    QString stored;
    QString registerName;
    QString batchName;
  };
  // Only statuses 1 and 5 read differently on the batch screen. Anything outside 0-7, a negative
  // number, a blank or a non-number falls back to 미등록 on both screens.
  const Case cases[] = {
      {"0", "등록대기", "등록대기"},     {"1", "등록중", "등록진행중"},
      {"2", "등록완료", "등록완료"},     {"3", "등록오류", "등록오류"},
      {"4", "해지대기", "해지대기"},     {"5", "해지중", "해지진행중"},
      {"6", "해지완료", "해지완료"},     {"7", "해지오류", "해지오류"},
      {"8", "미등록", "미등록"},         {"-1", "미등록", "미등록"},
      {"", "미등록", "미등록"},          {"x", "미등록", "미등록"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(consent::statusName(c.stored), c.registerName) << c.stored.toStdString();
    EXPECT_EQ(consent::statusName(c.stored, StatusWords::Batch), c.batchName) << c.stored.toStdString();
  }
}

TEST(ConsentStatus, ResultTexts) {
  // A blank or whitespace-only code has no text at all. "0" and "0000" both read 정상처리, while other
  // codes keep their leading zeros inside the brackets, as "0101" shows. Any code not in the
  // table, "A1" included, gets the bracketed code with the ask-the-bank text.
  EXPECT_EQ(consent::resultText(""), "");
  EXPECT_EQ(consent::resultText("  "), "");
  EXPECT_EQ(consent::resultText("0"), "정상처리");
  EXPECT_EQ(consent::resultText("0000"), "정상처리");
  EXPECT_EQ(consent::resultText("2005"), "[2005]이중신청(동일 납부자번호&동일계좌)");
  EXPECT_EQ(consent::resultText("0101"), "[0101]수취인계좌 없음");
  EXPECT_EQ(consent::resultText("1008"), "[1008]은행Systme Error");
  EXPECT_EQ(consent::resultText("9999"), "[9999]은행에 문의필요");
  EXPECT_EQ(consent::resultText("A1"), "[A1]은행에 문의필요");
}

}  // namespace
