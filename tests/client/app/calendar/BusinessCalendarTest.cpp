// Holidays, the next business day, the latest transfer date and the day difference.

#include <gtest/gtest.h>

#include <QFile>

#include "client/app/calendar/BusinessCalendar.h"
#include "common/Clock.h"
#include "common/Cp949.h"
#include "tests/support/TempHome.h"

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
      {QDate(2025, 1, 28), HolidayReason::Lunar},    // 12/29, the last day of a 29-day 12th month (Tuesday)
      {QDate(2026, 2, 16), HolidayReason::Lunar},    // the same in 2026 (Monday)
      {QDate(2025, 1, 29), HolidayReason::Lunar},    // 1/1
      {QDate(2025, 1, 30), HolidayReason::Lunar},    // 1/2
      {QDate(2025, 1, 31), HolidayReason::None},     // 1/3
      {QDate(2020, 4, 30), HolidayReason::Lunar},    // 4/8
      {QDate(2020, 5, 30), HolidayReason::Weekend},  // leap 4/8 on a Saturday
      {QDate(2001, 5, 30), HolidayReason::None},     // leap 4/8 on a Wednesday: no holiday falls in a leap month
      {QDate(2012, 10, 9), HolidayReason::None},     // 한글날 was a working day until 2012
      {QDate(2013, 10, 9), HolidayReason::Solar},    // and is a holiday again from 2013
      {QDate(2025, 5, 1), HolidayReason::Solar},     // 근로자의 날
      {QDate(2025, 5, 6), HolidayReason::Substitute},  // 어린이날 and 부처님오신날 on one Monday: one day more
      {QDate(2025, 1, 27), HolidayReason::Listed},   // a one-off holiday of Holidays.txt
      {QDate(2024, 4, 10), HolidayReason::Listed},   // an election day
      {QDate(2022, 12, 26), HolidayReason::None},    // 성탄절 on a Sunday before 2023: no substitute
      {QDate(2021, 2, 15), HolidayReason::None},     // 설날 ending on a Saturday: no substitute (a Sunday only)
      {QDate(), HolidayReason::None},
  };
  BusinessCalendar calendar{ListedHolidays::shipped()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(calendar.holidayReason(c.date), c.reason);
    EXPECT_EQ(calendar.isHoliday(c.date), c.reason != HolidayReason::None);
  }
}

// Every substitute holiday the law gave from 2013 to 2026. 2016-02-10, officially the substitute
// for 설날 on Sunday 2016-02-07, is closed as well: the lunar method puts that 설날 a day later.
TEST(CalendarHolidays, SubstituteHolidaysFrom2013To2026) {
  const QList<QDate> expected{
      QDate(2014, 9, 10),  QDate(2015, 9, 29), QDate(2017, 1, 30), QDate(2017, 10, 6), QDate(2018, 5, 7),
      QDate(2018, 9, 26),  QDate(2019, 5, 6),  QDate(2020, 1, 27), QDate(2021, 8, 16), QDate(2021, 10, 4),
      QDate(2021, 10, 11), QDate(2022, 9, 12), QDate(2022, 10, 10), QDate(2023, 1, 24), QDate(2023, 5, 29),
      QDate(2024, 2, 12),  QDate(2024, 5, 6),  QDate(2025, 3, 3),  QDate(2025, 5, 6),  QDate(2025, 10, 8),
      QDate(2026, 3, 2),   QDate(2026, 5, 25), QDate(2026, 8, 17), QDate(2026, 10, 5)};
  BusinessCalendar calendar{ListedHolidays::shipped()};
  QList<QDate> found;
  for (QDate d(2013, 1, 1); d <= QDate(2026, 12, 31); d = d.addDays(1))
    if (calendar.holidayReason(d) == HolidayReason::Substitute) found << d;
  EXPECT_EQ(found, expected);
  EXPECT_TRUE(calendar.isHoliday(QDate(2016, 2, 10)));
  EXPECT_FALSE(calendar.isHoliday(QDate(2016, 2, 11)));
}

TEST(CalendarHolidays, ListedDaysFromTheShippedFileAndTheProgramFolder) {
  // The file beside the executables is the built-in list, in the code page with CR LF.
  QFile shippedFile(binFolder() + QStringLiteral("/Holidays.txt"));
  ASSERT_TRUE(shippedFile.open(QIODevice::ReadOnly));
  const QByteArray bytes = shippedFile.readAll();
  EXPECT_TRUE(bytes.contains("\r\n2025-06-03\t" + *cp949::encode(QStringLiteral("제21대 대통령선거")) + "\r\n"));
  EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
  QStringList problems;
  EXPECT_EQ(ListedHolidays::parse(bytes, QStringLiteral("Holidays.txt"), &problems).days(), ListedHolidays::shipped().days());
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
  EXPECT_EQ(ListedHolidays::shipped().days().size(), 17);

  // The program folder's file adds its days (UTF-8 works too) and names the lines it cannot read.
  TempHome home;
  home.write(QStringLiteral("Holidays.txt"), QStringLiteral("# 회사 휴무는 아니고 은행 휴무\n"
                                                          "2027-03-03\t제22대 대통령선거\n"
                                                          "  2025-06-03   대선  # 다시 적은 날\n"
                                                          "2027-02-30\t없는 날\n"
                                                          "내일\n\n")
                                               .toUtf8());
  problems.clear();
  const ListedHolidays installed = ListedHolidays::installed(home.program(), binFolder(), &problems);
  EXPECT_EQ(installed.days().size(), 18);
  EXPECT_EQ(installed.reason(QDate(2027, 3, 3)), QStringLiteral("제22대 대통령선거"));
  EXPECT_EQ(installed.reason(QDate(2025, 6, 3)), QStringLiteral("대선"));
  EXPECT_EQ(installed.reason(QDate(2024, 4, 10)), QStringLiteral("제22대 국회의원선거"));
  EXPECT_EQ(problems, (QStringList{home.program() + QStringLiteral("Holidays.txt 4번째 줄: 날짜(YYYY-MM-DD)를 읽을 수 없습니다: "
                                                                   "2027-02-30\t없는 날"),
                                   home.program() + QStringLiteral("Holidays.txt 5번째 줄: 날짜(YYYY-MM-DD)를 읽을 수 없습니다: 내일")}));
  EXPECT_EQ(BusinessCalendar(installed).holidayReason(QDate(2027, 3, 3)), HolidayReason::Listed);

  // Without the shipped file the built-in days stand in.
  problems.clear();
  EXPECT_EQ(ListedHolidays::installed(home.program(), home.program() + QStringLiteral("nowhere"), &problems).days().size(), 18);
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
      // Lunar new year 2025: 1/28 (12/29 of a 29-day month) is closed as well.
      {QDate(2025, 1, 24), QDate(2025, 1, 31), QDate(2025, 2, 12)},
      // Across the year end and the solar new year.
      {QDate(2008, 12, 31), QDate(2009, 1, 2), QDate(2009, 1, 14)},
  };
  BusinessCalendar calendar{ListedHolidays::shipped()};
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
