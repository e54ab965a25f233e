/*
 * Reads a workbook into an import grid. One callback per sheet row fills a local grid, which
 * replaces the caller's grid only when the whole read succeeds, so a failed read leaves the
 * caller's grid as it was.
 */
#include "client/import/WorkbookGrid.h"

#include "client/import/WorkbookExport.h"
#include "common/Messages.h"
#include "platform/spreadsheet/WorkbookReader.h"

namespace imports {

const QStringList& consentColumnTitles() {
  static const QStringList t{"이름",         "기관업체코드", "은행코드", "계좌번호", "납부자번호",
                             "주민/사업번호", "고객신청일자", "자동납부일자", "지점코드", "주민번호검사"};
  return t;
}

bool readWorkbookGrid(const QString& path, int columns, Messages& messages, ImportGrid* grid) {
  if (path.trimmed().isEmpty()) return false;
  ImportGrid read;
  // Starts from the caller's titles, which stay when no heading row appears; `grid` must not be
  // null. The note is not carried over, so a successful read leaves it empty.
  read.titles = grid->titles;
  bool headingFound = false;
  ConvertingText progress(messages);
  const sheet::ReadResult result = sheet::readWorkbook(path.trimmed(), columns, [&](int rowNumber, const QStringList& cells) {
    const QString name = cells.value(0).trimmed();
    if (name.isEmpty()) return true;
    if (!headingFound && name == QStringLiteral("이름")) {
      // The first heading row: what stood above it was the instructions, not payers.
      headingFound = true;
      read.titles = cells;
      read.rows.clear();
      read.sheetRows.clear();
      return true;
    }
    read.rows << cells;
    read.sheetRows << rowNumber;
    progress.show(rowNumber - 1);  // the sheet rows examined before this one
    return true;
  });
  // The wait window closes on failure too, before the error is shown.
  messages.closeWait();
  if (!result) {
    messages.error(result.message);
    return false;
  }
  *grid = std::move(read);
  return true;
}

}  // namespace imports
