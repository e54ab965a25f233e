/*
 * Paints a computer at the left, a server at the right and a line between them with QPainter.
 * While running, a QTimer advances frame_ every 90 ms to move three dots along the line, and
 * setPercent places a document on it. Each setter calls update(), so the next paintEvent shows the
 * new state.
 */
#include "library/api/session/SessionPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

constexpr int kFrames = 16;

// The screen takes the top 64% of the box, a centred stand 20% wide the next 12%, and a base the
// bottom 20%, 2 px wider on each side.
void drawComputer(QPainter& p, const QRectF& r) {
  p.setPen(QPen(QColor(70, 70, 70), 1));
  p.setBrush(QColor(222, 226, 232));
  const QRectF screen(r.left(), r.top(), r.width(), r.height() * 0.64);
  p.drawRoundedRect(screen, 3, 3);
  p.setBrush(QColor(38, 96, 168));
  p.drawRect(screen.adjusted(4, 4, -4, -4));
  p.setBrush(QColor(196, 198, 202));
  p.drawRect(QRectF(r.left() + r.width() * 0.4, screen.bottom(), r.width() * 0.2, r.height() * 0.12));
  p.drawRoundedRect(QRectF(r.left() - 2, r.bottom() - r.height() * 0.2, r.width() + 4, r.height() * 0.2), 2, 2);
}

// Three stacked units, each a third of the height less a 2 px gap; the darker pen is restored
// after each grey slot line so the next outline matches.
void drawServer(QPainter& p, const QRectF& r) {
  p.setPen(QPen(QColor(70, 70, 70), 1));
  const double unit = r.height() / 3.0;
  for (int i = 0; i < 3; ++i) {
    const QRectF box(r.left(), r.top() + i * unit, r.width(), unit - 2);
    p.setBrush(QColor(205, 210, 218));
    p.drawRoundedRect(box, 2, 2);
    p.setBrush(QColor(60, 170, 90));
    p.drawEllipse(QPointF(box.right() - 6, box.center().y()), 2.2, 2.2);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.drawLine(QPointF(box.left() + 5, box.center().y()), QPointF(box.right() - 12, box.center().y()));
    p.setPen(QPen(QColor(70, 70, 70), 1));
  }
}

void drawDocument(QPainter& p, const QPointF& centre) {
  // A 16 by 20 sheet centred on the point, its top-right corner cut by 5 px, with three ruled
  // lines.
  const QRectF sheet(centre.x() - 8, centre.y() - 10, 16, 20);
  QPainterPath path;
  path.moveTo(sheet.topLeft());
  path.lineTo(sheet.right() - 5, sheet.top());
  path.lineTo(sheet.right(), sheet.top() + 5);
  path.lineTo(sheet.bottomRight());
  path.lineTo(sheet.bottomLeft());
  path.closeSubpath();
  p.setPen(QPen(QColor(80, 80, 80), 1));
  p.setBrush(QColor(255, 252, 230));
  p.drawPath(path);
  for (int i = 0; i < 3; ++i) {
    const double y = sheet.top() + 6 + i * 4;
    p.drawLine(QPointF(sheet.left() + 3, y), QPointF(sheet.right() - 3, y));
  }
}

}  // namespace

SessionPicture::SessionPicture(bool sending, QWidget* parent) : QWidget(parent), sending_(sending) {
  setObjectName(QStringLiteral("picture"));
  timer_.setInterval(90);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // Wraps 0 to 15; 16 frames at 90 ms make one pass in about 1.44 s.
    frame_ = (frame_ + 1) % kFrames;
    update();
  });
  setMinimumSize(minimumSizeHint());
}

void SessionPicture::setPercent(int value) {
  // Out-of-range values are clamped: 150 becomes 100, -5 becomes 0.
  percent_ = std::clamp(value, 0, 100);
  update();
}

void SessionPicture::setRunning(bool running) {
  if (running) timer_.start();
  else timer_.stop();
  update();
}

void SessionPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor(246, 247, 249));
  p.setPen(QPen(QColor(200, 203, 208), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));

  // Example: at 300 by 64, h = 48, the computer spans x 12 to 72 and the server x 249.6 to 288, so
  // the line runs from 82 to 239.6.
  const double h = height() - 16;
  const QRectF computer(12, 8, h * 1.25, h);
  const QRectF server(width() - 12 - h * 0.8, 8, h * 0.8, h);
  drawComputer(p, computer);
  drawServer(p, server);

  // The line between them.
  const double y = 8 + h * 0.4;
  const double from = computer.right() + 10, to = server.left() - 10;
  p.setPen(QPen(QColor(150, 155, 165), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(from, y), QPointF(to, y));
  if (timer_.isActive()) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(38, 96, 168));
    const double step = (to - from) / kFrames;
    for (int i = 0; i < 3; ++i) {
      // The three dots sit 16 / 3 = 5 frames apart (offsets 0, 5, 10); when receiving they move
      // right to left.
      const int f = (frame_ + i * kFrames / 3) % kFrames;
      const double x = sending_ ? from + f * step : to - f * step;
      p.drawEllipse(QPointF(x, y), 2.0, 2.0);
    }
  }
  // The document, where the progress has taken it.
  const double t = percent_ / 100.0;
  const double x = sending_ ? from + (to - from) * t : to - (to - from) * t;
  // The clamp keeps the sheet, 8 px either side of its centre, within the line; at 0% it is drawn
  // at from + 8.
  drawDocument(p, QPointF(std::clamp(x, from + 8, to - 8), y));
}
