/*
 * Turns the system's messages into lines on the error stream, flushing after each write so they
 * appear at once. Questions, confirmations and boxes take their answer from answerFor, which uses
 * the command-line answer when the buttons allow it and the default otherwise. Progress keeps its
 * range and position and prints a counter only when the tenths digit changes or the end is
 * reached. Text and secret prompts are always declined.
 */
#include "cli/ConsoleMessages.h"

QString ConsoleMessages::consoleText(const QString& text) {
  QString t = text;
  // "\r\n" is replaced first so it becomes one newline rather than two: "a\r\nb\rc" gives
  // "a\nb\nc".
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(u'\r', u'\n');
  return t;
}

void ConsoleMessages::information(const QString& text) {
  closeWait();
  err_ << consoleText(text) << '\n';
  err_.flush();
}

void ConsoleMessages::error(const QString& text) {
  // Closes any progress first, so its text is cleared before the error line.
  closeWait();
  err_ << "오류: " << consoleText(text) << '\n';
  err_.flush();
}

MsgButton ConsoleMessages::answerFor(MsgButtons buttons, MsgButton defaultButton) const {
  if (answer_) {
    if (*answer_) {
      // With --yes, the first accepting button present in the order Yes, Ok, Retry, YesToAll is
      // chosen; with --no, the first of No, Cancel, Abort, NoToAll. For Ok|Cancel with --no the
      // result is Cancel. If none is present, the default stands.
      for (MsgButton b : {MsgButton::Yes, MsgButton::Ok, MsgButton::Retry, MsgButton::YesToAll})
        if (buttons.testFlag(b)) return b;
    } else {
      for (MsgButton b : {MsgButton::No, MsgButton::Cancel, MsgButton::Abort, MsgButton::NoToAll})
        if (buttons.testFlag(b)) return b;
    }
  }
  return defaultButton;
}

bool ConsoleMessages::confirm(const QString& text, bool yesIsDefault) {
  // Only Yes and No are offered, so the result is one of them and the printed answer matches the
  // returned bool.
  const MsgButton b = answerFor(MsgButton::Yes | MsgButton::No, yesIsDefault ? MsgButton::Yes : MsgButton::No);
  err_ << consoleText(text) << " -> " << (b == MsgButton::Yes ? "예" : "아니오") << '\n';
  err_.flush();
  return b == MsgButton::Yes;
}

MsgButton ConsoleMessages::question(const QString& text, MsgButtons buttons, MsgButton defaultButton) {
  const MsgButton b = answerFor(buttons, defaultButton);
  err_ << consoleText(text) << " -> " << msgButtonName(b) << '\n';
  err_.flush();
  return b;
}

MsgButton ConsoleMessages::box(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons,
                               MsgButton defaultButton) {
  const MsgButton b = answerFor(buttons, defaultButton);
  if (!caption.isEmpty()) err_ << '[' << caption << "] ";
  err_ << consoleText(text);
  // A box with only Ok has nothing to choose, so no answer is printed.
  if (buttons != MsgButtons(MsgButton::Ok)) err_ << " -> " << msgButtonName(b);
  err_ << '\n';
  err_.flush();
  return b;
}

void ConsoleMessages::showWait(const QString& text) {
  err_ << consoleText(text) << '\n';
  err_.flush();
}

void ConsoleMessages::showProgress(const QString& text, int low, int high, bool countMode) {
  progressText_ = text;
  low_ = low;
  high_ = high;
  position_ = low;
  countMode_ = countMode;
  // A new range restarts the position and the tenths tracking.
  lastPercent_ = -1;
  err_ << consoleText(text) << '\n';
  err_.flush();
}

void ConsoleMessages::stepProgress() {
  ++position_;
  // Every tenth of the way, so a long run shows life without flooding the terminal.
  const int span = high_ - low_;
  // An empty or reversed range counts as 100%. Otherwise, for 0..200, step 19 gives 9% and prints
  // nothing, because 9/10 and -1/10 both truncate to 0. Step 20 gives 10% and prints, and step 200
  // always prints.
  const int percent = span <= 0 ? 100 : (100 * (position_ - low_)) / span;
  if (percent / 10 != lastPercent_ / 10 || position_ == high_) {
    lastPercent_ = percent;
    err_ << "  " << progressCounterText(position_, low_, high_, countMode_) << '\n';
    err_.flush();
  }
}

void ConsoleMessages::closeWait() { progressText_.clear(); }

std::optional<QString> ConsoleMessages::inputText(const QString& caption, const QString& label, const QString&) {
  // The command line cannot read input, so the prompt is reported and nullopt returned, which the
  // caller receives as no value.
  err_ << caption << ": " << label << " 입력이 필요하지만 명령줄에서는 입력할 수 없습니다.\n";
  return std::nullopt;
}

std::optional<QString> ConsoleMessages::inputSecret(const QString& caption, const QString& label, const QString&) {
  err_ << caption << ": " << label << " 입력이 필요하지만 명령줄에서는 입력할 수 없습니다.\n";
  return std::nullopt;
}
