// Agreement of the astronomical conversion with the official Korean lunar calendar, every day
// from 1990-01-01 to 2050-12-31. The reference table (data/lunar-months.txt, made once by
// data/make-lunar-reference.js) holds one line per lunar month. The method's known departures
// are listed here: a change in them, better or worse, fails the test.

#include <gtest/gtest.h>

#include <QFile>
#include <map>

#include "client/app/calendar/BusinessCalendar.h"
#include "tests/client/app/calendar/LunarPrint.h"
#include "tests/support/TempHome.h"

namespace {

// Solar date -> official lunar date (longMonth unset), expanded from one line per month.
std::map<QDate, LunarDate> loadReference() {
  QFile file(sourceFolder() + QStringLiteral("/tests/client/app/calendar/data/lunar-months.txt"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  struct Line {
    QDate solar;
    LunarDate lunar;
  };
  QList<Line> lines;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    if (raw.isEmpty() || raw.startsWith('#')) continue;
    const QList<QByteArray> f = raw.split('\t');
    if (f.size() != 3) return {};
    const QList<QByteArray> l = f[1].split('-');
    lines.append({QDate::fromString(QString::fromLatin1(f[0]), Qt::ISODate),
                  {l[0].toInt(), l[1].toInt(), l[2].toInt(), f[2] == "1", false}});
  }
  std::map<QDate, LunarDate> days;
  const QDate end(2050, 12, 31);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QDate until = i + 1 < lines.size() ? lines[i + 1].solar : end.addDays(1);
    LunarDate lunar = lines[i].lunar;
    for (QDate d = lines[i].solar; d < until; d = d.addDays(1), ++lunar.day) days[d] = lunar;
  }
  return days;
}

// Runs of days on which the method's lunar date differs from the official one, with the
// method's answer on the first day of the run.
struct Departure {
  QDate from, to;
  LunarDate first;
};

const Departure kDepartures[] = {
    // New moons within minutes of midnight, placed on the other side of it.
    {QDate(2015, 8, 14), QDate(2015, 9, 12), {2015, 6, 30, false, true}},
    {QDate(2016, 2, 8), QDate(2016, 3, 8), {2015, 12, 30, false, true}},
    {QDate(2017, 2, 26), QDate(2017, 3, 27), {2017, 1, 30, false, true}},
    {QDate(2019, 11, 26), QDate(2019, 12, 25), {2019, 11, 1, false, true}},
    {QDate(2044, 11, 19), QDate(2044, 12, 18), {2044, 9, 30, false, true}},
    // The year with two months without a principal term: the method takes the first (7th),
    // the official calendar the 11th.
    {QDate(2033, 8, 25), QDate(2034, 1, 19), {2033, 7, 1, true, false}},
};

// Days whose lunar holiday differs from the official lunar calendar read with the same rules: the
// departures of the lunar date above.
struct HolidayDeparture {
  QDate date;
  bool methodHoliday;
};

const HolidayDeparture kHolidayDepartures[] = {
    {QDate(2016, 2, 10), true},  // the same closed days: officially the substitute for 2016-02-07
    {QDate(2033, 9, 7), false}, {QDate(2033, 9, 8), false}, {QDate(2033, 9, 9), false},
    {QDate(2033, 10, 6), true}, {QDate(2033, 10, 7), true},
};

// The lunar holidays by the official calendar: the day before the lunar new year, 1/1, 1/2,
// 4/8 and 8/14 to 8/16, never in a leap month.
bool officialLunarHoliday(const QDate& date, const std::map<QDate, LunarDate>& reference) {
  const LunarDate& l = reference.at(date);
  const auto next = reference.find(date.addDays(1));
  const bool newYearsEve = next != reference.end() && next->second.month == 1 && next->second.day == 1 &&
                           !next->second.leap;
  const bool listed = !l.leap && ((l.month == 1 && l.day <= 2) || (l.month == 4 && l.day == 8) ||
                                  (l.month == 8 && l.day >= 14 && l.day <= 16));
  return newYearsEve || listed;
}

// What the calendar must answer for a day that is neither a weekend nor a solar holiday.
bool solarHoliday(const QDate& date) {
  const QString md = date.toString(QStringLiteral("MMdd"));
  return holidays::solarList().contains(md) && (md != QLatin1String("1009") || date.year() >= 2013);
}

TEST(CalendarAgreement, EveryDayFrom1990To2050) {
  const std::map<QDate, LunarDate> reference = loadReference();
  ASSERT_EQ(reference.size(), 22280u) << "reference table missing or damaged";

  BusinessCalendar calendar{ListedHolidays()};
  std::map<QDate, const Departure*> departureOf;
  for (const Departure& run : kDepartures)
    for (QDate d = run.from; d <= run.to; d = d.addDays(1)) departureOf[d] = &run;
  std::map<QDate, bool> expectedHoliday;
  for (const HolidayDeparture& h : kHolidayDepartures) expectedHoliday[h.date] = h.methodHoliday;

  int lunarDepartures = 0;
  LunarDate previous;
  for (const auto& [date, official] : reference) {
    const std::string day = date.toString(Qt::ISODate).toStdString();
    const LunarDate full = calendar.lunar().lunarDate(date);
    // The month length is checked against the method's own days: a month flagged long has a
    // 30th day, and only such a month has one.
    if (previous.isValid()) {
      if (full.day == 1) {
        EXPECT_EQ(previous.day, previous.longMonth ? 30 : 29) << day;
      } else {
        EXPECT_EQ(full.day, previous.day + 1) << day;
        EXPECT_EQ(full.longMonth, previous.longMonth) << day;
      }
    }
    previous = full;
    LunarDate method = full;
    method.longMonth = false;
    const auto listed = departureOf.find(date);
    if (listed != departureOf.end()) {
      EXPECT_NE(method, official) << day;
      if (date == listed->second->from) EXPECT_EQ(full, listed->second->first) << day;
      ++lunarDepartures;
    } else {
      EXPECT_EQ(method, official) << day;
    }
    // The lunar holidays (weekends and solar holidays come first in the reasons).
    if (date.dayOfWeek() < Qt::Saturday && !solarHoliday(date)) {
      const auto holiday = expectedHoliday.find(date);
      const bool officialLunar = officialLunarHoliday(date, reference);
      const bool want = holiday != expectedHoliday.end() ? holiday->second : officialLunar;
      EXPECT_EQ(calendar.holidayReason(date) == HolidayReason::Lunar, want) << day;
      if (holiday != expectedHoliday.end()) EXPECT_NE(want, officialLunar) << day;
    }
  }
  EXPECT_EQ(lunarDepartures, 298);
}

}  // namespace
