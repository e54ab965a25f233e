#include "tests/support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Implements the scripted Messages. Each call appends one formatted line to the log. Questions and
// prompts then take the next queued Answer, while the wait and progress calls only keep the state
// a test reads back. take decides what an empty queue means. Each asking method converts the
// variant to its own return type and fails the test when the queued kind does not fit. Below,
// single bits are walked from 1 up to MsgButton::Close, and the set ones are named in bit order,
// joined by '|'.
QString buttonsText(MsgButtons buttons) {
  QStringList names;
  for (unsigned bit = 1; bit <= static_cast<unsigned>(MsgButton::Close); bit <<= 1)
    if (buttons.testFlag(static_cast<MsgButton>(bit))) names << msgButtonName(static_cast<MsgButton>(bit));
  return names.join(u'|');
}

// The kind is the text before the first ": " with any "(...)" dropped, so texts("confirm") matches
// "confirm(No): x" and returns "x".
QStringList ScriptedMessages::texts(const QString& kind) const {
  QStringList out;
  for (const QString& line : log_) {
    const int colon = line.indexOf(QStringLiteral(": "));
    if (colon < 0) continue;
    QString k = line.left(colon);
    const int paren = k.indexOf(u'(');
    if (paren >= 0) k = k.left(paren);
    if (k == kind) out << line.mid(colon + 2);
  }
  return out;
}

// With refuseUnscripted set, an empty queue answers with an abandoned prompt (an empty optional)
// or false. Otherwise the test is marked failed and the logic_error unwinds the code under test.
ScriptedMessages::Answer ScriptedMessages::take(const QString& what, bool prompt) {
  if (answers_.empty() && refuseUnscripted_) return prompt ? Answer(std::optional<QString>()) : Answer(false);
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected question: " << what.toStdString();
    throw std::logic_error("no scripted answer for: " + what.toStdString());
  }
  Answer a = answers_.front();
  answers_.pop_front();
  return a;
}

// Showing a message closes any wait window first, the same in error.
void ScriptedMessages::information(const QString& text) {
  closeWait();
  log_ << QStringLiteral("information: ") + text;
}

void ScriptedMessages::error(const QString& text) {
  closeWait();
  log_ << QStringLiteral("error: ") + text;
}

// The log line records the default answer. A bool answer is used as is, and a button counts as yes
// only when it is Yes.
bool ScriptedMessages::confirm(const QString& text, bool yesIsDefault) {
  const QString line = QStringLiteral("confirm(%1): ").arg(yesIsDefault ? QStringLiteral("Yes") : QStringLiteral("No")) + text;
  log_ << line;
  const Answer a = take(line);
  if (const bool* b = std::get_if<bool>(&a)) return *b;
  if (const MsgButton* m = std::get_if<MsgButton>(&a)) return *m == MsgButton::Yes;
  ADD_FAILURE() << "text answer queued for a confirmation: " << line.toStdString();
  return false;
}

MsgButton ScriptedMessages::question(const QString& text, MsgButtons buttons, MsgButton defaultButton) {
  const QString line =
      QStringLiteral("question(%1; default %2): ").arg(buttonsText(buttons), msgButtonName(defaultButton)) + text;
  log_ << line;
  const Answer a = take(line);
  if (const MsgButton* m = std::get_if<MsgButton>(&a)) return *m;
  // true maps to Yes when Yes is offered and to Ok otherwise; false maps to No, else Cancel.
  if (const bool* b = std::get_if<bool>(&a)) {
    if (*b) return buttons.testFlag(MsgButton::Yes) ? MsgButton::Yes : MsgButton::Ok;
    return buttons.testFlag(MsgButton::No) ? MsgButton::No : MsgButton::Cancel;
  }
  ADD_FAILURE() << "text answer queued for a question: " << line.toStdString();
  return defaultButton;
}

MsgButton ScriptedMessages::box(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons,
                                MsgButton defaultButton) {
  const QString line = QStringLiteral("box(%1; %2): ").arg(caption, buttonsText(buttons)) + text;
  log_ << line;
  // An Ok-only box asks nothing, so it takes no answer from the queue.
  if (buttons == MsgButtons(MsgButton::Ok)) return MsgButton::Ok;
  const Answer a = take(line);
  if (const MsgButton* m = std::get_if<MsgButton>(&a)) return *m;
  // A text answer here falls back to defaultButton without failing the test.
  if (const bool* b = std::get_if<bool>(&a)) return *b ? MsgButton::Yes : MsgButton::No;
  return defaultButton;
}

void ScriptedMessages::showWait(const QString& text) {
  waitVisible_ = true;
  progress_ = false;
  waitText_ = text;
  log_ << QStringLiteral("wait: ") + text;
}

// The position restarts at low, and each stepProgress adds one without any bound.
void ScriptedMessages::showProgress(const QString& text, int low, int high, bool countMode) {
  waitVisible_ = true;
  progress_ = true;
  waitText_ = text;
  low_ = low;
  high_ = high;
  position_ = low;
  countMode_ = countMode;
  log_ << QStringLiteral("progress: ") + text;
}

void ScriptedMessages::stepProgress() { ++position_; }

void ScriptedMessages::closeWait() {
  waitVisible_ = false;
  progress_ = false;
}

// A plain wait window has no counter, so this gives an empty string.
QString ScriptedMessages::counterText() const {
  return progress_ ? progressCounterText(position_, low_, high_, countMode_) : QString();
}

std::optional<QString> ScriptedMessages::inputText(const QString& caption, const QString& label, const QString& value) {
  const QString line = QStringLiteral("input(%1): %2").arg(caption, label);
  log_ << line;
  // Marked as a prompt, so an unscripted refusal gives a cancelled input rather than false.
  const Answer a = take(line, true);
  if (const auto* t = std::get_if<std::optional<QString>>(&a)) return *t;
  ADD_FAILURE() << "yes/no answer queued for an input prompt: " << line.toStdString();
  return std::nullopt;
}

// The previous value is neither logged nor used.
std::optional<QString> ScriptedMessages::inputSecret(const QString& caption, const QString& label, const QString&) {
  const QString line = QStringLiteral("secret(%1): %2").arg(caption, label);
  log_ << line;
  const Answer a = take(line, true);
  if (const auto* t = std::get_if<std::optional<QString>>(&a)) return *t;
  ADD_FAILURE() << "yes/no answer queued for a password prompt: " << line.toStdString();
  return std::nullopt;
}
