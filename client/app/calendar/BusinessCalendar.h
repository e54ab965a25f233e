#pragma once
// The partner bank's business days: weekends, the solar holidays and the lunar holidays are
// closed; transfers are dated on the days in between.

#include <QDate>
#include <QString>
#include <QStringList>

#include "client/app/calendar/LunarCalendar.h"

class Clock;

namespace holidays {
// Month and day "MMDD" of the fixed-date holidays.
const QStringList& solarList();
// Lunar month and day "MMDD" of the lunar holidays; "1230" makes the day before the lunar new
// year a holiday only when the 12th month has 30 days.
const QStringList& lunarList();
}  // namespace holidays

enum class HolidayReason { None, Weekend, Solar, Lunar };

// "weekend", "solar", "lunar"; empty for None.
QString holidayReasonText(HolidayReason reason);

class BusinessCalendar {
 public:
  BusinessCalendar() = default;

  // The first of the reasons that makes `date` a holiday: Saturday or Sunday, the solar list,
  // then the lunar list by the lunar month and day (a leap month's days count as well).
  HolidayReason holidayReason(const QDate& date) const;
  bool isHoliday(const QDate& date) const { return holidayReason(date) != HolidayReason::None; }

  // The first day after `today` that is not a holiday.
  QDate nextBusinessDay(const QDate& today) const;
  QDate nextBusinessDay(const Clock& clock) const;
  // The day on which the ninth non-holiday after `today` is reached (counting from tomorrow).
  QDate latestTransferDate(const QDate& today) const;
  QDate latestTransferDate(const Clock& clock) const;

  // `first` minus `second` in calendar days: negative when `first` is earlier.
  static qint64 daysBetween(const QDate& first, const QDate& second);

  const LunarCalendar& lunar() const { return lunar_; }

 private:
  QDate nthBusinessDayAfter(const QDate& today, int n) const;

  LunarCalendar lunar_;
};
