#pragma once
// The messages and choosers of a benchmark: nothing is shown, errors go to stderr, and every
// question is answered by a rule the benchmark picks, so the measured work runs without a person.
#include <cstdio>

#include "common/Choosers.h"
#include "common/Messages.h"

class QuietMessages : public Messages {
 public:
  enum class Confirm { Yes, No, AsOffered };
  explicit QuietMessages(Confirm confirm = Confirm::Yes) : confirm_(confirm) {}

  void information(const QString&) override {}
  void error(const QString& text) override { std::fprintf(stderr, "error: %s\n", text.toUtf8().constData()); }
  bool confirm(const QString&, bool yes) override {
    return confirm_ == Confirm::AsOffered ? yes : confirm_ == Confirm::Yes;
  }
  MsgButton question(const QString&, MsgButtons, MsgButton d) override { return d; }
  MsgButton box(const QString&, const QString&, MsgIcon, MsgButtons, MsgButton d) override { return d; }
  void showWait(const QString&) override {}
  void showProgress(const QString&, int, int, bool) override {}
  void stepProgress() override {}
  void closeWait() override {}
  std::optional<QString> inputText(const QString&, const QString&, const QString&) override { return std::nullopt; }
  std::optional<QString> inputSecret(const QString&, const QString&, const QString&) override { return std::nullopt; }

 private:
  Confirm confirm_;
};

class NoChoosers : public Choosers {
 public:
  QString openFile(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFile(const QString&, const QString&, const QString&, const QString&, const QString&) override { return {}; }
  QString folder(const QString&, const QString&) override { return {}; }
};
