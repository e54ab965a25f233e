/*
 * A modal dialog that shows one report page at a time as an image. The constructor builds the
 * button bar and a scroll area holding a label. It wires the buttons, page spin box and zoom list
 * to showPage() and render(), then shows page 0. showPage() clamps the index, syncs the controls
 * and calls render(), which paints the page with ReportPainter into a fresh image sized by
 * scale(). Print and PDF run the caller's Commands, and only a successful print closes the dialog
 * as accepted.
 */
#include "client/reports/forms/TfmReportPreview.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "client/reports/Report.h"
#include "client/reports/paint/ReportPainter.h"

namespace reports {
namespace {

// Fixed zoom levels: combo entry n, from 2 on, takes kPercents[n - 2].
const QList<int> kPercents{50, 75, 100, 125, 150, 200};

QPushButton* button(const char* text, const char* name, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::fromLatin1(name));
  // Not auto-default, so a focused button is not pressed by Enter.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TfmReportPreview::TfmReportPreview(Report& report, Commands commands, QWidget* parent)
    : QDialog(parent), report_(report), commands_(std::move(commands)) {
  setObjectName(QStringLiteral("TfmReportPreview"));
  setWindowTitle(QStringLiteral("인쇄 미리 보기 - ") + report.description().title);
  setModal(true);
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  first_ = button("처 음", "first", this);
  previous_ = button("이 전", "previous", this);
  next_ = button("다 음", "next", this);
  last_ = button("마지막", "last", this);
  pageNumber_ = new QSpinBox(this);
  pageNumber_->setObjectName(QStringLiteral("pageNumber"));
  // The spin box is one-based, and showPage converts to and from the zero-based page_.
  pageNumber_->setRange(1, report.pageCount());
  pageCount_ = new QLabel(QStringLiteral("/ %1 쪽").arg(report.pageCount()), this);
  zoom_ = new QComboBox(this);
  zoom_->setObjectName(QStringLiteral("zoom"));
  zoom_->addItems({QStringLiteral("폭에 맞춤"), QStringLiteral("쪽 맞춤")});
  for (int p : kPercents) zoom_->addItem(QStringLiteral("%1 %").arg(p));
  print_ = button("인 쇄", "print", this);
  pdf_ = button("PDF 저장", "pdf", this);
  auto* close = button("닫 기", "close", this);
  for (QWidget* w : std::initializer_list<QWidget*>{first_, previous_, next_, last_, pageNumber_, pageCount_}) bar->addWidget(w);
  bar->addSpacing(16);
  bar->addWidget(zoom_);
  bar->addStretch(1);
  bar->addWidget(print_);
  bar->addWidget(pdf_);
  bar->addWidget(close);
  layout->addLayout(bar);

  view_ = new QLabel;
  view_->setObjectName(QStringLiteral("page"));
  view_->setAlignment(Qt::AlignCenter);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("pageArea"));
  scroll_->setBackgroundRole(QPalette::Dark);
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setWidget(view_);
  layout->addWidget(scroll_, 1);

  connect(first_, &QPushButton::clicked, this, [this] { showPage(0); });
  connect(previous_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
  connect(next_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
  connect(last_, &QPushButton::clicked, this, [this] { showPage(report_.pageCount() - 1); });
  // showPage blocks this signal while setting the value, so the spin box and showPage do not call
  // each other in a loop.
  connect(pageNumber_, &QSpinBox::valueChanged, this, [this](int n) { showPage(n - 1); });
  connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { render(); });
  connect(print_, &QPushButton::clicked, this, [this] {
    // Only a print that reports success closes the preview as accepted; a cancelled or failed
    // print keeps it open.
    if (commands_.print && commands_.print()) accept();
  });
  connect(pdf_, &QPushButton::clicked, this, [this] {
    // Saving a PDF leaves the preview open whatever the result.
    if (commands_.savePdf) commands_.savePdf();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  // A page fits the screen's height at first.
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1024, 768);
  resize(std::min(900, screen.width() - 40), screen.height() - 60);
  zoom_->setCurrentIndex(0);
  showPage(0);
}

double TfmReportPreview::scale() const {
  // 24 pixels are kept back from the viewport, and each side counts as at least 100, so a tiny
  // window still gives a positive scale. For example, a 658-pixel-wide viewport gives 634 / 210,
  // about 3.02 pixels per millimetre.
  const QSize area = scroll_->viewport()->size() - QSize(24, 24);
  const double fitWidth = std::max(100, area.width()) / ReportLayout::kPageWidth;
  const int entry = zoom_->currentIndex();
  if (entry == 0) return fitWidth;
  // Fitting the page takes the smaller of the width and height scales, so the whole sheet shows.
  if (entry == 1) return std::min(fitWidth, std::max(100, area.height()) / ReportLayout::kPageHeight);
  // Fixed percentages follow the logical DPI: at 96 dpi, 100 % is 96 / 25.4, about 3.78 pixels per
  // millimetre.
  return logicalDpiX() / 25.4 * kPercents.value(entry - 2, 100) / 100.0;
}

void TfmReportPreview::showPage(int index) {
  // Requests past either end, from buttons or keys, clamp to the first or last page.
  page_ = std::clamp(index, 0, report_.pageCount() - 1);
  const QSignalBlocker block(pageNumber_);
  pageNumber_->setValue(page_ + 1);
  const bool last = page_ == report_.pageCount() - 1;
  first_->setEnabled(page_ > 0);
  previous_->setEnabled(page_ > 0);
  next_->setEnabled(!last);
  last_->setEnabled(!last);
  render();
  // Each newly shown page starts scrolled to its top.
  scroll_->verticalScrollBar()->setValue(0);
}

void TfmReportPreview::render() {
  const double s = scale();
  // The image is rebuilt on every render, so only one page image is held. At 3 pixels per
  // millimetre it is 630 by 891.
  image_ = QImage(static_cast<int>(std::lround(ReportLayout::kPageWidth * s)), static_cast<int>(std::lround(ReportLayout::kPageHeight * s)),
                  QImage::Format_RGB32);
  // The image's resolution makes the fonts' point sizes match the page's millimetres.
  const int dotsPerMeter = static_cast<int>(std::lround(s * 1000));
  image_.setDotsPerMeterX(dotsPerMeter);
  image_.setDotsPerMeterY(dotsPerMeter);
  image_.fill(Qt::white);
  {
    QPainter painter(&image_);
    // The painter is scoped so it ends before the image is turned into a pixmap.
    ReportPainter(report_).drawPage(painter, page_);
  }
  view_->setPixmap(QPixmap::fromImage(image_));
  // The label takes the image's size so the scroll area can scroll over the whole page.
  view_->resize(image_.size());
}

void TfmReportPreview::setZoom(int entry) { zoom_->setCurrentIndex(entry); }

void TfmReportPreview::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageDown: showPage(page_ + 1); return;
    case Qt::Key_PageUp: showPage(page_ - 1); return;
    // Home and End jump to the first or last page only with Ctrl; otherwise the key goes to the
    // dialog.
    case Qt::Key_Home:
      if (event->modifiers() & Qt::ControlModifier) return showPage(0);
      break;
    case Qt::Key_End:
      if (event->modifiers() & Qt::ControlModifier) return showPage(report_.pageCount() - 1);
      break;
    default: break;
  }
  QDialog::keyPressEvent(event);
}

void TfmReportPreview::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Only the two fit entries depend on the viewport size, so fixed percentages are not redrawn on
  // resize.
  if (zoom_->currentIndex() < 2) render();
}

}  // namespace reports
