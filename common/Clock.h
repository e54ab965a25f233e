#pragma once
// The time as every rule sees it (cut-offs, today, next business day). The program passes the
// system clock; tests pass a fixed one.

#include <QDate>
#include <QDateTime>

class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;
  QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
 public:
  QDateTime now() const override;
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
  QDateTime now() const override { return at_; }
  void set(const QDateTime& at) { at_ = at; }
  void advanceSeconds(qint64 seconds) { at_ = at_.addSecs(seconds); }

 private:
  QDateTime at_;
};
