/*
 * Shows a frameless, always-on-top, non-modal window holding either a centred message alone or a
 * left-aligned message above a progress bar and counter. showMessage and showProgress both resize
 * the window to its content and centre it on the primary screen only when it is not yet visible,
 * so a window the user has dragged stays where it was. step advances the bar by one. Each of these
 * three runs pending events (without user input) so the window repaints while the caller's work
 * holds the thread. The mouse handlers let the whole window be dragged.
 */
#include "common/widgets/WaitWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "common/Messages.h"

WaitWindow::WaitWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("WaitWindow"));
  // The object-name selector keeps the border on the window itself instead of on every child
  // label.
  setStyleSheet(QStringLiteral("#WaitWindow { border: 1px solid palette(dark); }"));
  auto* outer = new QHBoxLayout(this);
  icon_ = new QLabel(this);
  QIcon appIcon = QApplication::windowIcon();
  // Without an application icon the standard information icon is used.
  if (appIcon.isNull()) appIcon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
  icon_->setPixmap(appIcon.pixmap(32, 32));
  outer->addWidget(icon_, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("message"));
  message_->setMinimumWidth(320);
  message_->setWordWrap(true);
  column->addWidget(message_);
  auto* row = new QHBoxLayout;
  bar_ = new QProgressBar(this);
  bar_->setTextVisible(false);
  counter_ = new QLabel(this);
  counter_->setObjectName(QStringLiteral("counter"));
  counter_->setMinimumWidth(80);
  counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(bar_, 1);
  row->addWidget(counter_);
  column->addLayout(row);
  outer->addLayout(column, 1);
  // Non-modal: the caller keeps running and drives the window through the show and step calls.
  setModal(false);
}

void WaitWindow::showMessage(const QString& text) {
  message_->setAlignment(Qt::AlignCenter);
  message_->setText(text);
  // With the bar and counter hidden, counterText() returns an empty string.
  bar_->hide();
  counter_->hide();
  adjustSize();
  if (!isVisible()) {
    // Centring happens only on first show; later calls keep the current position.
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
    show();
  }
  raise();
  // Paints and processes queued events but keeps clicks and keys from reaching the program's
  // windows during the work.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WaitWindow::showProgress(const QString& text, int low, int high, bool countMode) {
  countMode_ = countMode;
  message_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  message_->setText(text);
  bar_->setRange(low, high);
  // Starts at `low`; each step() adds one, so a range of 0 to 10 reaches its end after ten steps.
  bar_->setValue(low);
  bar_->show();
  counter_->show();
  updateCounter();
  adjustSize();
  if (!isVisible()) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
    show();
  }
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WaitWindow::step() {
  bar_->setValue(bar_->value() + 1);
  updateCounter();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WaitWindow::updateCounter() {
  counter_->setText(progressCounterText(bar_->value(), bar_->minimum(), bar_->maximum(), countMode_));
}

QString WaitWindow::messageText() const { return message_->text(); }
// isVisibleTo(this) reflects the counter's own shown or hidden state even while the window is
// hidden.
QString WaitWindow::counterText() const { return counter_->isVisibleTo(this) ? counter_->text() : QString(); }
int WaitWindow::position() const { return bar_->value(); }

void WaitWindow::mousePressEvent(QMouseEvent* event) {
  // Keeps the grabbed point under the cursor: a press at (500,300) on a window at (400,250) stores
  // (100,50), and a move to (600,320) puts the window at (500,270).
  dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void WaitWindow::mouseMoveEvent(QMouseEvent* event) {
  // Only drags while the left button is held.
  if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - dragOffset_);
}
