/*
 * Builds the preview grid for a text file. The columns are chosen from the layout kind, each
 * record is read with RecordReader, and the fields are cut with RecordCut and decoded from CP949.
 * The line number of every row is kept so that notes can point back to the file.
 */
#include "client/import/TextPreview.h"

#include <QLocale>

#include "client/import/TextRecords.h"
#include "common/Cp949.h"

namespace imports {
namespace {

constexpr int kHeadingLines = 10;

}  // namespace

std::optional<ImportGrid> textPreviewGrid(const QString& file, const LayoutKind& kind, const Layout& layout, QString* error) {
  const bool consent = kind.id == LayoutTable::Consent;
  QList<int> columns;
  ImportGrid grid;
  // `columns` maps each grid column to its layout row. Consent takes every row of the kind, while
  // the other kinds take only the rows the layout gives a field.
  for (int r = 0; r < kind.rows(); ++r) {
    if (!consent && !layout.hasField(r)) continue;
    columns << r;
    grid.titles << (consent ? consentColumnTitles().value(r) : kind.labels[r]);
  }
  RecordReader reader(file, layout.recordLength);
  int line = 0;
  bool truncated = false, headingFound = false;
  while (std::optional<QByteArray> record = reader.next()) {
    ++line;
    // Only the first heading within ten lines counts, and the rows collected above it are
    // discarded. A heading-like line after that is treated as data.
    if (!headingFound && line <= kHeadingLines && isHeadingRecord(*record)) {
      headingFound = true;
      grid.rows.clear();
      grid.sheetRows.clear();
      continue;
    }
    if (isBlankRecord(*record)) continue;
    // The test comes before the append, so exactly kPreviewRows rows are kept. Only a further
    // non-blank record marks the grid as truncated.
    if (grid.rows.size() >= kPreviewRows) {
      truncated = true;
      break;
    }
    const RecordCut cut(*record);
    QStringList cells;
    for (int r : columns) {
      const FieldPos pos = layout.field(r);
      cells << cp949::decodeLossy(cut.field(pos.start, pos.length)).trimmed();
    }
    grid.rows << cells;
    // The line counts every record read, including blank and heading lines, so it matches the
    // file's numbering.
    grid.sheetRows << line;
  }
  if (!reader.ok()) {
    if (error) *error = reader.error();
    return std::nullopt;
  }
  if (truncated) {
    const QString most = QLocale(QLocale::Korean).toString(kPreviewRows);
    // Rows the import would take must all be shown; a transfer preview only shows the first.
    if (consent) {
      if (error) *error = QStringLiteral("한 번에 읽을 수 있는 자료는 %1 건까지입니다.").arg(most);
      return std::nullopt;
    }
    grid.note = QStringLiteral(" 처음 %1 건만 보입니다. 자료변환은 파일의 모든 자료를 변환합니다.").arg(most);
  }
  return grid;
}

}  // namespace imports
