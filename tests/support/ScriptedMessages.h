#pragma once
// The user's side of a dialogue, for tests: every message, question and prompt is recorded as
// one line ("information: ...", "confirm(No): ...", "question(Yes|No; default Yes): ..."), and
// every answer comes from a queue filled by the test. A question with an empty queue fails the
// test: the code asked something the test did not expect.

#include <QStringList>
#include <deque>
#include <optional>
#include <variant>

#include "common/Messages.h"

class ScriptedMessages final : public Messages {
 public:
  using Answer = std::variant<bool, MsgButton, std::optional<QString>>;

  // Queue answers in the order the code will ask.
  ScriptedMessages& answerYes() { return push(true); }
  ScriptedMessages& answerNo() { return push(false); }
  ScriptedMessages& answer(MsgButton b) { return push(b); }
  ScriptedMessages& enter(const QString& text) { return push(std::optional<QString>(text)); }
  ScriptedMessages& cancelInput() { return push(std::optional<QString>()); }
  // From now on a question with an empty queue is refused (No, Cancel, an abandoned prompt)
  // instead of failing the test: for walks over many entries that only look at what is said.
  ScriptedMessages& refuseUnscripted() {
    refuseUnscripted_ = true;
    return *this;
  }

  // Everything said so far, one line per message, in order.
  const QStringList& log() const { return log_; }
  // The texts of the shown messages of one kind ("information", "error", ...).
  QStringList texts(const QString& kind) const;
  QString last() const { return log_.isEmpty() ? QString() : log_.back(); }
  void clear() { log_.clear(); }
  bool answersLeft() const { return !answers_.empty(); }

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

  // The wait window as the user would see it now.
  bool waitVisible() const { return waitVisible_; }
  QString waitText() const { return waitText_; }
  QString counterText() const;
  int progressPosition() const { return position_; }

 private:
  ScriptedMessages& push(Answer a) {
    answers_.push_back(std::move(a));
    return *this;
  }
  Answer take(const QString& what, bool prompt = false);

  std::deque<Answer> answers_;
  QStringList log_;
  bool waitVisible_ = false;
  QString waitText_;
  int low_ = 0, high_ = 0, position_ = 0;
  bool countMode_ = false;
  bool progress_ = false;
  bool refuseUnscripted_ = false;
};

QString buttonsText(MsgButtons buttons);
