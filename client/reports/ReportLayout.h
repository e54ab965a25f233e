#pragma once
// Where everything of a report stands on an A4 portrait page, in millimetres: the bands built
// from a description (page header, title band, column header, detail band, summary, page
// footer), and the plan of the pages. Every band has a fixed height, so the rows of any page
// are known without drawing the pages before it: a printer, the preview and a PDF draw page
// after page (or any one page) in constant memory.

#include <QList>
#include <QRectF>
#include <QString>

#include "client/reports/ReportDescription.h"

namespace reports {

enum class Font { Title, Heading, Label, Body, Small };

// One thing a band draws. The rectangle is in millimetres from the page's left edge and the
// band's top.
struct Item {
  enum Kind {
    Text,   // `literal`, or the value when one is given; "%1" in `literal` takes the page number
    Box,    // a frame
    Shade,  // a light grey fill
    Line,   // a horizontal line along the rectangle's top, `weight` millimetres thick
  };
  Kind kind = Text;
  QRectF rect;
  QString literal;
  Value value;  // the header's in the title band, the row's in the detail band
  bool pageNumber = false;
  Align align = Align::Left;
  Font font = Font::Body;
  double weight = 0.2;
};

struct Band {
  double height = 0;
  QList<Item> items;
};

struct ReportLayout {
  static constexpr double kPageWidth = 210;
  static constexpr double kPageHeight = 297;
  static constexpr double kMargin = 10;

  Band pageHeader;    // every page
  Band title;         // the first page, once
  Band columnHeader;  // every page that has detail rows (empty without details)
  Band detail;        // once per row (empty without details)
  Band summary;       // after the last row
  Band pageFooter;    // every page, at the foot

  // The height between the page header and the page footer.
  double bodyHeight() const { return kPageHeight - 2 * kMargin - pageHeader.height - pageFooter.height; }
};

// The bands of a description; without details (요약출력) the column header and the detail band
// stay empty.
ReportLayout layoutOf(const ReportDescription& description, bool withDetails);

// What one page holds.
struct PagePlan {
  int firstRow = 0;  // rows [firstRow, endRow)
  int endRow = 0;
  bool title = false;
  bool columnHeader = false;
  bool summary = false;
};

class Pagination {
 public:
  Pagination(const ReportLayout& layout, int rows);
  int pageCount() const { return pages_; }
  // Page `index` (zero-based).
  PagePlan page(int index) const;

 private:
  int rows_ = 0;
  int firstCapacity_ = 0;  // rows on the first page
  int otherCapacity_ = 1;  // rows on every other page
  bool details_ = false;
  int pages_ = 1;
};

}  // namespace reports
