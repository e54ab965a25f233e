/*
 * Checks money text both ways and the date and time text forms.
 */
#include <gtest/gtest.h>

#include "common/Texts.h"

TEST(Texts, MoneyBothWays) {
  EXPECT_EQ(texts::money(0), QStringLiteral("0"));
  EXPECT_EQ(texts::money(1234567), QStringLiteral("1,234,567"));
  EXPECT_EQ(texts::money(-5000), QStringLiteral("-5,000"));
  struct Case {
    const char* text;
    std::optional<qint64> value;
  } cases[] = {{"1,234,567", 1234567}, {" 1234 ", 1234}, {"-5,000", -5000}, {"+12", 12},
               {"", std::nullopt},     {"12a", std::nullopt}, {"1,23", std::nullopt}, {"1.5", std::nullopt}};
  // Spaces around the number, a sign and commas in groups of three are accepted. A short group
  // ("1,23"), a decimal point, letters or empty text give nullopt.
  for (const Case& c : cases) EXPECT_EQ(texts::parseMoney(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(Texts, StoreAndRecordDates) {
  const QDateTime at(QDate(2008, 11, 5), QTime(9, 30, 0));
  EXPECT_EQ(texts::isoTimestamp(at), QStringLiteral("2008-11-05 09:30:00"));
  EXPECT_EQ(texts::compactDate(at.date()), QStringLiteral("20081105"));
  EXPECT_EQ(texts::compactTime(at.time()), QStringLiteral("093000"));
  // February 30 gives an invalid date rather than rolling over into March.
  EXPECT_FALSE(texts::fromIsoDate(QStringLiteral("2008-02-30")).isValid());
}
