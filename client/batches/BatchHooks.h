#pragma once
// Where the other areas plug their work into the batch screens, one place per screen logic:
// the file conversion of details (자료변환, 데이타 읽기(*.prn)), the spreadsheet export of the
// collection details (엑셀로 내보내기), and the printed reports (출 력 on the printer, 목록 출력).
// A hook left empty makes its command say that the function is not available yet; everything
// else of the screens works without them.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace batches {

class BatchDetails;
class BatchHeaders;
class RowSet;
struct TFBPrintOption;

// The rows and columns 엑셀로 내보내기 writes: one heading per column, the columns that take the
// number format "0_ " (zero-based), and every detail of the open batch in the screen's order,
// each as its cells' texts (amounts as plain digits).
struct SheetExport {
  QStringList headings;
  QList<int> numberColumns;
  int rowCount = 0;
  std::function<QStringList(int row)> row;
};

struct BatchHooks {
  // Converts a file into the open details; true when rows were added.
  std::function<bool(BatchDetails& details)> convert;
  // Writes the open details to a workbook; true when written.
  std::function<bool(BatchDetails& details, const SheetExport& sheet)> exportSheet;
  // Prints (or previews) the current batch with its details as the print dialog chose; true
  // when printed.
  std::function<bool(BatchHeaders& headers, RowSet& details, const TFBPrintOption& option)> print;
  // Prints the list of every header of the screen.
  std::function<bool(BatchHeaders& headers)> printList;
};

}  // namespace batches
