#pragma once
// Draws a report's pages: one page at a time, on any device whose origin is the corner of an A4
// portrait sheet (a printer set to its full page, a PDF writer without margins, a page image of
// the preview). Millimetres of the layout become device pixels by the device's resolution, and
// fonts take their point sizes, so the page looks the same on every device.

#include <QFont>
#include <QString>

class Progress;
class QPainter;
class QPagedPaintDevice;

namespace reports {

class Report;
enum class Font;

class ReportPainter {
 public:
  explicit ReportPainter(Report& report) : report_(report) {}

  // Draws page `index` (zero-based) with `painter`, whose device is the page.
  void drawPage(QPainter& painter, int index);

  // Draws pages `from` to `to` (zero-based, inclusive) on a paged device the painter is active
  // on, a new page before each but the first. Steps `progress` once per page; false when the
  // device failed or the user stopped.
  bool drawPages(QPainter& painter, QPagedPaintDevice& device, int from, int to, Progress& progress);

  // The font of a role.
  static QFont font(Font role);

 private:
  Report& report_;
};

// Writes every page of the report into a PDF file: written aside and put in place whole, so a
// failure leaves an existing file as it was. The reason of a failure in `error`.
bool writePdf(Report& report, const QString& fileName, Progress& progress, QString* error = nullptr);

}  // namespace reports
