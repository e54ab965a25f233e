#pragma once
#include <QPointer>
#include <QString>

#include "common/Messages.h"
#include "common/widgets/WaitWindow.h"

class QWidget;
class WaitWindow;

// Message boxes, the wait window and the input prompts with Qt widgets. Every box carries the
// application title as its caption.
class QtMessages final : public Messages {
 public:
  explicit QtMessages(QString applicationTitle = QString());
  ~QtMessages() override;

  void setApplicationTitle(const QString& title) { title_ = title; }
  const QString& applicationTitle() const { return title_; }
  // The window boxes are centred on and stand in front of (none, or hidden: the active window).
  // A box over a window that stays on top stays on top as well.
  void setParentWindow(QWidget* parent) { parent_ = parent; }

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

  WaitWindow* waitWindow() const { return wait_; }

 private:
  QWidget* dialogParent() const;
  WaitWindow* ensureWait();
  void hideWait();
  void showWaitAgain();

  QString title_;
  QPointer<QWidget> parent_;
  QPointer<WaitWindow> wait_;
  bool waitHidden_ = false;
};
