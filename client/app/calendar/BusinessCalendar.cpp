#include "client/app/calendar/BusinessCalendar.h"

#include "common/Clock.h"

namespace holidays {

const QStringList& solarList() {
  static const QStringList list = {QStringLiteral("0101"), QStringLiteral("0301"), QStringLiteral("0501"),
                                   QStringLiteral("0505"), QStringLiteral("0606"), QStringLiteral("0815"),
                                   QStringLiteral("1003"), QStringLiteral("1225")};
  return list;
}

const QStringList& lunarList() {
  static const QStringList list = {QStringLiteral("1230"), QStringLiteral("0101"), QStringLiteral("0102"),
                                   QStringLiteral("0408"), QStringLiteral("0814"), QStringLiteral("0815"),
                                   QStringLiteral("0816")};
  return list;
}

}  // namespace holidays

namespace {

QString monthDay(int month, int day) {
  return QStringLiteral("%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

// Far beyond any run of holidays: a search that goes further has met an invalid date.
constexpr int kSearchLimitDays = 400;

}  // namespace

QString holidayReasonText(HolidayReason reason) {
  switch (reason) {
    case HolidayReason::Weekend: return QStringLiteral("weekend");
    case HolidayReason::Solar: return QStringLiteral("solar");
    case HolidayReason::Lunar: return QStringLiteral("lunar");
    case HolidayReason::None: break;
  }
  return {};
}

HolidayReason BusinessCalendar::holidayReason(const QDate& date) const {
  if (!date.isValid()) return HolidayReason::None;
  if (date.dayOfWeek() >= Qt::Saturday) return HolidayReason::Weekend;
  if (holidays::solarList().contains(monthDay(date.month(), date.day()))) return HolidayReason::Solar;
  const LunarDate lunar = lunar_.lunarDate(date);
  if (lunar.isValid() && holidays::lunarList().contains(monthDay(lunar.month, lunar.day))) return HolidayReason::Lunar;
  return HolidayReason::None;
}

QDate BusinessCalendar::nthBusinessDayAfter(const QDate& today, int n) const {
  if (!today.isValid()) return {};
  QDate day = today;
  for (int step = 0; step < kSearchLimitDays; ++step) {
    day = day.addDays(1);
    if (!day.isValid()) return {};
    if (!isHoliday(day) && --n == 0) return day;
  }
  return {};
}

QDate BusinessCalendar::nextBusinessDay(const QDate& today) const { return nthBusinessDayAfter(today, 1); }
QDate BusinessCalendar::nextBusinessDay(const Clock& clock) const { return nextBusinessDay(clock.today()); }
QDate BusinessCalendar::latestTransferDate(const QDate& today) const { return nthBusinessDayAfter(today, 9); }
QDate BusinessCalendar::latestTransferDate(const Clock& clock) const { return latestTransferDate(clock.today()); }

qint64 BusinessCalendar::daysBetween(const QDate& first, const QDate& second) { return second.daysTo(first); }
