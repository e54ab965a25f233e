#pragma once
// What keeps one address from taking the server: a cap on its connections at once, and a
// growing delay before each login from an address whose recent logins failed. Shared by every
// connection thread.

#include <QByteArray>
#include <QHash>

#include <chrono>
#include <mutex>

namespace van {

class AccessGuard {
 public:
  using Clock = std::chrono::steady_clock;

  struct Limits {
    int connectionsPerAddress = 8;
    std::chrono::milliseconds firstDelay{500};   // after the first failure
    std::chrono::milliseconds longestDelay{8000};
    std::chrono::seconds forgetAfter{600};       // failures this old no longer count
  };

  explicit AccessGuard(Limits limits) : limits_(limits) {}

  // Counts a connection of `address`; false (nothing counted) when it already has its share.
  bool enter(const QByteArray& address);
  void leave(const QByteArray& address);
  int connections(const QByteArray& address) const;

  // How long a login from `address` waits before it is checked: nothing without recent
  // failures, then the first delay, doubled with every further failure up to the longest.
  std::chrono::milliseconds loginDelay(const QByteArray& address) const;
  void loginFailed(const QByteArray& address);
  void loginSucceeded(const QByteArray& address);

  const Limits& limits() const { return limits_; }

 private:
  struct Failures {
    int count = 0;
    Clock::time_point last;
  };
  void forgetOld(Clock::time_point now) const;

  Limits limits_;
  mutable std::mutex mutex_;
  QHash<QByteArray, int> connections_;
  mutable QHash<QByteArray, Failures> failures_;
};

}  // namespace van
