/*
 * Builds the picture-button panel: a picture area on the left holding one button per
 * pictureButtons() entry, and the notice panel to its right. Each button renders its normal and
 * lit pixmaps once, at construction. Its clicks are forwarded as buttonClicked with the entry's
 * number. The area's painting is taken over through an event filter, so that the chosen start
 * picture, or a cached default drawing, fills the area behind the buttons.
 */
#include "client/app/forms/PicturePanel.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>

#include "client/app/MainMenu.h"
#include "client/app/forms/NoticePanel.h"
#include "client/app/forms/Pictures.h"

PictureButton::PictureButton(int number, const QString& caption, QWidget* parent)
    : QAbstractButton(parent), number_(number) {
  setObjectName(QStringLiteral("pictureButton%1").arg(number));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setAccessibleName(caption);
  // The pixmaps are rendered at physical size (kSize times the ratio) and tagged with that ratio,
  // so they draw sharp at kSize logical pixels. The ratio is read only here, so the pixmaps are
  // not redrawn later.
  const qreal ratio = devicePixelRatioF();
  normal_ = pictures::button(number, caption, kSize * ratio, false);
  lit_ = pictures::button(number, caption, kSize * ratio, true);
  normal_.setDevicePixelRatio(ratio);
  lit_.setDevicePixelRatio(ratio);
  setFixedSize(kSize);
}

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Keyboard focus lights the button just as hovering does. A pressed button is drawn one pixel
  // down and to the right.
  const QPixmap& pm = (hovered_ || hasFocus()) ? lit_ : normal_;
  p.drawPixmap(isDown() ? QPoint(1, 1) : QPoint(0, 0), pm);
}

void PictureButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

PicturePanel::PicturePanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("picturePanel"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  area_ = new QWidget(this);
  area_->setObjectName(QStringLiteral("pictureArea"));
  area_->installEventFilter(this);
  layout->addWidget(area_, 1);

  auto* grid = new QGridLayout(area_);
  grid->setContentsMargins(24, 24, 24, 24);
  grid->setHorizontalSpacing(18);
  grid->setVerticalSpacing(18);
  // Row 1 holds buttons 1 to 4 in columns 1 to 4, and row 2 holds the nested layout spanning those
  // columns. The stretched columns 0 and 5 keep both rows centred.
  grid->setRowStretch(0, 3);  // room for the picture's own title
  grid->setRowStretch(3, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(5, 1);
  // Four services on the first row; the inquiry, send/receive and end buttons centred below.
  auto* second = new QHBoxLayout;
  second->setSpacing(18);
  second->addStretch();
  for (const PictureButtonEntry& def : pictureButtons()) {
    auto* b = new PictureButton(def.number, def.caption, area_);
    QString tip = def.toolTip;
    tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    b->setToolTip(tip);
    b->setToolTipDuration(30000);
    connect(b, &QAbstractButton::clicked, this, [this, n = def.number] { emit buttonClicked(n); });
    // Entries numbered up to 4 take the grid column equal to their number. All other entries are
    // appended in list order between the two stretches of the second row.
    if (def.number <= 4) grid->addWidget(b, 1, def.number);
    else second->addWidget(b);
    // buttons_ follows list order, and button(n) reads index n-1, so it finds button n only when
    // the entries are listed as 1, 2, 3 and so on.
    buttons_ << b;
  }
  second->addStretch();
  grid->addLayout(second, 2, 1, 1, 4);

  notice_ = new NoticePanel(this);
  layout->addWidget(notice_);
}

void PicturePanel::setBackground(const QImage& image) {
  background_ = image;
  area_->update();
}

PictureButton* PicturePanel::button(int number) const {
  // Any number below 1 or above the button count gives nullptr.
  return number >= 1 && number <= buttons_.size() ? buttons_[number - 1] : nullptr;
}

bool PicturePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == area_ && event->type() == QEvent::Paint) {
    // Returning true consumes the paint event, so the area's own painting never runs. The painter
    // is opened on the area while that area is handling its paint event.
    paintPicture(area_);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void PicturePanel::paintPicture(QWidget* area) {
  QPainter p(area);
  const QSize size = area->size();
  if (background_.isNull()) {
    // The default drawing is regenerated only when the area's size changes; otherwise the cached
    // copy is reused.
    if (drawn_.size() != size) drawn_ = pictures::defaultBackground(size);
    p.drawImage(0, 0, drawn_);
    return;
  }
  // Fill the area, keeping the picture's proportions; what overflows is cut evenly.
  const QSize scaled = background_.size().scaled(size, Qt::KeepAspectRatioByExpanding);
  const QRect target(QPoint((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2), scaled);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(target, background_);
}
