#pragma once
// The messages of the system on stderr. A question takes its default answer unless --yes or
// --no was given; the answer taken is printed after the question. Prompts for text are cancelled
// (a command takes its values from its arguments).

#include <QTextStream>
#include <optional>

#include "common/Messages.h"

class ConsoleMessages final : public Messages {
 public:
  ConsoleMessages(QTextStream& err, std::optional<bool> answer) : err_(err), answer_(answer) {}

  void information(const QString& text) override;
  void error(const QString& text) override;
  bool confirm(const QString& text, bool yesIsDefault) override;
  MsgButton question(const QString& text, MsgButtons buttons, MsgButton defaultButton) override;
  MsgButton box(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons,
                MsgButton defaultButton) override;
  void showWait(const QString& text) override;
  void showProgress(const QString& text, int low, int high, bool countMode) override;
  void stepProgress() override;
  void closeWait() override;
  std::optional<QString> inputText(const QString& caption, const QString& label, const QString& value) override;
  std::optional<QString> inputSecret(const QString& caption, const QString& label, const QString& previous) override;

  // Message texts use "\r" as a line break; on a console it becomes a newline.
  static QString consoleText(const QString& text);

 private:
  MsgButton answerFor(MsgButtons buttons, MsgButton defaultButton) const;

  QTextStream& err_;
  std::optional<bool> answer_;
  QString progressText_;
  int low_ = 0, high_ = 0, position_ = 0, lastPercent_ = -1;
  bool countMode_ = false;
};

// The console says what a long run is doing now and then, not row by row: every ten-thousandth
// wait text reaches `inner`; everything else passes through.
class SparseWait final : public Messages {
 public:
  explicit SparseWait(Messages& inner) : inner_(inner) {}
  void information(const QString& t) override { inner_.information(t); }
  void error(const QString& t) override { inner_.error(t); }
  bool confirm(const QString& t, bool y) override { return inner_.confirm(t, y); }
  MsgButton question(const QString& t, MsgButtons b, MsgButton d) override { return inner_.question(t, b, d); }
  MsgButton box(const QString& t, const QString& c, MsgIcon i, MsgButtons b, MsgButton d) override {
    return inner_.box(t, c, i, b, d);
  }
  void showWait(const QString& t) override {
    if (waits_++ % 10000 == 0) inner_.showWait(t);
  }
  void showProgress(const QString& t, int l, int h, bool c) override { inner_.showProgress(t, l, h, c); }
  void stepProgress() override { inner_.stepProgress(); }
  void closeWait() override { inner_.closeWait(); }
  std::optional<QString> inputText(const QString& c, const QString& l, const QString& v) override { return inner_.inputText(c, l, v); }
  std::optional<QString> inputSecret(const QString& c, const QString& l, const QString& p) override {
    return inner_.inputSecret(c, l, p);
  }

 private:
  Messages& inner_;
  qint64 waits_ = 0;
};
