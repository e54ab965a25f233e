// Date, time, base-62 and amount texts, merged bank codes and the small text operations.

#include <gtest/gtest.h>

#include "client/app/calendar/InputChecks.h"
#include "client/app/calendar/TextOps.h"

namespace {

// Converts to std::string so that results compare with C literals and failures print as text.
std::string s(const QString& text) { return text.toStdString(); }

// Six digits, YYMMDD: years 90 to 99 fall in the 1900s, 00 to 89 in the 2000s, so "891231" is
// 2089-12-31. Empty, non-digit or impossible text falls back to 1990-01-01, as does "090229",
// since 2009 is not a leap year. Surrounding spaces are ignored.
TEST(CalendarTexts, ShortDate) {
  const std::pair<const char*, QDate> cases[] = {
      {"991231", QDate(1999, 12, 31)}, {"000101", QDate(2000, 1, 1)}, {"891231", QDate(2089, 12, 31)},
      {"900101", QDate(1990, 1, 1)},   {"080229", QDate(2008, 2, 29)}, {" 081105 ", QDate(2008, 11, 5)},
      {"", QDate(1990, 1, 1)},         {"000000", QDate(1990, 1, 1)},  {"-81105", QDate(1990, 1, 1)},
      {"ab1105", QDate(1990, 1, 1)},   {"090229", QDate(1990, 1, 1)},  {"081305", QDate(1990, 1, 1)},
      {"0811", QDate(2008, 11, 1)},  // a missing day counts 1
  };
  for (const auto& [text, date] : cases) EXPECT_EQ(inputs::shortDate(QString::fromLatin1(text)), date) << text;
}

// Two kinds of failure are told apart: an empty, all-zero, signed, 7-digit or impossible date
// gives 1990-01-01, while hyphens or a letter give no date. In the same way a time that cannot be
// read gives midnight, but hour 24 or minute 60 gives no time. Four digits count as hhmm with
// second 0.
TEST(CalendarTexts, LongDateAndTime) {
  const std::pair<const char*, std::optional<QDate>> dates[] = {
      {"20081105", QDate(2008, 11, 5)}, {"", QDate(1990, 1, 1)},         {"00000000", QDate(1990, 1, 1)},
      {"-20081105", QDate(1990, 1, 1)}, {"20080230", QDate(1990, 1, 1)}, {"2008110", QDate(1990, 1, 1)},
      {"2008-11-05", std::nullopt},     {"2008110A", std::nullopt},
  };
  for (const auto& [text, date] : dates) EXPECT_EQ(inputs::longDate(QString::fromLatin1(text)), date) << text;

  const std::pair<const char*, std::optional<QTime>> times[] = {
      {"093005", QTime(9, 30, 5)}, {"235959", QTime(23, 59, 59)}, {"", QTime(0, 0)},
      {"abc", QTime(0, 0)},        {"-1", QTime(0, 0)},           {"0930", QTime(9, 30, 0)},
      {"246000", std::nullopt},    {"096000", std::nullopt},
  };
  for (const auto& [text, time] : times) EXPECT_EQ(inputs::time(QString::fromLatin1(text)), time) << text;
}

// Digits 0 to 9 count 0 to 9, A to Z count 10 to 35 and a to z count 36 to 61. For example "67l0L"
// is 6·62⁴ + 7·62³ + 47·62² + 0·62 + 21 = 90507001.
TEST(CalendarTexts, Base62BothWays) {
  const std::pair<quint64, const char*> cases[] = {
      {61, "z"}, {62, "10"}, {3844, "100"}, {9, "9"}, {10, "A"}, {36, "a"}, {90507001, "67l0L"},
      {235959999, "Fy3yR"}, {0, "0"},
  };
  for (const auto& [n, text] : cases) {
    EXPECT_EQ(s(inputs::base62Text(n)), text) << n;
    EXPECT_EQ(inputs::base62Value(QString::fromLatin1(text)), n) << text;
  }
  // The '-' counts 0, so "1-" gives 1·62 + 0 = 62.
  EXPECT_EQ(inputs::base62Value(QStringLiteral("1-")), 62u);  // a character outside the alphabet counts 0
  EXPECT_EQ(inputs::base62Value(QString()), 0u);
}

// Commas must split the digits into groups of three, a leading minus is kept, and ".00" is
// dropped, but any other fraction is refused. Refused text gives back the second argument, here
// -1. Bank codes 21 and 26 merge into 88, 22 and 24 into 20, and any other code, empty included,
// stays as it is.
TEST(CalendarTexts, AmountAndMergedBankCodes) {
  const std::pair<const char*, qint64> amounts[] = {
      {"1,234,567", 1234567}, {" 1234 ", 1234}, {"-5,000", -5000}, {"1234.00", 1234},
      {"1234.5", -1},         {"12,34", -1},    {"", -1},          {"abc", -1},
  };
  for (const auto& [text, value] : amounts) EXPECT_EQ(inputs::amount(QString::fromLatin1(text), -1), value) << text;

  const std::pair<const char*, const char*> codes[] = {
      {"21", "88"}, {"26", "88"}, {"22", "20"}, {"24", "20"}, {"11", "11"}, {"88", "88"}, {"", ""},
  };
  for (const auto& [code, merged] : codes) EXPECT_EQ(s(inputs::mergedBankCode(QString::fromLatin1(code))), merged);
}

// Widths count characters, not bytes: "가나" takes two of the four places. pad with true puts the
// spaces after the text, and with false before it. Longer text is cut to its first characters.
// zeroPad with true adds the zeros after the text. Hangul counts as a letter, so it goes to
// lettersAndDigits. numberIfDigits gives 0 for a sign or a value past the 64-bit maximum.
TEST(CalendarTexts, SmallTextOperations) {
  using namespace textops;
  EXPECT_EQ(s(digitsOnly(QStringLiteral("301-12가34 5"))), "30112345");
  EXPECT_TRUE(allDigits(QStringLiteral("0123")));
  EXPECT_FALSE(allDigits(QString()));
  EXPECT_FALSE(allDigits(QStringLiteral("12 3")));
  EXPECT_FALSE(allDigits(QStringLiteral("١٢")));  // digits of another script are not 0 to 9
  EXPECT_EQ(numberIfDigits(QStringLiteral("9223372036854775807")), Q_INT64_C(9223372036854775807));
  EXPECT_EQ(numberIfDigits(QStringLiteral("9223372036854775808")), 0);  // beyond 64 bits
  EXPECT_EQ(numberIfDigits(QStringLiteral("-12")), 0);
  EXPECT_EQ(s(removeCharacter(QStringLiteral("a-b-c"), u'-')), "abc");
  EXPECT_EQ(s(pad(QStringLiteral("가나"), 4, true)), "가나  ");
  EXPECT_EQ(s(pad(QStringLiteral("12"), 4, false)), "  12");
  EXPECT_EQ(s(pad(QStringLiteral("123456"), 4, false)), "1234");
  EXPECT_EQ(s(zeroPad(QStringLiteral("7"), 3, false)), "007");
  EXPECT_EQ(s(zeroPad(QStringLiteral("7"), 3, true)), "700");
  EXPECT_EQ(s(specialCharacters(QStringLiteral("A b-1_가!"))), " -_!");
  EXPECT_EQ(s(lettersAndDigits(QStringLiteral("A b-1_가!"))), "Ab1가");
  EXPECT_TRUE(hasDoubleByteCharacters(QStringLiteral("AB가")));
  EXPECT_FALSE(hasDoubleByteCharacters(QStringLiteral("AB-12 x")));
  EXPECT_TRUE(hasDoubleByteCharacters(QStringLiteral("😀")));  // not even CP949: never single-byte
}

}  // namespace
