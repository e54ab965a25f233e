#pragma once
// A workbook read into the grid of the import preview: the heading row found by "이름" in
// column A becomes the title row, the rows below it with a name in column A the payer rows,
// one after another (a row without a name leaves no gap). Without a heading row every row with
// a name is a payer row and the titles stay as they were.

#include <QList>
#include <QString>
#include <QStringList>

class Messages;

namespace imports {

struct ImportGrid {
  QStringList titles;        // grid row 0
  QList<QStringList> rows;   // the payer rows: grid rows 1, 2, ...
  QList<int> sheetRows;      // the sheet row (from 1) each payer row came from
  QString note;              // said in the preview's status line when it shows no checks
};

// The titles of the consent import's ten columns before a heading row replaces them.
const QStringList& consentColumnTitles();

// Reads `columns` columns of the workbook `path` into `grid`, with the wait text after each
// payer row. False when nothing was read: an empty name (after trimming) does nothing; a file
// that cannot be read is said through `messages` and leaves the grid as it was.
bool readWorkbookGrid(const QString& path, int columns, Messages& messages, ImportGrid* grid);

}  // namespace imports
