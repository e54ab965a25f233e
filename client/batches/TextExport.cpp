/*
 * Builds the fixed-width lines of the text export, padding or cutting each value through the fixed
 * helpers with widths in CP949 bytes. The title line reuses the same path with every column
 * left-aligned.
 */
#include "client/batches/TextExport.h"

#include "common/Cp949.h"
#include "common/FixedField.h"

namespace batches {

QByteArray exportLine(const QList<ExportColumn>& columns, const QStringList& values) {
  QByteArray line;
  for (int i = 0; i < columns.size(); ++i) {
    if (i > 0) line += ';';
    const ExportColumn& c = columns[i];
    // A value missing at the end of the list is written as an empty, padded column.
    const QString value = i < values.size() ? values[i] : QString();
    if (c.rightAligned && cp949::byteLength(value) > c.width)
      line += cp949::encode(value).value_or(QByteArray());
    else
      line += c.rightAligned ? fixed::right(value, c.width) : fixed::left(value, c.width);
  }
  return line;
}

QByteArray exportTitleLine(const QList<ExportColumn>& columns) {
  QStringList titles;
  for (const ExportColumn& c : columns) titles << c.title;
  QList<ExportColumn> left = columns;
  for (ExportColumn& c : left) c.rightAligned = false;  // titles are padded on the right
  return exportLine(left, titles);
}

}  // namespace batches
