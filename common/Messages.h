#pragma once
// Everything the program asks or tells the user goes through this interface: message boxes, the
// wait window with its progress, and the input prompts. The program passes the Qt implementation
// (common/widgets), the command line a console one, tests a scripted one that records every text
// and answers from a queue.

#include <QFlags>
#include <QString>
#include <optional>

enum class MsgButton : unsigned {
  None = 0,
  Ok = 0x1,
  Cancel = 0x2,
  Yes = 0x4,
  No = 0x8,
  Abort = 0x10,
  Retry = 0x20,
  Ignore = 0x40,
  YesToAll = 0x80,
  NoToAll = 0x100,
  Close = 0x200,
};
Q_DECLARE_FLAGS(MsgButtons, MsgButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgButtons)

QString msgButtonName(MsgButton b);  // "Ok", "Cancel", ... (for logs and scripted tests)

enum class MsgIcon { None, Information, Warning, Error, Question };

class Messages {
 public:
  virtual ~Messages() = default;

  // Closes the wait window; OK box with the information icon.
  virtual void information(const QString& text) = 0;
  // Closes the wait window; OK box with the error icon.
  virtual void error(const QString& text) = 0;
  // Hides the wait window; Yes/No with the question icon; Yes is the default button when
  // `yesIsDefault`. True for Yes. Shows the wait window again afterwards.
  virtual bool confirm(const QString& text, bool yesIsDefault) = 0;
  // Hides the wait window; the given buttons with the question icon; the pressed button (the
  // default one when the box is closed otherwise). Shows the wait window again.
  virtual MsgButton question(const QString& text, MsgButtons buttons, MsgButton defaultButton) = 0;
  // A box with its own caption (empty: the application title), icon and buttons.
  virtual MsgButton box(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons,
                        MsgButton defaultButton) = 0;

  // The wait window: message centred, no progress.
  virtual void showWait(const QString& text) = 0;
  // Message left-aligned, progress from low to high at low; the counter reads "low/high" in count
  // mode, otherwise "0 %".
  virtual void showProgress(const QString& text, int low, int high, bool countMode) = 0;
  // Advances by one: "position/maximum" in count mode, otherwise the rounded percentage + " %".
  virtual void stepProgress() = 0;
  // Frees the wait window and restores the default cursor.
  virtual void closeWait() = 0;

  // The input prompt: label + " :", OK " 확 인" and Cancel " 취 소"; an empty entry is not accepted.
  // The entered text, or nothing on Cancel.
  virtual std::optional<QString> inputText(const QString& caption, const QString& label, const QString& value) = 0;
  // A masked entry (empty accepted); `previous` is shown selected for a new attempt.
  virtual std::optional<QString> inputSecret(const QString& caption, const QString& label, const QString& previous) = 0;
};

// The counter text of the wait window, shared by every implementation.
QString progressCounterText(int position, int low, int high, bool countMode);
