/*
 * Shows a start window: a fixed 380x150 dialog that stays on top, painted entirely in paintEvent.
 * A row of dots has one lit dot that moves on with every 120 ms timer tick. showNow centres the
 * window, paints it at once and handles pending events other than user input, so the window
 * appears before the caller carries on with its start-up work. After that, the dots move only
 * while events are being handled.
 */
#include "client/app/forms/StartWindow.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include "client/app/AppNames.h"
#include "client/app/forms/Pictures.h"

namespace {
const QString kPreparing = QStringLiteral("프로그램 수행 준비중 입니다.");
const QString kPleaseWait = QStringLiteral("잠시 기다려 주십시요...");
constexpr int kDots = 8;
}  // namespace

StartWindow::StartWindow(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("StartWindow"));
  setWindowTitle(app::kStartWindowCaption);
  setWindowIcon(pictures::applicationIcon());
  setFixedSize(380, 150);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void StartWindow::showNow() {
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  show();
  raise();
  timer_.start(120, this);
  // repaint paints immediately instead of queueing a paint, so the window is drawn even if the
  // event loop does not run again soon.
  repaint();
  // User input is excluded, so clicks and key presses are not handled during start-up.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void StartWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(0xf4, 0xf8, 0xfd));
  g.setColorAt(1, QColor(0xdc, 0xe8, 0xf6));
  p.fillRect(rect(), g);
  // The icon pixmaps are drawn anew by applicationIcon() on every paint.
  p.drawPixmap(22, 28, pictures::applicationIcon().pixmap(48, 48));

  QFont f = font();
  f.setPixelSize(15);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(0x10, 0x2a, 0x4c));
  p.drawText(QRect(88, 26, width() - 100, 26), Qt::AlignLeft | Qt::AlignVCenter, kPreparing);
  f.setBold(false);
  f.setPixelSize(13);
  p.setFont(f);
  p.drawText(QRect(88, 54, width() - 100, 22), Qt::AlignLeft | Qt::AlignVCenter, kPleaseWait);

  // A row of dots, one lit at a time, running left to right.
  for (int i = 0; i < kDots; ++i) {
    // The lit dot is phase_ modulo kDots; for example, phase 10 lights the third dot. Dot centres
    // run from x 96 to x 250, in steps of 22.
    const bool lit = i == phase_ % kDots;
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? QColor(0x1f, 0x6f, 0xc5) : QColor(0xb8, 0xc8, 0xdc));
    p.drawEllipse(QPointF(96 + i * 22, 108), lit ? 6 : 4.5, lit ? 6 : 4.5);
  }
}

void StartWindow::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_.timerId()) return QWidget::timerEvent(event);
  ++phase_;
  update();
}
