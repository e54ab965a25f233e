/*
 * Draws a one-line caption that slides leftward across the widget, moved by a 40 ms timer that
 * runs only while the widget is shown and not stopped. Each tick adds 2 to offset_ and resets it
 * to 0 once the caption has fully left the left edge, so the text comes back in from the right.
 * Once stop() has been called, showing the widget again does not restart the timer.
 */
#include "client/app/forms/NoticeTicker.h"

#include <QPainter>
#include <QTimerEvent>

NoticeTicker::NoticeTicker(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("noticeTicker"));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void NoticeTicker::setCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void NoticeTicker::setColors(const QColor& text, const QColor& back) {
  text_ = text;
  back_ = back;
  update();
}

void NoticeTicker::stop() {
  stopped_ = true;
  timer_.stop();
}

QSize NoticeTicker::sizeHint() const { return QSize(300, fontMetrics().height() + 4); }

void NoticeTicker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), back_);
  p.setPen(text_);
  const int width = fontMetrics().horizontalAdvance(caption_);
  // At offset 0 the caption starts just past the right edge; with a width of 300 and offset 100
  // the text begins at x 200.
  const int x = this->width() - offset_;
  p.drawText(QRect(x, 0, width + 4, height()), Qt::AlignVCenter | Qt::AlignLeft, caption_);
}

void NoticeTicker::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_.timerId()) return QWidget::timerEvent(event);
  const int width = fontMetrics().horizontalAdvance(caption_);
  offset_ += 2;
  // The reset waits until the whole caption is gone: with a width of 300 and a 120-pixel caption,
  // it happens once offset passes 420, when x is already left of -120.
  if (offset_ > this->width() + width) offset_ = 0;
  update();
}

void NoticeTicker::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!stopped_) timer_.start(40, this);
}

void NoticeTicker::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  timer_.stop();
}
