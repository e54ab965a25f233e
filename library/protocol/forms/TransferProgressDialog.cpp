/*
 * Shows one transfer at a time. begin() resets the cancel state, title, bar range and direction;
 * advance() moves the bar and the percentage; end() stops the timers and hides the window. The
 * button, Esc and the close box all go through cancel(), which latches and emits cancelPressed
 * once per begin(). When confinement and top-most are both set, a 50 ms timer keeps the cursor
 * inside the frame while the window is visible.
 */
#include "library/protocol/forms/TransferProgressDialog.h"

#include "library/protocol/forms/TransferAnimation.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>

TransferProgressDialog::TransferProgressDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      animation_(new TransferAnimation(this)),
      bar_(new QProgressBar(this)),
      percent_(new QLabel(this)),
      cancel_(new QPushButton(QStringLiteral("취소"), this)) {
  setModal(false);
  bar_->setTextVisible(false);
  percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  percent_->setMinimumWidth(48);
  auto* row = new QHBoxLayout;
  row->addWidget(bar_, 1);
  row->addWidget(percent_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(animation_, 0, Qt::AlignHCenter);
  layout->addLayout(row);
  layout->addLayout(buttons);
  setFixedWidth(340);
  connect(cancel_, &QPushButton::clicked, this, &TransferProgressDialog::cancel);
  mouseTimer_.setInterval(50);
  connect(&mouseTimer_, &QTimer::timeout, this, &TransferProgressDialog::keepMouseInside);
  // Starts with a zero total, so the label reads "0 %"; since the window is not yet visible, it
  // stays hidden.
  begin(true, 0);
}

void TransferProgressDialog::setTopMost(bool topMost) {
  setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
}

void TransferProgressDialog::setConfineMouse(bool confine) { confine_ = confine; }

void TransferProgressDialog::begin(bool sending, qint64 totalBytes) {
  cancelled_ = false;
  cancel_->setEnabled(true);
  setWindowTitle(sending ? QStringLiteral("파일을 송신하고 있습니다...") : QStringLiteral("파일을 수신하고 있습니다..."));
  total_ = std::max<qint64>(totalBytes, 0);
  shift_ = 0;
  while ((total_ >> shift_) > INT_MAX) ++shift_;
  bar_->setRange(0, static_cast<int>(total_ >> shift_));
  animation_->setSending(sending);
  advance(0);
  // A zero-byte transfer shows the dialog only if it is already visible.
  if (totalBytes > 0 || isVisible()) {
    show();
    raise();
    animation_->start();
    // Confinement runs only while the window is top-most, whatever setConfineMouse() was given.
    if (confine_ && (windowFlags() & Qt::WindowStaysOnTopHint)) mouseTimer_.start();
  }
}

void TransferProgressDialog::advance(qint64 doneBytes) {
  // Clamped to 0..total, so a stray count cannot push the bar past its range or the percentage
  // past 100.
  const qint64 done = std::clamp<qint64>(doneBytes, 0, total_);
  bar_->setValue(static_cast<int>(done >> shift_));
  // 512 of 2048 bytes gives 25; a total of 0 shows 0 %.
  const int pct = total_ > 0 ? static_cast<int>(done * 100 / total_) : 0;
  percent_->setText(QStringLiteral("%1 %").arg(pct));
}

void TransferProgressDialog::end() {
  mouseTimer_.stop();
  animation_->stop();
  hide();
}

QString TransferProgressDialog::percentText() const { return percent_->text(); }
int TransferProgressDialog::progressValue() const { return bar_->value(); }
int TransferProgressDialog::progressMaximum() const { return bar_->maximum(); }

void TransferProgressDialog::reject() { cancel(); }

void TransferProgressDialog::cancel() {
  // Latched: repeated clicks or Esc emit cancelPressed only once until the next begin().
  if (cancelled_) return;
  cancelled_ = true;
  cancel_->setEnabled(false);
  emit cancelPressed();
}

void TransferProgressDialog::keepMouseInside() {
  if (!isVisible()) return;
  const QRect r = frameGeometry();
  const QPoint p = QCursor::pos();
  // Each coordinate is clamped to the frame, and the cursor moves only when it has left it.
  const QPoint inside(std::clamp(p.x(), r.left(), r.right()), std::clamp(p.y(), r.top(), r.bottom()));
  if (inside != p) QCursor::setPos(inside);
}
