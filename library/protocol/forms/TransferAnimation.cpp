/*
 * Paints two computers with a sheet of paper moving between them. A timer steps frame_ through 24
 * frames every 80 ms and repaints. paintEvent then places the sheet from the frame and from the
 * direction that setSending sets.
 */
#include "library/protocol/forms/TransferAnimation.h"

#include <QPainter>

namespace {

constexpr int kFrames = 24;

void drawComputer(QPainter& p, const QRect& r) {
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(QColor(220, 224, 230));
  // The monitor takes the top two thirds with an inset screen; below it sit a stand one third wide
  // and a base one eighth high along the bottom edge.
  const QRect screen(r.left(), r.top(), r.width(), r.height() * 2 / 3);
  p.drawRoundedRect(screen, 3, 3);
  p.setBrush(QColor(40, 90, 160));
  p.drawRect(screen.adjusted(4, 4, -4, -4));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRect(r.left() + r.width() / 3, screen.bottom() + 1, r.width() / 3, r.height() / 6));
  p.drawRect(QRect(r.left() + 2, r.bottom() - r.height() / 8, r.width() - 4, r.height() / 8));
}

}  // namespace

TransferAnimation::TransferAnimation(QWidget* parent) : QWidget(parent) {
  timer_.setInterval(80);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // After frame 23 the count wraps to 0, so the sheet jumps back to its starting side.
    frame_ = (frame_ + 1) % kFrames;
    update();
  });
  setMinimumSize(sizeHint());
}

void TransferAnimation::setSending(bool sending) {
  sending_ = sending;
  update();
}

void TransferAnimation::start() {
  frame_ = 0;
  timer_.start();
}

void TransferAnimation::stop() { timer_.stop(); }

void TransferAnimation::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The computers fill the height less 4 pixels on each side and are 5:4 wide; at the 260×56 hint,
  // h is 48 and w is 60.
  const int h = height() - 8;
  const int w = h * 5 / 4;
  const QRect left(4, 4, w, h), right(width() - 4 - w, 4, w, h);
  drawComputer(p, left);
  drawComputer(p, right);
  // The path between the two, dotted.
  const int y = 4 + h / 3;
  p.setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
  p.drawLine(left.right() + 6, y, right.left() - 6, y);
  // The sheet on its way.
  const int from = left.right() + 6, to = right.left() - 22;
  // t runs from 0 at frame 0 to 1 at frame 23, where the sheet reaches the far end of its track.
  const double t = static_cast<double>(frame_) / (kFrames - 1);
  const int x = sending_ ? from + static_cast<int>((to - from) * t) : to - static_cast<int>((to - from) * t);
  p.setPen(QPen(QColor(80, 80, 80), 1));
  p.setBrush(Qt::white);
  const QRect sheet(x, y - 10, 16, 20);
  p.drawRect(sheet);
  for (int i = 0; i < 3; ++i) p.drawLine(sheet.left() + 3, sheet.top() + 5 + i * 4, sheet.right() - 3, sheet.top() + 5 + i * 4);
}
