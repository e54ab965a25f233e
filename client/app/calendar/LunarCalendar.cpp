#include "client/app/calendar/LunarCalendar.h"

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <unordered_map>

namespace {

// Instants are whole minutes. UTC minutes count from 1995-12-31 00:00 UTC, the origin of the
// elongation's day count; Korean minutes count from 1995-12-31 00:00 Korean time.
constexpr qint64 kMinutesPerDay = 1440;
constexpr qint64 kKoreanOffset = 540;  // UTC + 9 h
const QDate kOrigin(1995, 12, 31);

// Offsets in minutes of the 24 solar terms from the start of spring; entry 24 is the next
// year's start of spring. Even entries begin the solar months, odd entries are the principal
// terms (term 2m - 1 belongs to lunar month m).
constexpr std::array<qint64, 25> kTerms = {
    0,      21355,  42843,  64498,  86335,  108366, 130578, 152958, 175471,
    198077, 220728, 243370, 265955, 288432, 310767, 332928, 354903, 376685,
    398290, 419736, 441060, 462295, 483493, 504693, 525949};
constexpr qint64 kSolarYear = 525949;
// The reference start of spring: 1996-02-04 22:08 Korean time.
constexpr qint64 kSpringReference = 35 * kMinutesPerDay + 22 * 60 + 8;

// Thresholds of the new-moon searches, in degrees of elongation.
constexpr double kBackDayLimit = 13.5;
constexpr double kBackHourLimit = 1.0;
constexpr double kBackMinuteLimit = 359.99;
constexpr double kForwardDayLimit = 346.5;
constexpr double kForwardDayLimitFromNewMoon = 347.0;
constexpr double kForwardHourLimit = 359.0;
constexpr double kForwardMinuteLimit = 0.01;

// Months that are checked against their predecessor (and a leap 11th month).
constexpr qint64 kPreviousMonthGap = 2880;
// A correction chain walks back one month per step and ends at the first month outside 1 to 5,
// 12 and leap 11; more than a year of steps would mean the numbering never settles.
constexpr int kMaxCorrectionDepth = 14;

qint64 floorDiv(qint64 a, qint64 b) {
  qint64 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

double reduced(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360.0;
  if (a >= 360.0) a -= 360.0;
  return a;
}

double sinDeg(double degrees) { return std::sin(degrees * std::numbers::pi / 180.0); }

double elongationAtMinute(qint64 utcMinute) {
  return LunarCalendar::elongation(static_cast<double>(utcMinute) / static_cast<double>(kMinutesPerDay));
}

qint64 koreanDay(qint64 koreanMinute) { return floorDiv(koreanMinute, kMinutesPerDay); }
QDate dateOfDay(qint64 day) { return kOrigin.addDays(day); }

}  // namespace

namespace lunar_detail {

// A lunar month's number, leap flag and year, as the method numbers it.
struct NumberedMonth {
  int year = 0;
  int month = 0;
  bool leap = false;
};

struct Cache {
  std::unordered_map<qint64, double> dayElongation;       // whole UTC days
  std::unordered_map<qint64, qint64> backRefined;         // day where the day steps stopped -> new moon
  std::unordered_map<qint64, qint64> forwardRefined;      // minute where the day steps stopped -> new moon
  std::unordered_map<qint64, qint64> nextFromNewMoon;     // new moon -> next new moon
  // Minute where the hour steps stopped -> new moon. Backward searches stop at an elongation of
  // at most 1 degree, forward ones at 359 or more, so the two never share a key.
  std::unordered_map<qint64, qint64> minuteRefined;
  std::map<std::pair<qint64, qint64>, NumberedMonth> months;  // (new moon, next new moon)

  double elongationOfDay(qint64 day) {
    auto it = dayElongation.find(day);
    if (it != dayElongation.end()) return it->second;
    const double e = LunarCalendar::elongation(static_cast<double>(day));
    dayElongation.emplace(day, e);
    return e;
  }

  // New moon at or before the start (UTC) of `day`, in UTC minutes: back by days while the
  // elongation exceeds 13.5, by hours while it exceeds 1, by minutes while it is below 359.99.
  qint64 newMoonAtOrBefore(qint64 day) {
    while (elongationOfDay(day) > kBackDayLimit) --day;
    auto it = backRefined.find(day);
    if (it != backRefined.end()) return it->second;
    qint64 t = day * kMinutesPerDay;
    while (elongationAtMinute(t) > kBackHourLimit) t -= 60;
    // Neighbouring start days stop at the same hour; the minute steps from it are done once.
    auto minute = minuteRefined.find(t);
    if (minute == minuteRefined.end()) {
      qint64 m = t;
      while (elongationAtMinute(m) < kBackMinuteLimit) m -= 1;
      minute = minuteRefined.emplace(t, m).first;
    }
    backRefined.emplace(day, minute->second);
    return minute->second;
  }

  // Hour and minute steps forward from `u` (UTC minutes) to the new moon.
  qint64 refineForward(qint64 u) {
    auto it = forwardRefined.find(u);
    if (it != forwardRefined.end()) return it->second;
    qint64 t = u;
    while (elongationAtMinute(t) < kForwardHourLimit) t += 60;
    auto minute = minuteRefined.find(t);
    if (minute == minuteRefined.end()) {
      qint64 m = t;
      while (elongationAtMinute(m) > kForwardMinuteLimit) m += 1;
      minute = minuteRefined.emplace(t, m).first;
    }
    forwardRefined.emplace(u, minute->second);
    return minute->second;
  }

  // New moon after the start (UTC) of `day`: forward by days while the elongation is below
  // 346.5, then by hours and minutes.
  qint64 newMoonAfterDay(qint64 day) {
    while (elongationOfDay(day) < kForwardDayLimit) ++day;
    return refineForward(day * kMinutesPerDay);
  }

  // The new moon after the new moon `from` (UTC minutes), with the day threshold 347.
  qint64 newMoonAfterNewMoon(qint64 from) {
    auto it = nextFromNewMoon.find(from);
    if (it != nextFromNewMoon.end()) return it->second;
    qint64 u = from;
    while (elongationAtMinute(u) < kForwardDayLimitFromNewMoon) u += kMinutesPerDay;
    const qint64 t = refineForward(u);
    nextFromNewMoon.emplace(from, t);
    return t;
  }
};

}  // namespace lunar_detail

using lunar_detail::Cache;
using lunar_detail::NumberedMonth;

namespace {

// Month number and leap flag from the principal terms: the month holds the principal term of
// the solar month in which its new moon falls (number k + 1), or the one after it (number
// k + 2), or neither (a leap month repeating number k + 1). Terms and new moons are compared by
// their Korean calendar day.
std::pair<int, bool> numberFromTerms(qint64 newMoon, qint64 nextNewMoon) {
  const qint64 yearStart = kSpringReference + floorDiv(newMoon - kSpringReference, kSolarYear) * kSolarYear;
  const qint64 intoYear = newMoon - yearStart;
  int k = 11;
  while (k > 0 && intoYear < kTerms[2 * k]) --k;
  const qint64 first = yearStart + kTerms[2 * k + 1];
  const qint64 second = k == 11 ? yearStart + kSolarYear + kTerms[1] : yearStart + kTerms[2 * k + 3];
  const qint64 startDay = koreanDay(newMoon);
  const qint64 endDay = koreanDay(nextNewMoon);
  auto inside = [&](qint64 term) {
    const qint64 d = koreanDay(term);
    return d >= startDay && d < endDay;
  };
  if (inside(first)) return {k + 1, false};
  if (inside(second)) return {k == 11 ? 1 : k + 2, false};
  return {k + 1, true};
}

void previousNumber(NumberedMonth& m) {
  if (--m.month == 0) {
    m.month = 12;
    --m.year;
  }
}

}  // namespace

LunarCalendar::LunarCalendar() : cache_(std::make_unique<Cache>()) {}
LunarCalendar::~LunarCalendar() = default;

double LunarCalendar::elongation(double x) {
  // Sun.
  const double l = 278.956807 + 0.98564736 * x;
  const double m = l - (282.869498 + 0.00004708 * x);
  const double s = reduced(l + 1.919 * sinDeg(m) + 0.02 * sinDeg(2 * m));
  // Moon.
  const double l1 = 27.836584 + 13.17639648 * x;
  const double m1 = l1 - (280.425774 + 0.11140356 * x);
  const double t = 2 * (l1 - (202.489407 - 0.05295377 * x));
  const double q = reduced(l1 + 5.068889 * sinDeg(m1) + 0.146111 * sinDeg(2 * m1) + 0.01 * sinDeg(3 * m1) -
                           0.238056 * sinDeg(m) - 0.087778 * sinDeg(m + m1) + 0.048889 * sinDeg(m1 - m) -
                           0.129722 * sinDeg(t) - 0.011111 * sinDeg(t - m1) - 0.012778 * sinDeg(m1 + t));
  return reduced(q - s);
}

namespace {

struct MonthOfDate {
  qint64 newMoon = 0;      // Korean minutes
  qint64 nextNewMoon = 0;  // Korean minutes
};

// The conversion proper; the caller holds the lock. `depth` counts the correction steps.
LunarDate convert(Cache& cache, qint64 day, int depth, MonthOfDate* monthOut) {
  // The new moon at or before the date, and the one after it. A new moon later on the date's
  // own day begins the date's month.
  qint64 newMoon = cache.newMoonAtOrBefore(day) + kKoreanOffset;
  const qint64 afterUtc = cache.newMoonAfterDay(day);
  qint64 nextNewMoon = afterUtc + kKoreanOffset;
  if (koreanDay(nextNewMoon) == day) {
    newMoon = nextNewMoon;
    nextNewMoon = cache.newMoonAfterNewMoon(afterUtc) + kKoreanOffset;
  }
  if (monthOut) *monthOut = {newMoon, nextNewMoon};

  const qint64 startDay = koreanDay(newMoon);
  const qint64 endDay = koreanDay(nextNewMoon);
  LunarDate result;
  result.day = static_cast<int>(day - startDay + 1);
  result.longMonth = endDay - startDay == 30;

  const auto key = std::make_pair(newMoon, nextNewMoon);
  auto known = cache.months.find(key);
  if (known == cache.months.end()) {
    NumberedMonth m;
    std::tie(m.month, m.leap) = numberFromTerms(newMoon, nextNewMoon);
    const QDate startDate = dateOfDay(startDay);
    m.year = startDate.year() - (m.month == 12 && startDate.month() == 1 ? 1 : 0);

    // The terms table drifts against the real terms; the months around the new year and a leap
    // 11th month are checked against the month before them.
    if (((m.month >= 1 && m.month <= 5) || m.month == 12 || (m.leap && m.month == 11)) &&
        depth < kMaxCorrectionDepth) {
      const LunarDate previous = convert(cache, koreanDay(newMoon - kPreviousMonthGap), depth + 1, nullptr);
      const int expected = m.month == 1 ? 12 : m.month - 1;
      if (previous.month == expected) {
        m.leap = false;
      } else if (!m.leap) {
        if (previous.month == m.month) m.leap = true;
        else previousNumber(m);
      } else if (previous.month != m.month) {
        previousNumber(m);
        m.leap = false;
      }
    }
    // A month numbered without its correction (the chain was cut off) is not remembered, so
    // that a later question from closer by gets the corrected number.
    if (depth >= kMaxCorrectionDepth) {
      result.year = m.year;
      result.month = m.month;
      result.leap = m.leap;
      return result;
    }
    known = cache.months.emplace(key, m).first;
  }
  result.year = known->second.year;
  result.month = known->second.month;
  result.leap = known->second.leap;
  return result;
}

}  // namespace

LunarDate LunarCalendar::lunarDate(const QDate& date) const {
  if (!date.isValid()) return {};
  std::lock_guard lock(mutex_);
  return convert(*cache_, kOrigin.daysTo(date), 0, nullptr);
}

QDateTime LunarCalendar::monthStart(const QDate& date) const {
  if (!date.isValid()) return {};
  std::lock_guard lock(mutex_);
  MonthOfDate month;
  convert(*cache_, kOrigin.daysTo(date), 0, &month);
  const qint64 day = koreanDay(month.newMoon);
  const qint64 minute = month.newMoon - day * kMinutesPerDay;
  return QDateTime(dateOfDay(day), QTime(static_cast<int>(minute / 60), static_cast<int>(minute % 60)),
                   Qt::OffsetFromUTC, static_cast<int>(kKoreanOffset * 60));
}
