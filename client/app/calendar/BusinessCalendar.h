#pragma once
// The partner bank's business days. Closed are: weekends; the solar holidays (한글날 10-09 from
// 2013); the lunar holidays by the astronomical lunar calendar (설날 with the day before and
// after, 부처님오신날, 추석 with the day before and after; never a day of a leap month); the
// substitute holidays the law gives (from 2014 for 설날, 추석 and 어린이날, from 2021 for the
// national days, from 2023 for 부처님오신날 and 성탄절); and the listed days of Holidays.txt
// (election days, one-off holidays). Transfers are dated on the days in between.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <mutex>

#include "client/app/calendar/ListedHolidays.h"
#include "client/app/calendar/LunarCalendar.h"

class Clock;

namespace holidays {
// Month and day "MMDD" of the fixed-date holidays ("1009" counts from 2013 on).
const QStringList& solarList();
// Lunar month and day "MMDD" of the lunar holidays; the day before the lunar new year ("1230" or
// "1229", whichever is the last day of the 12th month) is one as well.
const QStringList& lunarList();
}  // namespace holidays

enum class HolidayReason { None, Weekend, Solar, Lunar, Substitute, Listed };

// "weekend", "solar", "lunar", "substitute", "listed"; empty for None.
QString holidayReasonText(HolidayReason reason);

class BusinessCalendar {
 public:
  // The rules and the installation's listed days (ListedHolidays::installed()).
  BusinessCalendar();
  explicit BusinessCalendar(ListedHolidays listed);

  // The first of the reasons that makes `date` a holiday: Saturday or Sunday, the solar list,
  // the lunar holidays, a substitute holiday, a listed day.
  HolidayReason holidayReason(const QDate& date) const;
  bool isHoliday(const QDate& date) const { return holidayReason(date) != HolidayReason::None; }
  // The listed day's reason from Holidays.txt (empty for other days).
  QString listedReason(const QDate& date) const { return listed_.reason(date); }

  // The first day after `today` that is not a holiday.
  QDate nextBusinessDay(const QDate& today) const;
  QDate nextBusinessDay(const Clock& clock) const;
  // The day on which the ninth non-holiday after `today` is reached (counting from tomorrow).
  QDate latestTransferDate(const QDate& today) const;
  QDate latestTransferDate(const Clock& clock) const;

  // `first` minus `second` in calendar days: negative when `first` is earlier.
  static qint64 daysBetween(const QDate& first, const QDate& second);

  const LunarCalendar& lunar() const { return lunar_; }
  const ListedHolidays& listed() const { return listed_; }

 private:
  QDate nthBusinessDayAfter(const QDate& today, int n) const;
  // The holidays of one year other than weekends, by day.
  QHash<QDate, HolidayReason> yearHolidays(int year) const;
  QHash<QDate, HolidayReason> computeYear(int year) const;

  LunarCalendar lunar_;
  ListedHolidays listed_;
  mutable std::mutex mutex_;
  mutable QHash<int, QHash<QDate, HolidayReason>> years_;
};
