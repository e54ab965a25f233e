// .xls: the compound file of the older workbook format, read through freexl. A compound file
// without a workbook stream may be an encrypted .xlsx (its package sealed in an
// "EncryptedPackage" stream) or another program's document.

#include <freexl.h>

#include <QFile>

#include "platform/spreadsheet/CellText.h"
#include "platform/spreadsheet/ReaderParts.h"

namespace sheet::detail {
namespace {

struct Handle {
  const void* h = nullptr;
  ~Handle() {
    if (h) freexl_close(h);
  }
};

// Whether the compound file holds a stream named "EncryptedPackage" (its directory entries
// carry their names in UTF-16).
bool holdsEncryptedPackage(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QString name = QStringLiteral("EncryptedPackage");
  const QByteArray needle(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
  constexpr qint64 kChunk = 1 << 20;
  constexpr qint64 kLimit = qint64(256) << 20;
  QByteArray carry;
  while (!file.atEnd() && file.pos() < kLimit) {
    const QByteArray block = carry + file.read(kChunk);
    if (block.contains(needle)) return true;
    carry = block.right(needle.size());
  }
  return false;
}

QString cellText(const FreeXL_CellValue& cell) {
  switch (cell.type) {
    case FREEXL_CELL_INT: return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: return plainNumber(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_TIME: return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    case FREEXL_CELL_DATETIME: {
      QString text = cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
      if (text.endsWith(QLatin1String(" 00:00:00"))) text.chop(9);
      return text;
    }
    default: return QString();
  }
}

}  // namespace

ReadResult readXls(const QString& path, int columns, const RowSink& sink) {
  Handle xls;
  const int opened = freexl_open(QFile::encodeName(path).constData(), &xls.h);
  if (opened != FREEXL_OK) {
    if (opened == FREEXL_FILE_NOT_FOUND) return failure(ReadFailure::CannotOpen, path);
    if (holdsEncryptedPackage(path)) return failure(ReadFailure::Encrypted, path);
    if (opened == FREEXL_INSUFFICIENT_MEMORY) return failure(ReadFailure::TooLarge, path);
    if (opened == FREEXL_BIFF_WORKBOOK_NOT_FOUND) return failure(ReadFailure::NotWorkbook, path);
    return failure(ReadFailure::Damaged, path, QStringLiteral("freexl %1").arg(opened));
  }
  unsigned int info = 0;
  if (freexl_get_info(xls.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
    return failure(ReadFailure::Encrypted, path);
  if (freexl_get_info(xls.h, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
    return failure(ReadFailure::NotWorkbook, path);
  if (freexl_select_active_worksheet(xls.h, 0) != FREEXL_OK) return failure(ReadFailure::Damaged, path);
  unsigned int rows = 0;
  unsigned short sheetColumns = 0;
  if (freexl_worksheet_dimensions(xls.h, &rows, &sheetColumns) != FREEXL_OK) return failure(ReadFailure::Damaged, path);
  if (rows > static_cast<unsigned int>(kMaxRows)) return failure(ReadFailure::TooLarge, path);
  const int width = std::min<int>(columns, sheetColumns);
  int lastRow = 0;
  for (unsigned int r = 0; r < rows; ++r) {
    QStringList cells(columns);
    bool any = false;
    for (int c = 0; c < width; ++c) {
      FreeXL_CellValue cell;
      const int got = freexl_get_cell_value(xls.h, r, static_cast<unsigned short>(c), &cell);
      if (got != FREEXL_OK) return failure(ReadFailure::Damaged, path, QStringLiteral("freexl %1").arg(got));
      cells[c] = cellText(cell);
      any = any || !cells[c].isEmpty();
    }
    if (!any) continue;
    lastRow = static_cast<int>(r) + 1;
    if (!sink(lastRow, cells)) return {ReadFailure::Stopped, QString(), lastRow};
  }
  return {ReadFailure::None, QString(), lastRow};
}

}  // namespace sheet::detail
