/*
 * Gives googletest a readable form of LunarDate for failure messages: date, leap marker, then the
 * month length, 29 or 30.
 */
#pragma once
// Lunar dates in test failure messages: "2008-08-16 leap 30".

#include <cstdio>
#include <ostream>

#include "client/app/calendar/LunarCalendar.h"

inline void PrintTo(const LunarDate& d, std::ostream* os) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d%s %d", d.year, d.month, d.day, d.leap ? " leap" : "",
                d.longMonth ? 30 : 29);
  *os << text;
}
