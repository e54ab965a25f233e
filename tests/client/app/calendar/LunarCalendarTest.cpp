// The lunar conversion: known dates, and answers that do not depend on what was asked before.

#include <gtest/gtest.h>

#include "client/app/calendar/LunarCalendar.h"
#include "tests/client/app/calendar/LunarPrint.h"

namespace {

struct Known {
  QDate solar;
  LunarDate lunar;
};

TEST(CalendarLunar, KnownDates) {
  const Known cases[] = {
      {QDate(1990, 1, 1), {1989, 12, 5, false, true}},
      {QDate(1990, 1, 27), {1990, 1, 1, false, false}},    // lunar new year
      {QDate(2008, 9, 15), {2008, 8, 16, false, false}},
      {QDate(2012, 5, 20), {2012, 3, 30, true, true}},     // last day of a leap month
      {QDate(2017, 6, 24), {2017, 5, 1, true, false}},     // first day of a leap month
      {QDate(2020, 5, 23), {2020, 4, 1, true, false}},
      {QDate(2024, 2, 9), {2023, 12, 30, false, true}},    // 12th month of 30 days
      {QDate(2025, 1, 28), {2024, 12, 29, false, false}},  // 12th month of 29 days
      {QDate(2025, 1, 29), {2025, 1, 1, false, true}},
      {QDate(2050, 12, 31), {2050, 11, 18, false, true}},
  };
  LunarCalendar calendar;
  for (const Known& k : cases) {
    SCOPED_TRACE(k.solar.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(calendar.lunarDate(k.solar), k.lunar);
  }
  EXPECT_FALSE(calendar.lunarDate(QDate()).isValid());
}

TEST(CalendarLunar, MonthStartIsTheFirstLunarDay) {
  LunarCalendar calendar;
  const QDateTime start = calendar.monthStart(QDate(2008, 9, 15));
  EXPECT_EQ(start.date(), QDate(2008, 8, 31));
  EXPECT_EQ(start.offsetFromUtc(), 9 * 3600);
  EXPECT_LT(qAbs(start.secsTo(QDateTime(QDate(2008, 8, 30), QTime(19, 58), Qt::UTC))), 3600);  // within an hour of the real one
  for (QDate d(2033, 7, 1); d <= QDate(2034, 3, 1); d = d.addDays(3)) {
    const LunarDate lunar = calendar.lunarDate(d);
    EXPECT_EQ(calendar.monthStart(d).date().daysTo(d) + 1, lunar.day) << d.toString(Qt::ISODate).toStdString();
  }
}

// The remembered searches and months must give every date the answer a fresh calculation
// gives, whatever order the dates are asked in.
TEST(CalendarLunar, AnswersDoNotDependOnEarlierQuestions) {
  LunarCalendar forward, backward;
  QList<QDate> dates;
  for (QDate d(1990, 1, 1); d <= QDate(2050, 12, 31); d = d.addDays(5)) dates << d;
  QList<LunarDate> ahead;
  for (const QDate& d : dates) ahead << forward.lunarDate(d);
  for (qsizetype i = dates.size() - 1; i >= 0; --i)
    ASSERT_EQ(backward.lunarDate(dates[i]), ahead[i]) << dates[i].toString(Qt::ISODate).toStdString();
  for (qsizetype i = 0; i < dates.size(); i += 97) {
    LunarCalendar fresh;
    EXPECT_EQ(fresh.lunarDate(dates[i]), ahead[i]) << dates[i].toString(Qt::ISODate).toStdString();
  }
}

}  // namespace
