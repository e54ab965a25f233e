// Holidays, the next business day, the latest transfer date and the day difference.

#include <gtest/gtest.h>

#include "client/app/calendar/BusinessCalendar.h"
#include "common/Clock.h"

namespace {

TEST(CalendarHolidays, FirstReasonThatHolds) {
  struct Case {
    QDate date;
    HolidayReason reason;
  };
  const Case cases[] = {
      {QDate(2008, 10, 3), HolidayReason::Solar},    // a Friday, by the solar list
      {QDate(2008, 9, 15), HolidayReason::Lunar},    // a Monday, lunar 8/16
      {QDate(2008, 9, 14), HolidayReason::Weekend},  // Sunday and lunar 8/15: the weekend comes first
      {QDate(2009, 8, 15), HolidayReason::Weekend},  // Saturday and 0815
      {QDate(2008, 9, 16), HolidayReason::None},
      {QDate(2024, 2, 9), HolidayReason::Lunar},     // 12/30 of a 30-day 12th month (Friday)
      {QDate(2025, 1, 28), HolidayReason::None},     // 12/29, last day of a 29-day 12th month (Tuesday)
      {QDate(2025, 1, 29), HolidayReason::Lunar},    // 1/1
      {QDate(2025, 1, 30), HolidayReason::Lunar},    // 1/2
      {QDate(2025, 1, 31), HolidayReason::None},     // 1/3
      {QDate(2020, 4, 30), HolidayReason::Lunar},    // 4/8
      {QDate(2020, 5, 30), HolidayReason::Weekend},  // leap 4/8 on a Saturday
      {QDate(2001, 5, 30), HolidayReason::Lunar},    // leap 4/8 on a Wednesday: the leap flag is not consulted
      {QDate(2013, 10, 9), HolidayReason::None},     // not in the solar list
      {QDate(), HolidayReason::None},
  };
  BusinessCalendar calendar;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(calendar.holidayReason(c.date), c.reason);
    EXPECT_EQ(calendar.isHoliday(c.date), c.reason != HolidayReason::None);
  }
}

TEST(CalendarHolidays, NextBusinessDayAndLatestTransferDate) {
  struct Case {
    QDate today, next, latest;
  };
  const Case cases[] = {
      // Friday before the lunar-holiday Monday (Saturday 8/14, Sunday 8/15, Monday 8/16).
      {QDate(2008, 9, 12), QDate(2008, 9, 16), QDate(2008, 9, 26)},
      // Wednesday, no holiday in the next two weeks: the ninth business day is the Tuesday 13 days later.
      {QDate(2008, 11, 5), QDate(2008, 11, 6), QDate(2008, 11, 18)},
      // Before the solar holiday Friday 2008-10-03.
      {QDate(2008, 10, 2), QDate(2008, 10, 6), QDate(2008, 10, 16)},
      // Lunar new year 2025: 1/28 (12/29 of a 29-day month) counts as a business day.
      {QDate(2025, 1, 27), QDate(2025, 1, 28), QDate(2025, 2, 11)},
      // Across the year end and the solar new year.
      {QDate(2008, 12, 31), QDate(2009, 1, 2), QDate(2009, 1, 14)},
  };
  BusinessCalendar calendar;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(calendar.nextBusinessDay(c.today), c.next);
    EXPECT_EQ(calendar.latestTransferDate(c.today), c.latest);
  }
  // The clock's today is the one used.
  const FixedClock clock(QDateTime(QDate(2008, 9, 12), QTime(23, 59, 59)));
  EXPECT_EQ(calendar.nextBusinessDay(clock), QDate(2008, 9, 16));
  EXPECT_EQ(calendar.latestTransferDate(clock), QDate(2008, 9, 26));
  EXPECT_FALSE(calendar.nextBusinessDay(QDate()).isValid());
}

TEST(CalendarHolidays, DaysBetween) {
  EXPECT_EQ(BusinessCalendar::daysBetween(QDate(2008, 12, 31), QDate(2009, 1, 1)), -1);
  EXPECT_EQ(BusinessCalendar::daysBetween(QDate(2009, 1, 1), QDate(2008, 12, 31)), 1);
  EXPECT_EQ(BusinessCalendar::daysBetween(QDate(2008, 3, 1), QDate(2008, 2, 28)), 2);  // leap year
  EXPECT_EQ(BusinessCalendar::daysBetween(QDate(2050, 12, 31), QDate(1990, 1, 1)), 22279);
  EXPECT_EQ(BusinessCalendar::daysBetween(QDate(2008, 5, 5), QDate(2008, 5, 5)), 0);
}

}  // namespace
