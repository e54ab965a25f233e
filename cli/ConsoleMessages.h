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
