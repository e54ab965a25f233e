#include "client/reports/paint/ReportPainter.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <optional>

#include "client/reports/Report.h"
#include "common/Progress.h"

namespace reports {
namespace {

constexpr std::array<Font, 5> kFonts{Font::Title, Font::Heading, Font::Label, Font::Body, Font::Small};
const QColor kShade(232, 232, 232);

// Draws the bands of one page on one device: the fonts and their metrics resolved for the
// device once per page.
class PageDrawer {
 public:
  PageDrawer(QPainter& painter, Report& report, int page)
      : p_(painter), report_(report), page_(page), sx_(painter.device()->logicalDpiX() / 25.4), sy_(painter.device()->logicalDpiY() / 25.4) {
    for (size_t i = 0; i < kFonts.size(); ++i) {
      fonts_[i] = ReportPainter::font(kFonts[i]);
      metrics_[i].emplace(fonts_[i], painter.device());
    }
    p_.setRenderHint(QPainter::Antialiasing, false);
    p_.setRenderHint(QPainter::TextAntialiasing, true);
    p_.setPen(Qt::black);
  }

  // Draws a band with its top at `top` millimetres; `row` names the detail row of a detail band
  // (-1: the values are the header's).
  void band(const Band& band, double top, int row = -1) {
    for (const Item& item : band.items) {
      const QRectF r(item.rect.x() * sx_, (top + item.rect.y()) * sy_, item.rect.width() * sx_, item.rect.height() * sy_);
      switch (item.kind) {
        case Item::Shade: p_.fillRect(r, kShade); break;
        case Item::Box:
          p_.setPen(QPen(Qt::black, item.weight * sx_));
          p_.setBrush(Qt::NoBrush);
          p_.drawRect(r);
          break;
        case Item::Line:
          p_.setPen(QPen(Qt::black, item.weight * sy_));
          p_.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
          break;
        case Item::Text: text(r, item, row); break;
      }
    }
  }

 private:
  void text(const QRectF& r, const Item& item, int row) {
    QString t;
    if (item.pageNumber)
      t = item.literal.arg(page_ + 1);
    else if (!item.value.isEmpty())
      t = row >= 0 ? report_.rowText(row, item.value) : report_.headerText(item.value);
    else
      t = item.literal;
    if (t.isEmpty()) return;
    const size_t f = static_cast<size_t>(std::find(kFonts.begin(), kFonts.end(), item.font) - kFonts.begin());
    QFont font = fonts_[f];
    std::optional<QFontMetricsF> shrunk;
    const QFontMetricsF* fm = &*metrics_[f];
    double width = fm->horizontalAdvance(t);
    // A text wider than its cell is set smaller (down to 60 %) rather than cut; what is still
    // wider is clipped at the cell.
    bool clip = false;
    if (width > r.width() && width > 0) {
      font.setPointSizeF(font.pointSizeF() * std::max(0.6, r.width() / width));
      shrunk.emplace(font, p_.device());
      fm = &*shrunk;
      width = fm->horizontalAdvance(t);
      clip = width > r.width();
    }
    double x = r.left();
    if (item.align == Align::Right) x = r.right() - width;
    if (item.align == Align::Center) x = r.left() + (r.width() - width) / 2;
    const double baseline = r.top() + (r.height() - fm->ascent() - fm->descent()) / 2 + fm->ascent();
    p_.setPen(Qt::black);
    p_.setFont(font);
    if (clip) {
      p_.save();
      p_.setClipRect(r);
    }
    drawWords(t, x, baseline, *fm);
    if (clip) p_.restore();
  }

  // Draws the words of a text at their places, leaving the blanks between them undrawn: the
  // Korean fonts map their blank glyph back to a control character, which a PDF would hand to
  // whoever copies or searches the text. Readers see the gaps as blanks.
  void drawWords(const QString& t, double x, double baseline, const QFontMetricsF& fm) {
    qsizetype i = 0;
    while (i < t.size()) {
      while (i < t.size() && t[i].isSpace()) ++i;
      qsizetype end = i;
      while (end < t.size() && !t[end].isSpace()) ++end;
      if (end > i) {
        const double offset = i == 0 ? 0 : fm.horizontalAdvance(t.left(i));
        p_.drawText(QPointF(x + offset, baseline), t.mid(i, end - i));
      }
      i = end;
    }
  }

  QPainter& p_;
  Report& report_;
  int page_;
  double sx_, sy_;
  std::array<QFont, kFonts.size()> fonts_;
  std::array<std::optional<QFontMetricsF>, kFonts.size()> metrics_;
};

}  // namespace

QFont ReportPainter::font(Font role) {
  QFont f;
  f.setFamilies({QStringLiteral("NanumGothic"), QStringLiteral("Noto Sans CJK KR"), QStringLiteral("UnDotum")});
  f.setStyleHint(QFont::SansSerif);
  f.setKerning(false);
  switch (role) {
    case Font::Title:
      f.setPointSizeF(15);
      f.setBold(true);
      break;
    case Font::Heading:
      f.setPointSizeF(9);
      f.setBold(true);
      break;
    case Font::Label: f.setPointSizeF(7.5); break;
    case Font::Body: f.setPointSizeF(7.5); break;
    case Font::Small: f.setPointSizeF(7); break;
  }
  return f;
}

void ReportPainter::drawPage(QPainter& painter, int index) {
  const ReportLayout& l = report_.layout();
  const PagePlan plan = report_.pagination().page(index);
  PageDrawer draw(painter, report_, index);
  double y = ReportLayout::kMargin;
  draw.band(l.pageHeader, y);
  y += l.pageHeader.height;
  if (plan.title) {
    draw.band(l.title, y);
    y += l.title.height;
  }
  if (plan.columnHeader) {
    draw.band(l.columnHeader, y);
    y += l.columnHeader.height;
  }
  for (int row = plan.firstRow; row < plan.endRow; ++row) {
    draw.band(l.detail, y, row);
    y += l.detail.height;
  }
  if (plan.summary) draw.band(l.summary, y);
  draw.band(l.pageFooter, ReportLayout::kPageHeight - ReportLayout::kMargin - l.pageFooter.height);
}

bool ReportPainter::drawPages(QPainter& painter, QPagedPaintDevice& device, int from, int to, Progress& progress) {
  for (int page = from; page <= to; ++page) {
    if (page > from && !device.newPage()) return false;
    drawPage(painter, page);
    // A row that could not be read would print empty: the output is refused instead.
    if (!report_.readStatus()) return false;
    if (!progress.step()) return false;
  }
  return true;
}

bool writePdf(Report& report, const QString& fileName, Progress& progress, QString* error) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  bool ok = false;
  {
    QPdfWriter writer(&file);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    writer.setResolution(600);
    writer.setTitle(report.description().title);
    writer.setCreator(QStringLiteral("FbTarn"));
    QPainter painter;
    if (painter.begin(&writer)) {
      ok = ReportPainter(report).drawPages(painter, writer, 0, report.pageCount() - 1, progress);
      ok = painter.end() && ok;
    }
  }
  if (!ok || file.error() != QFileDevice::NoError) {
    if (error) *error = !report.readStatus() ? report.readStatus().text() : file.errorString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace reports
