#include "client/app/calendar/BusinessCalendar.h"

#include <algorithm>
#include <map>
#include <vector>

#include "common/Clock.h"

namespace holidays {

const QStringList& solarList() {
  static const QStringList list = {QStringLiteral("0101"), QStringLiteral("0301"), QStringLiteral("0501"),
                                   QStringLiteral("0505"), QStringLiteral("0606"), QStringLiteral("0815"),
                                   QStringLiteral("1003"), QStringLiteral("1009"), QStringLiteral("1225")};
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

// Far beyond any run of holidays: a search that goes further has met an invalid date.
constexpr int kSearchLimitDays = 400;

// The years the law's rules begin.
constexpr int kHangulDayAgain = 2013;
constexpr int kSubstituteHolidays = 2014;  // 설날, 추석 (when a day falls on a Sunday or on another holiday), 어린이날
constexpr int kSubstituteNationalDays = 2021;
constexpr int kSubstituteBuddhaChristmas = 2023;

bool weekend(const QDate& d) { return d.dayOfWeek() >= Qt::Saturday; }

// One holiday on one day, as the substitute rules see it.
struct Occasion {
  HolidayReason reason;
  bool substitutable;  // its rule gives a substitute in this year
  bool period;         // a day of the 설날 or 추석 period: only a Sunday (or another holiday) is lost
};

}  // namespace

QString holidayReasonText(HolidayReason reason) {
  switch (reason) {
    case HolidayReason::Weekend: return QStringLiteral("weekend");
    case HolidayReason::Solar: return QStringLiteral("solar");
    case HolidayReason::Lunar: return QStringLiteral("lunar");
    case HolidayReason::Substitute: return QStringLiteral("substitute");
    case HolidayReason::Listed: return QStringLiteral("listed");
    case HolidayReason::None: break;
  }
  return {};
}

BusinessCalendar::BusinessCalendar() : BusinessCalendar(ListedHolidays::installed()) {}

BusinessCalendar::BusinessCalendar(ListedHolidays listed) : listed_(std::move(listed)) {}

QHash<QDate, HolidayReason> BusinessCalendar::computeYear(int year) const {
  // Every holiday of the year by day; a day may hold several (어린이날 and 부처님오신날).
  std::map<QDate, std::vector<Occasion>> days;
  auto add = [&](const QDate& d, HolidayReason reason, bool substitutable, bool period = false) {
    if (d.isValid()) days[d].push_back(Occasion{reason, substitutable, period});
  };
  const bool periods = year >= kSubstituteHolidays;
  const bool nationalDays = year >= kSubstituteNationalDays;
  const bool buddhaChristmas = year >= kSubstituteBuddhaChristmas;

  add(QDate(year, 1, 1), HolidayReason::Solar, false);
  add(QDate(year, 3, 1), HolidayReason::Solar, nationalDays);
  add(QDate(year, 5, 5), HolidayReason::Solar, periods);
  add(QDate(year, 6, 6), HolidayReason::Solar, false);
  add(QDate(year, 8, 15), HolidayReason::Solar, nationalDays);
  add(QDate(year, 10, 3), HolidayReason::Solar, nationalDays);
  if (year >= kHangulDayAgain) add(QDate(year, 10, 9), HolidayReason::Solar, nationalDays);
  add(QDate(year, 12, 25), HolidayReason::Solar, buddhaChristmas);

  // The lunar holidays of the year by the lunar calendar; a leap month holds none.
  for (QDate d(year, 1, 1); d.isValid() && d.year() == year; d = d.addDays(1)) {
    const LunarDate l = lunar_.lunarDate(d);
    if (!l.isValid() || l.leap) continue;
    if (l.month == 1 && l.day == 1) {
      for (int i = -1; i <= 1; ++i) add(d.addDays(i), HolidayReason::Lunar, periods, true);
    } else if (l.month == 4 && l.day == 8) {
      add(d, HolidayReason::Lunar, buddhaChristmas);
    } else if (l.month == 8 && l.day == 15) {
      for (int i = -1; i <= 1; ++i) add(d.addDays(i), HolidayReason::Lunar, periods, true);
    }
  }
  for (auto it = listed_.days().lowerBound(QDate(year, 1, 1)); it != listed_.days().constEnd() && it.key().year() == year; ++it)
    add(it.key(), HolidayReason::Listed, false);

  QHash<QDate, HolidayReason> out;
  // 근로자의 날: the bank is closed, but it is no public holiday: it neither loses nor gives a
  // substitute.
  const QDate labourDay(year, 5, 1);
  for (const auto& [day, occasions] : days) {
    if (day.year() != year) continue;
    HolidayReason first = HolidayReason::Listed;
    for (const Occasion& o : occasions) first = std::min(first, o.reason);  // solar, lunar, listed
    out.insert(day, first);
  }
  if (!out.contains(labourDay)) out.insert(labourDay, HolidayReason::Solar);

  // Substitute holidays: a day loses as many holidays as it holds beyond what it can give (a
  // weekday gives one, a Sunday none, a Saturday one to a 설날 or 추석 day only); each lost
  // holiday whose rule is in force brings the first later day that is no holiday, no weekend
  // and no substitute already.
  for (const auto& [day, occasions] : days) {
    int substitutable = 0, periodDays = 0;
    for (const Occasion& o : occasions) {
      substitutable += o.substitutable ? 1 : 0;
      periodDays += o.period ? 1 : 0;
    }
    if (substitutable == 0) continue;
    const int gives = day.dayOfWeek() == Qt::Sunday ? 0 : day.dayOfWeek() == Qt::Saturday ? (periodDays > 0 ? 1 : 0) : 1;
    int lost = std::min<int>(substitutable, static_cast<int>(occasions.size()) - gives);
    for (QDate next = day.addDays(1); lost > 0 && next.isValid(); next = next.addDays(1)) {
      if (weekend(next) || days.count(next) > 0 || next == labourDay || out.value(next) == HolidayReason::Substitute) continue;
      if (next.year() == year) out.insert(next, HolidayReason::Substitute);
      --lost;
    }
  }
  return out;
}

QHash<QDate, HolidayReason> BusinessCalendar::yearHolidays(int year) const {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = years_.find(year);
  if (it == years_.end()) it = years_.insert(year, computeYear(year));
  return *it;  // shared, not copied
}

HolidayReason BusinessCalendar::holidayReason(const QDate& date) const {
  if (!date.isValid()) return HolidayReason::None;
  if (weekend(date)) return HolidayReason::Weekend;
  return yearHolidays(date.year()).value(date, HolidayReason::None);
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
