/*
 * Implements Messages with QMessageBox, the wait window and TfrmUserInput. Every box goes through
 * box(), which maps the button flags and the icon to Qt, takes its parent from dialogParent() and
 * maps the pressed button back. The wait window is made on demand by ensureWait and tracked
 * through a QPointer. confirm and question hide it around the box and show it again only when they
 * were the ones to hide it, while information and error delete it. The waitHidden_ flag links
 * hideWait to showWaitAgain; closeWait and ensureWait reset it.
 */
#include "common/widgets/QtMessages.h"

#include <QApplication>
#include <QMessageBox>

#include "common/widgets/TfrmUserInput.h"
#include "common/widgets/WaitWindow.h"

namespace {

// None, and any value that is not a single flag, map to NoButton.
QMessageBox::StandardButton toQt(MsgButton b) {
  switch (b) {
    case MsgButton::Ok: return QMessageBox::Ok;
    case MsgButton::Cancel: return QMessageBox::Cancel;
    case MsgButton::Yes: return QMessageBox::Yes;
    case MsgButton::No: return QMessageBox::No;
    case MsgButton::Abort: return QMessageBox::Abort;
    case MsgButton::Retry: return QMessageBox::Retry;
    case MsgButton::Ignore: return QMessageBox::Ignore;
    case MsgButton::YesToAll: return QMessageBox::YesToAll;
    case MsgButton::NoToAll: return QMessageBox::NoToAll;
    case MsgButton::Close: return QMessageBox::Close;
    case MsgButton::None: break;
  }
  return QMessageBox::NoButton;
}

// Takes the int from standardButton(); a button that is not a standard one, or no click at all,
// maps to None, which box() then replaces with the default button.
MsgButton fromQt(int b) {
  switch (b) {
    case QMessageBox::Ok: return MsgButton::Ok;
    case QMessageBox::Cancel: return MsgButton::Cancel;
    case QMessageBox::Yes: return MsgButton::Yes;
    case QMessageBox::No: return MsgButton::No;
    case QMessageBox::Abort: return MsgButton::Abort;
    case QMessageBox::Retry: return MsgButton::Retry;
    case QMessageBox::Ignore: return MsgButton::Ignore;
    case QMessageBox::YesToAll: return MsgButton::YesToAll;
    case QMessageBox::NoToAll: return MsgButton::NoToAll;
    case QMessageBox::Close: return MsgButton::Close;
    default: return MsgButton::None;
  }
}

QMessageBox::Icon toQt(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// The texts use "\r" as a line break as well; a lone CR would not break in a label.
QString boxText(const QString& text) {
  QString t = text;
  // CR LF is folded first, so it becomes one line break rather than two.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(u'\r', u'\n');
  return t;
}

// A box over a window that stays on top (the start window) stays on top as well: it must never
// open behind the window it belongs to.
void keepAbove(QWidget* dialog, const QWidget* parent) {
  // Only a parent that is visible and flagged to stay on top passes its flag on to the dialog.
  if (parent && parent->isVisible() && parent->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

}  // namespace

QtMessages::QtMessages(QString applicationTitle) : title_(std::move(applicationTitle)) {}

QtMessages::~QtMessages() { delete wait_.data(); }

MsgButton QtMessages::box(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons,
                          MsgButton defaultButton) {
  QWidget* parent = dialogParent();
  // The box starts with no buttons; one Qt button is added below for each flag that is set.
  QMessageBox box(toQt(icon), caption.isEmpty() ? title_ : caption, boxText(text), QMessageBox::NoButton, parent);
  box.setObjectName(QStringLiteral("MessageBox"));
  keepAbove(&box, parent);
  // Walks each single bit from Ok (0x1) up to Close (0x200); for Yes | No it adds the buttons for
  // 0x4 and 0x8.
  for (unsigned bit = 1; bit <= static_cast<unsigned>(MsgButton::Close); bit <<= 1)
    if (buttons.testFlag(static_cast<MsgButton>(bit))) box.addButton(toQt(static_cast<MsgButton>(bit)));
  if (defaultButton != MsgButton::None) box.setDefaultButton(toQt(defaultButton));
  // Escape presses Cancel when the box has one, otherwise the default button; with no default
  // button, Escape is left to Qt.
  if (defaultButton != MsgButton::None) box.setEscapeButton(toQt(buttons.testFlag(MsgButton::Cancel) ? MsgButton::Cancel : defaultButton));
  box.exec();
  const MsgButton pressed = fromQt(box.standardButton(box.clickedButton()));
  // A box closed without a standard button answers with the default button.
  return pressed == MsgButton::None ? defaultButton : pressed;
}

void QtMessages::information(const QString& text) {
  // The wait window is deleted, not hidden, so it does not come back after the box.
  closeWait();
  box(text, QString(), MsgIcon::Information, MsgButton::Ok, MsgButton::Ok);
}

void QtMessages::error(const QString& text) {
  closeWait();
  box(text, QString(), MsgIcon::Error, MsgButton::Ok, MsgButton::Ok);
}

bool QtMessages::confirm(const QString& text, bool yesIsDefault) {
  // Hidden rather than closed, so the progress window of a running operation returns once the user
  // has answered.
  hideWait();
  const MsgButton b = box(text, QString(), MsgIcon::Question, MsgButton::Yes | MsgButton::No,
                          yesIsDefault ? MsgButton::Yes : MsgButton::No);
  showWaitAgain();
  return b == MsgButton::Yes;
}

MsgButton QtMessages::question(const QString& text, MsgButtons buttons, MsgButton defaultButton) {
  hideWait();
  const MsgButton b = box(text, QString(), MsgIcon::Question, buttons, defaultButton);
  showWaitAgain();
  return b;
}

// Made on first use; a window deleted elsewhere leaves wait_ null through the QPointer, so a new
// one is made. waitHidden_ is reset so that showWaitAgain does not show a new window just because
// an earlier one had been hidden.
WaitWindow* QtMessages::ensureWait() {
  if (!wait_) {
    wait_ = new WaitWindow;
    wait_->setWindowTitle(title_);
    waitHidden_ = false;
  }
  return wait_;
}

void QtMessages::hideWait() {
  // Only a visible window is hidden and remembered, so showWaitAgain never shows a window that was
  // not on screen before.
  if (wait_ && wait_->isVisible()) {
    wait_->hide();
    waitHidden_ = true;
  }
}

void QtMessages::showWaitAgain() {
  if (wait_ && waitHidden_) {
    wait_->show();
    waitHidden_ = false;
  }
}

void QtMessages::showWait(const QString& text) {
  // The wait cursor is pushed only while the message is put up and popped right after, leaving the
  // cursor stack as it was.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ensureWait()->showMessage(text);
  QApplication::restoreOverrideCursor();
}

void QtMessages::showProgress(const QString& text, int low, int high, bool countMode) {
  ensureWait()->showProgress(text, low, high, countMode);
}

void QtMessages::stepProgress() {
  // Stepping with no wait window does nothing.
  if (wait_) wait_->step();
}

void QtMessages::closeWait() {
  if (wait_) {
    // Deleted at once and the pointer cleared, so the next ensureWait makes a fresh window.
    delete wait_.data();
    wait_.clear();
  }
  // Reset so that a later showWaitAgain does not show a new window; the loop after it pops every
  // override cursor pushed so far, however many there are, to bring back the default cursor.
  waitHidden_ = false;
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

QWidget* QtMessages::dialogParent() const {
  // The parent window when it is set and visible; otherwise the active window, and failing that
  // the parent even when hidden or null, so a box may have no parent at all.
  if (parent_ && parent_->isVisible()) return parent_.data();
  return QApplication::activeWindow() ? QApplication::activeWindow() : parent_.data();
}

std::optional<QString> QtMessages::inputText(const QString& caption, const QString& label, const QString& value) {
  QWidget* parent = dialogParent();
  // A plain entry in which an empty text is refused.
  TfrmUserInput dialog(caption, label, value, false, false, parent);
  keepAbove(&dialog, parent);
  // Cancel, Escape or closing the dialog gives nothing.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.value();
}

std::optional<QString> QtMessages::inputSecret(const QString& caption, const QString& label, const QString& previous) {
  QWidget* parent = dialogParent();
  // Masked, and an empty entry is accepted.
  TfrmUserInput dialog(caption, label, previous, true, true, parent);
  keepAbove(&dialog, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.value();
}
