/*
 * Keeps, per address, how many connections are open and how many logins failed recently, both
 * under one mutex so every connection thread can share it. Callers pair enter with leave, and
 * report each login result so that loginDelay can grow or reset.
 */
#include "tools/vanserver/AccessGuard.h"

#include <algorithm>

namespace van {

bool AccessGuard::enter(const QByteArray& address) {
  std::lock_guard<std::mutex> guard(mutex_);
  int& n = connections_[address];
  if (n >= limits_.connectionsPerAddress) {
    // operator[] has just inserted a zero entry; when the limit is 0 or less, the address is
    // refused without ever being counted, so that entry is removed.
    if (n == 0) connections_.remove(address);
    return false;
  }
  ++n;
  return true;
}

void AccessGuard::leave(const QByteArray& address) {
  std::lock_guard<std::mutex> guard(mutex_);
  const auto it = connections_.find(address);
  if (it == connections_.end()) return;
  // Entries are removed when they reach zero, so the map holds only addresses with open
  // connections, and a leave without an enter does nothing.
  if (--*it <= 0) connections_.erase(it);
}

int AccessGuard::connections(const QByteArray& address) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return connections_.value(address);
}

void AccessGuard::forgetOld(Clock::time_point now) const {
  // Bounded by the addresses that failed within the last few minutes.
  for (auto it = failures_.begin(); it != failures_.end();)
    it = now - it->last > limits_.forgetAfter ? failures_.erase(it) : std::next(it);
}

std::chrono::milliseconds AccessGuard::loginDelay(const QByteArray& address) const {
  std::lock_guard<std::mutex> guard(mutex_);
  forgetOld(Clock::now());
  const auto it = failures_.constFind(address);
  if (it == failures_.constEnd() || it->count <= 0) return std::chrono::milliseconds(0);
  std::chrono::milliseconds delay = limits_.firstDelay;
  // Doubles once per failure after the first: with 500 ms and three failures this gives 500, 1000,
  // then 2000 ms. The loop stops early at the cap, and the result is clipped to 8000 ms.
  for (int i = 1; i < it->count && delay < limits_.longestDelay; ++i) delay *= 2;
  return std::min(delay, limits_.longestDelay);
}

void AccessGuard::loginFailed(const QByteArray& address) {
  std::lock_guard<std::mutex> guard(mutex_);
  const Clock::time_point now = Clock::now();
  forgetOld(now);
  Failures& f = failures_[address];
  ++f.count;
  f.last = now;
}

void AccessGuard::loginSucceeded(const QByteArray& address) {
  std::lock_guard<std::mutex> guard(mutex_);
  failures_.remove(address);
}

}  // namespace van
