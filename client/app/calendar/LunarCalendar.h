#pragma once
// The Korean lunar calendar, computed astronomically: a mean-element model of the sun and the
// moon gives the new moons, and a fixed table of the 24 solar terms numbers the months and finds
// the leap months. Every instant is Korean time (UTC + 9 h).
//
// The searches step through days, hours and minutes exactly as the method prescribes; the
// intermediate results (elongations at whole days, refined new moons, numbered months) are
// remembered, so a range of dates costs little more than one search per lunar month.

#include <QDate>
#include <QDateTime>
#include <QtGlobal>
#include <memory>
#include <mutex>

namespace lunar_detail {
struct Cache;
}

struct LunarDate {
  int year = 0;
  int month = 0;          // 1 to 12
  int day = 0;            // 1 to 30
  bool leap = false;      // a leap (intercalary) month
  bool longMonth = false; // 30 days; false for 29

  bool isValid() const { return month != 0; }
  bool operator==(const LunarDate&) const = default;
};

class LunarCalendar {
 public:
  LunarCalendar();
  ~LunarCalendar();
  LunarCalendar(const LunarCalendar&) = delete;
  LunarCalendar& operator=(const LunarCalendar&) = delete;

  // The lunar date of a solar date; an invalid LunarDate for an invalid date. Safe to call from
  // several threads.
  LunarDate lunarDate(const QDate& date) const;

  // The new moon that begins the lunar month holding `date`, in Korean time (UTC + 9 h), whole
  // minutes.
  QDateTime monthStart(const QDate& date) const;

  // Elongation of the moon from the sun in degrees [0, 360) at `days` (fractional) after
  // 1995-12-31 00:00 UTC.
  static double elongation(double days);

 private:
  std::unique_ptr<lunar_detail::Cache> cache_;
  mutable std::recursive_mutex mutex_;
};
