/*
 * Paints the application's artwork with QPainter at run time: the button tiles, the default start
 * background and the icon at several sizes. drawSymbol draws each button symbol in a 64x64 box,
 * which button() maps onto the tile by translating and scaling, so stroke widths scale with the
 * tile. arrow() and coin() are shared helpers that draw with the painter's current pen. Nothing is
 * cached here; callers keep the results.
 */
#include "client/app/forms/Pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace pictures {

namespace {

// One hue per button, so the seven services are told apart at a glance.
QColor tileColor(int number) {
  static const QColor colors[] = {QColor(0x1f, 0x6f, 0xc5), QColor(0x17, 0x8f, 0x7a), QColor(0x6a, 0x4f, 0xb8),
                                  QColor(0xd0, 0x7a, 0x14), QColor(0x2e, 0x8b, 0x3e), QColor(0x1c, 0x8c, 0xb0),
                                  QColor(0xb8, 0x3b, 0x3b)};
  // qBound keeps the index inside the array: numbers of 0 or less get the first colour, and
  // numbers of 8 or more get the last.
  return colors[qBound(1, number, 7) - 1];
}

void arrow(QPainter& p, QPointF from, QPointF to, qreal head) {
  p.drawLine(from, to);
  // The head's two back corners lie along directions 0.5 radians either side of the shaft. For a
  // rightward arrow with head 7, they sit about 6.1 behind the tip and 3.4 to each side.
  const qreal angle = qAtan2(to.y() - from.y(), to.x() - from.x());
  QPainterPath tip;
  tip.moveTo(to);
  tip.lineTo(to - QPointF(qCos(angle - 0.5) * head, qSin(angle - 0.5) * head));
  tip.lineTo(to - QPointF(qCos(angle + 0.5) * head, qSin(angle + 0.5) * head));
  tip.closeSubpath();
  p.save();
  // The brush takes the pen colour so that the head is filled solid. save/restore gives the caller
  // back its own brush.
  p.setBrush(p.pen().color());
  p.drawPath(tip);
  p.restore();
}

void coin(QPainter& p, QPointF centre, qreal r) {
  p.drawEllipse(centre, r, r);
  QFont f = p.font();
  // The sign's font is 1.2 times the radius, so a radius of 10 gives 12 px. It is centred in the
  // coin's bounding square, and save/restore keeps the caller's font.
  f.setPixelSize(qRound(r * 1.2));
  f.setBold(true);
  p.save();
  p.setFont(f);
  p.drawText(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), Qt::AlignCenter, QStringLiteral("₩"));
  p.restore();
}

// The drawings use a 64 x 64 box.
void drawSymbol(QPainter& p, int number) {
  // Numbers outside 1 to 7 reach the default case and draw nothing, leaving the tile without a
  // symbol.
  switch (number) {
    case 1:  // one account paying many
      coin(p, QPointF(14, 32), 10);
      // Three arrows fan out from x 27 to the heights 15, 32 and 49, each ending at one of the
      // dots drawn at x 56.
      for (int i = -1; i <= 1; ++i) arrow(p, QPointF(27, 32), QPointF(50, 32 + i * 17), 7);
      for (int i = -1; i <= 1; ++i) p.drawEllipse(QPointF(56, 32 + i * 17), 4, 4);
      break;
    case 2:  // many paying into one account
      for (int i = -1; i <= 1; ++i) p.drawEllipse(QPointF(8, 32 + i * 17), 4, 4);
      for (int i = -1; i <= 1; ++i) arrow(p, QPointF(14, 32 + i * 17), QPointF(37, 32), 7);
      coin(p, QPointF(50, 32), 10);
      break;
    case 3: {  // apartment blocks
      p.drawRect(QRectF(8, 18, 22, 40));
      p.drawRect(QRectF(34, 8, 22, 50));
      for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 2; ++col) {
          p.drawRect(QRectF(12 + col * 9, 23 + row * 8, 5, 4));
          p.drawRect(QRectF(38 + col * 9, 14 + row * 10, 5, 5));
        }
      p.drawLine(QPointF(4, 58), QPointF(60, 58));
      break;
    }
    case 4: {  // receipts arriving at the PC
      p.drawRect(QRectF(6, 10, 26, 34));
      for (int i = 0; i < 4; ++i) p.drawLine(QPointF(11, 18 + i * 6), QPointF(27, 18 + i * 6));
      p.drawRoundedRect(QRectF(36, 22, 24, 18), 2, 2);
      p.drawLine(QPointF(48, 40), QPointF(48, 46));
      p.drawLine(QPointF(41, 47), QPointF(55, 47));
      arrow(p, QPointF(20, 52), QPointF(46, 52), 6);
      break;
    }
    case 5: {  // passbook
      QPainterPath book;
      book.moveTo(8, 14);
      book.lineTo(32, 18);
      book.lineTo(56, 14);
      book.lineTo(56, 52);
      book.lineTo(32, 56);
      book.lineTo(8, 52);
      book.closeSubpath();
      p.drawPath(book);
      p.drawLine(QPointF(32, 18), QPointF(32, 56));
      for (int i = 0; i < 4; ++i) {
        p.drawLine(QPointF(13, 26 + i * 7), QPointF(27, 27 + i * 7));
        p.drawLine(QPointF(37, 27 + i * 7), QPointF(51, 26 + i * 7));
      }
      break;
    }
    case 6:  // send and receive
      p.drawRoundedRect(QRectF(4, 22, 16, 20), 2, 2);
      p.drawRoundedRect(QRectF(44, 22, 16, 20), 2, 2);
      arrow(p, QPointF(22, 26), QPointF(42, 26), 7);
      arrow(p, QPointF(42, 38), QPointF(22, 38), 7);
      break;
    case 7: {  // end
      // drawArc angles are in sixteenths of a degree: the arc starts at 120° and sweeps 300° to
      // 60°. That leaves a 60° gap at the top, which the vertical line passes through.
      p.drawArc(QRectF(14, 14, 36, 36), 120 * 16, 300 * 16);
      p.drawLine(QPointF(32, 8), QPointF(32, 32));
      break;
    }
    default: break;
  }
}

}  // namespace

QPixmap button(int number, const QString& caption, const QSize& size, bool hovered) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The tile is inset by 2 px so that the 1.5 px border and its antialiased edge are not clipped
  // at the pixmap's edge.
  const QRectF tile = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(2, 2, -2, -2);
  const QColor base = tileColor(number);
  QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
  // The lit state uses a brighter gradient and a more opaque border.
  fill.setColorAt(0, (hovered ? base.lighter(135) : base.lighter(115)));
  fill.setColorAt(1, (hovered ? base : base.darker(125)));
  p.setPen(QPen(QColor(255, 255, 255, hovered ? 230 : 140), 1.5));
  p.setBrush(fill);
  p.drawRoundedRect(tile, 12, 12);

  // The bottom 26% of the height is kept for the caption. For a 132x112 pixmap, the tile is
  // 128x108 and the caption band is about 29. The symbol side is 0.68 times the smaller of 128 and
  // 79, about 54. That places the origin near (39, 19) and the scale near 0.84, so the 3.2 pen
  // draws at about 2.7 px.
  const qreal captionHeight = size.height() * 0.26;
  const qreal side = qMin(tile.width(), tile.height() - captionHeight) * 0.68;
  const QPointF origin(tile.center().x() - side / 2, tile.top() + (tile.height() - captionHeight - side) / 2 + 4);
  p.save();
  p.translate(origin);
  p.scale(side / 64.0, side / 64.0);
  QPen stroke(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(stroke);
  p.setBrush(Qt::NoBrush);
  drawSymbol(p, number);
  p.restore();

  QFont f = p.font();
  // The caption font is half the caption band and at least 11 px; the 29-pixel band above gives 15
  // px.
  f.setPixelSize(qMax(11, qRound(captionHeight * 0.5)));
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(tile.left(), tile.bottom() - captionHeight - 2, tile.width(), captionHeight), Qt::AlignCenter,
             caption);
  return pixmap;
}

QImage defaultBackground(const QSize& size) {
  // The image is opaque, and the first fillRect writes every pixel before anything else is drawn
  // over it.
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, size.width(), size.height());
  sky.setColorAt(0, QColor(0x0b, 0x23, 0x4a));
  sky.setColorAt(0.55, QColor(0x12, 0x4e, 0x86));
  sky.setColorAt(1, QColor(0x1b, 0x86, 0x9c));
  p.fillRect(image.rect(), sky);

  // Soft light and a few wide bands, so the picture has depth without pulling the eye.
  QRadialGradient glow(QPointF(size.width() * 0.8, size.height() * 0.15), size.width() * 0.6);
  glow.setColorAt(0, QColor(255, 255, 255, 60));
  glow.setColorAt(1, QColor(255, 255, 255, 0));
  p.fillRect(image.rect(), glow);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 4; ++i) {
    QPainterPath band;
    // The bands start at 62%, 71%, 80% and 89% of the height. Each is filled down to the bottom
    // edge and is slightly more opaque than the one before, so the overlapping bands lighten
    // toward the bottom.
    const qreal y = size.height() * (0.62 + i * 0.09);
    band.moveTo(0, y);
    band.cubicTo(size.width() * 0.3, y - 60 + i * 10, size.width() * 0.7, y + 50, size.width(), y - 20);
    band.lineTo(size.width(), size.height());
    band.lineTo(0, size.height());
    band.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 14 + i * 4));
    p.drawPath(band);
  }

  QFont title = p.font();
  // The title font is a fourteenth of the height, at least 18 px; a height of 600 gives 42 px.
  title.setPixelSize(qMax(18, size.height() / 14));
  title.setBold(true);
  p.setFont(title);
  p.setPen(QColor(255, 255, 255, 235));
  const QRectF head(size.width() * 0.06, size.height() * 0.06, size.width() * 0.9, size.height() * 0.12);
  p.drawText(head, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("가온 보담 펌뱅킹 서비스"));
  QFont sub = title;
  sub.setBold(false);
  sub.setPixelSize(qMax(12, size.height() / 34));
  p.setFont(sub);
  p.setPen(QColor(220, 235, 250, 220));
  // The subtitle rectangle is the title rectangle moved down by 85% of its height, so the two
  // overlap slightly.
  p.drawText(head.translated(0, head.height() * 0.85), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("대량 입금 · 대량 출금 · 아파트 뱅킹 · 자료 송수신"));
  return image;
}

QIcon applicationIcon() {
  QIcon icon;
  // Drawing each size separately lets QIcon choose the nearest pixmap instead of scaling a single
  // one.
  for (int side : {16, 32, 48, 64}) {
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, side);
    g.setColorAt(0, QColor(0x24, 0x7b, 0xd6));
    g.setColorAt(1, QColor(0x0b, 0x3a, 0x75));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), side * 0.2, side * 0.2);
    // The scale is applied after the rounded background, so the background uses real pixels and
    // only the arrows use the 64 box. A pen of width 5 comes out at about 1.25 px at side 16.
    p.scale(side / 64.0, side / 64.0);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    arrow(p, QPointF(14, 24), QPointF(50, 24), 10);
    arrow(p, QPointF(50, 42), QPointF(14, 42), 10);
    icon.addPixmap(pm);
  }
  return icon;
}

}  // namespace pictures
