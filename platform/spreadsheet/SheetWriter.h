#pragma once
// Writes a workbook of one sheet as an .xlsx file (libxlsxwriter underneath). Rows are written
// in order, top to bottom: each finished row goes to disk, so a sheet of any length takes the
// same memory. The file appears under its name only when it is complete.

#include <QList>
#include <QString>
#include <memory>

namespace sheet {

struct CellStyle {
  bool bold = false;
  double fontSize = 0;     // points; 0 is the standard size
  int fontColour = 0;      // palette index (Palette.h); 0 is automatic
  int interiorColour = 0;  // palette index; 0 is none
  QString numberFormat;    // empty is General
  bool wrap = false;       // lines wrap within the cell
  bool top = false;        // aligned to the top of the cell
  bool operator==(const CellStyle&) const = default;
};

// Characters `first` to `last` (counted from 1, inclusive) of a rich text in a font colour.
struct ColouredRun {
  int first = 0;
  int last = 0;
  int fontColour = 0;
};

class SheetWriter {
 public:
  // A new workbook whose only sheet is `sheetName`; nothing is on disk until save().
  SheetWriter(QString path, const QString& sheetName);
  ~SheetWriter();
  SheetWriter(const SheetWriter&) = delete;
  SheetWriter& operator=(const SheetWriter&) = delete;

  // The style's number for the write calls; the same style gives the same number.
  int style(const CellStyle& style);

  // Rows and columns count from 0. A row before the current one can no longer be written.
  void text(int row, int column, const QString& text, int style = -1);
  void number(int row, int column, double value, int style = -1);
  // A text with coloured character runs; `base` gives the cell's style and the font of every
  // run (its colour aside).
  void richText(int row, int column, const QString& text, const QList<ColouredRun>& runs, const CellStyle& base);
  // Merges columns `firstColumn` to `lastColumn` of `row` into one cell of `style`; the text of
  // the merged cell is written afterwards into its first column.
  void merge(int row, int firstColumn, int lastColumn, int style);
  void rowHeight(int row, double points);
  // Width in column units (see CellText.h) and the style of columns `first` to `last`.
  void columns(int first, int last, double width, int style = -1);
  // The cell selected when the workbook opens.
  void select(int row, int column);

  // Writes the file. With `replace` an existing file of that name is replaced; without it an
  // existing file stays and the new one takes the name with a number added ("name_2.xlsx"),
  // which path() then tells. False, with error(), when it could not be written.
  bool save(bool replace);
  // The first failure, in Korean; empty while all went well.
  const QString& error() const { return error_; }
  const QString& path() const { return path_; }

 private:
  struct Workbook;
  void fail(const QString& what);
  bool publish(bool replace);
  bool rowAllowed(int row);

  QString path_;
  QString workPath_;  // where the workbook is assembled before it takes its name
  std::unique_ptr<Workbook> book_;
  QString error_;
  int currentRow_ = 0;
};

}  // namespace sheet
