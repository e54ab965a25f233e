#include "client/reports/ReportLayout.h"

#include <algorithm>
#include <cmath>

namespace reports {
namespace {

constexpr double kLeft = ReportLayout::kMargin;
constexpr double kWidth = ReportLayout::kPageWidth - 2 * ReportLayout::kMargin;
constexpr double kRight = kLeft + kWidth;
constexpr double kPad = 1.0;         // text inside its cell
constexpr double kHeaderLine = 4.2;  // a line of column labels
constexpr double kDetailLine = 3.7;  // a line of a detail band
constexpr double kInfoRow = 5.4;     // a row of the title band's tables

Item text(QRectF rect, QString literal, Align align, Font font) {
  Item i;
  i.rect = rect;
  i.literal = std::move(literal);
  i.align = align;
  i.font = font;
  return i;
}

Item valueText(QRectF rect, const Value& value, Align align) {
  Item i;
  i.rect = rect;
  i.value = value;
  i.align = align;
  return i;
}

Item shape(Item::Kind kind, QRectF rect, double weight = 0.2) {
  Item i;
  i.kind = kind;
  i.rect = rect;
  i.weight = weight;
  return i;
}

Item pageNumber(QRectF rect, const QString& format, Align align) {
  Item i = text(rect, format, align, Font::Small);
  i.pageNumber = true;
  return i;
}

// A cell's text rectangle: the cell without its padding.
QRectF inner(double x, double y, double w, double h) { return QRectF(x + kPad, y, std::max(0.0, w - 2 * kPad), h); }

// The columns' left edges and widths of a line, by their shares of the full width.
QList<QPair<double, double>> spans(const QList<Column>& line) {
  int total = 0;
  for (const Column& c : line) total += std::max(1, c.share);
  QList<QPair<double, double>> out;
  double x = kLeft;
  for (const Column& c : line) {
    const double w = kWidth * std::max(1, c.share) / total;
    out.append({x, w});
    x += w;
  }
  return out;
}

// The column header: the labels of every line over a shaded, framed band, the labels centred
// over their columns.
Band columnHeader(const QList<QList<Column>>& lines, double top) {
  Band b;
  const double h = kHeaderLine * lines.size() + 1.0;
  b.height = top + h + 0.6;
  b.items << shape(Item::Shade, QRectF(kLeft, top, kWidth, h)) << shape(Item::Box, QRectF(kLeft, top, kWidth, h), 0.3);
  for (int l = 0; l < lines.size(); ++l) {
    const QList<QPair<double, double>> at = spans(lines[l]);
    for (int c = 0; c < lines[l].size(); ++c)
      b.items << text(inner(at[c].first, top + 0.5 + l * kHeaderLine, at[c].second, kHeaderLine), lines[l][c].label, Align::Center,
                      Font::Label);
  }
  return b;
}

// One band per row: the values of every line in their columns, a thin rule under the row when
// it has more than one line.
Band detail(const QList<QList<Column>>& lines, double lineHeight) {
  Band b;
  b.height = lineHeight * lines.size() + (lines.size() > 1 ? 0.8 : 0.0);
  for (int l = 0; l < lines.size(); ++l) {
    const QList<QPair<double, double>> at = spans(lines[l]);
    for (int c = 0; c < lines[l].size(); ++c)
      b.items << valueText(inner(at[c].first, l * lineHeight, at[c].second, lineHeight), lines[l][c].value, lines[l][c].align);
  }
  if (lines.size() > 1) b.items << shape(Item::Line, QRectF(kLeft, b.height - 0.4, kWidth, 0), 0.1);
  return b;
}

Band summary() {
  Band b;
  b.height = 9;
  b.items << shape(Item::Line, QRectF(kLeft, 1, kWidth, 0), 0.3) << text(QRectF(kLeft, 2.5, kWidth, 5), kEndMark, Align::Right, Font::Heading);
  return b;
}

// Title, "eCommerce" and the product line across the top of a band, with a rule under them.
QList<Item> masthead(const ReportDescription& d, double top) {
  return {text(QRectF(kLeft, top, kWidth * 0.65, 9), d.title, Align::Left, Font::Title),
          text(QRectF(kLeft, top, kWidth, 3.5), kECommerce, Align::Right, Font::Small),
          text(QRectF(kLeft, top + 3.5, kWidth, 5.5), d.productLine, Align::Right, Font::Heading),
          shape(Item::Line, QRectF(kLeft, top + 10, kWidth, 0), 0.5)};
}

// The title band of a document: the institution information at the left, the state table at
// the right, each under its heading.
Band documentTitle(const ReportDescription& d) {
  Band b;
  const double top = 3;
  const double tableTop = top + 6;
  const double infoLabel = 28, infoValue = 64;
  const double stateLeft = kLeft + infoLabel + infoValue + 6;
  const double stateLabel = 32, stateCount = 20, stateAmount = kRight - stateLeft - stateLabel - stateCount;
  b.items << text(QRectF(kLeft, top, infoLabel + infoValue, 5), d.infoTitle, Align::Left, Font::Heading)
          << text(QRectF(stateLeft, top, kRight - stateLeft, 5), d.stateTitle, Align::Left, Font::Heading);
  for (int r = 0; r < d.info.size(); ++r) {
    const double y = tableTop + r * kInfoRow;
    b.items << shape(Item::Shade, QRectF(kLeft, y, infoLabel, kInfoRow)) << shape(Item::Box, QRectF(kLeft, y, infoLabel, kInfoRow))
            << shape(Item::Box, QRectF(kLeft + infoLabel, y, infoValue, kInfoRow))
            << text(inner(kLeft, y, infoLabel, kInfoRow), d.info[r].label, Align::Center, Font::Label)
            << valueText(inner(kLeft + infoLabel, y, infoValue, kInfoRow), d.info[r].value, Align::Left);
  }
  // The state table: a heading row, then one row per line.
  const double cx = stateLeft + stateLabel, ax = cx + stateCount;
  b.items << shape(Item::Shade, QRectF(stateLeft, tableTop, kRight - stateLeft, kInfoRow))
          << shape(Item::Box, QRectF(stateLeft, tableTop, stateLabel, kInfoRow)) << shape(Item::Box, QRectF(cx, tableTop, stateCount, kInfoRow))
          << shape(Item::Box, QRectF(ax, tableTop, stateAmount, kInfoRow))
          << text(inner(cx, tableTop, stateCount, kInfoRow), QStringLiteral("건  수"), Align::Center, Font::Label)
          << text(inner(ax, tableTop, stateAmount, kInfoRow), QStringLiteral("금        액"), Align::Center, Font::Label);
  for (int r = 0; r < d.state.size(); ++r) {
    const double y = tableTop + (r + 1) * kInfoRow;
    const StateLine& s = d.state[r];
    b.items << shape(Item::Shade, QRectF(stateLeft, y, stateLabel, kInfoRow)) << shape(Item::Box, QRectF(stateLeft, y, stateLabel, kInfoRow))
            << shape(Item::Box, QRectF(cx, y, stateCount, kInfoRow)) << shape(Item::Box, QRectF(ax, y, stateAmount, kInfoRow))
            << text(inner(stateLeft, y, stateLabel, kInfoRow), s.label, Align::Center, Font::Label)
            << valueText(inner(cx, y, stateCount, kInfoRow), s.count, Align::Right)
            << valueText(inner(ax, y, stateAmount, kInfoRow), s.amount, Align::Right);
  }
  const int rows = std::max<int>(d.info.size(), d.state.size() + 1);
  b.height = tableTop + rows * kInfoRow + 5;
  return b;
}

}  // namespace

ReportLayout layoutOf(const ReportDescription& d, bool withDetails) {
  ReportLayout l;
  l.summary = summary();
  switch (d.form) {
    case Form::HeaderList:
      l.title.items = masthead(d, 0);
      l.title.height = 14;
      l.pageFooter.height = 7;
      l.pageFooter.items << pageNumber(QRectF(kLeft, 2, kWidth, 5), QStringLiteral("-%1-"), Align::Center);
      if (withDetails) {
        l.columnHeader = columnHeader(d.lines, 0);
        l.detail = detail(d.lines, 5.2);
      }
      break;
    case Form::Document:
      l.pageHeader.items = masthead(d, 0);
      l.pageHeader.height = 12;
      l.title = documentTitle(d);
      l.pageFooter.height = 7;
      l.pageFooter.items << pageNumber(QRectF(kLeft, 2, kWidth, 5), QStringLiteral("- %1 -"), Align::Center);
      if (withDetails) {
        l.columnHeader = columnHeader(d.lines, 0);
        l.detail = detail(d.lines, kDetailLine);
      }
      break;
    case Form::List:
      // The column header band carries the list's title, the product line and the page label.
      l.columnHeader = columnHeader(d.lines, 14);
      l.columnHeader.items << masthead(d, 0);
      l.columnHeader.items << pageNumber(QRectF(kLeft + kWidth * 0.65, 0, kWidth * 0.35 - 20, 3.5), QStringLiteral("- %1 -"),
                                         Align::Center);
      l.detail = detail(d.lines, 5.2);
      break;
  }
  return l;
}

Pagination::Pagination(const ReportLayout& layout, int rows) : rows_(std::max(0, rows)) {
  details_ = layout.detail.height > 0;
  const double body = layout.bodyHeight();
  const double first = body - layout.title.height - layout.columnHeader.height;
  if (!details_) {
    rows_ = 0;
    pages_ = first >= layout.summary.height ? 1 : 2;
    firstCapacity_ = 0;
    return;
  }
  const double d = layout.detail.height;
  const double other = body - layout.columnHeader.height;
  firstCapacity_ = std::max(0, static_cast<int>(std::floor((first + 1e-6) / d)));
  otherCapacity_ = std::max(1, static_cast<int>(std::floor((other + 1e-6) / d)));
  int pagesWithRows = 1;
  double room = first - rows_ * d;
  if (rows_ > firstCapacity_) {
    const int remaining = rows_ - firstCapacity_;
    const int more = (remaining + otherCapacity_ - 1) / otherCapacity_;
    pagesWithRows = 1 + more;
    room = other - (remaining - (more - 1) * otherCapacity_) * d;
  }
  pages_ = pagesWithRows + (room + 1e-6 < layout.summary.height ? 1 : 0);
}

PagePlan Pagination::page(int index) const {
  PagePlan p;
  if (index < 0 || index >= pages_) return p;
  p.title = index == 0;
  if (index == 0) {
    p.firstRow = 0;
    p.endRow = std::min(rows_, firstCapacity_);
  } else {
    p.firstRow = std::min(rows_, firstCapacity_ + (index - 1) * otherCapacity_);
    p.endRow = std::min(rows_, p.firstRow + otherCapacity_);
  }
  p.summary = index == pages_ - 1;
  // Every page shows the column header (of a list it also carries the title and page number).
  p.columnHeader = details_;
  return p;
}

}  // namespace reports
