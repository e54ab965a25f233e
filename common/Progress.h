#pragma once
// How long operations report: the engine calls start, then step per unit of work (false means
// the user cancelled), then finish. The screens implement it over the wait window; the command
// line over stderr; tests with a counter.

#include <QString>

class Progress {
 public:
  virtual ~Progress() = default;
  virtual void start(const QString& text, int total) = 0;
  // False when the user asked to stop.
  virtual bool step() = 0;
  virtual void finish() = 0;
};

class NullProgress final : public Progress {
 public:
  void start(const QString&, int) override {}
  bool step() override { return true; }
  void finish() override {}
};
