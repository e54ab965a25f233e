#pragma once
// Reads the cells of a workbook's sheet as texts: .xlsx files through libzip and Qt's XML
// stream reader, .xls files through freexl. The kind is told by the file's content, not by its
// name. Values read as a user sees them (CellText.h): numbers as plain digits with the zeros
// their format shows, dates as "YYYY-MM-DD", formulas as their last computed value.
//
// Whatever the file holds, the reading either delivers rows or ends with a message: a file that
// is no workbook, a damaged or truncated one, an encrypted one, or one too large for a sheet.

#include <QString>
#include <QStringList>
#include <functional>

namespace sheet {

enum class ReadFailure { None, CannotOpen, NotWorkbook, Damaged, Encrypted, TooLarge, Stopped };

struct ReadResult {
  ReadFailure failure = ReadFailure::None;
  QString message;  // Korean, for the user; empty when the reading succeeded
  int lastRow = 0;  // the number of the last row of the sheet that holds a value
  explicit operator bool() const { return failure == ReadFailure::None; }
};

// One row of the sheet: its number (from 1) and the texts of its first columns, "" where a
// cell is empty. Rows without any value are not delivered. False stops the reading (the result
// then fails with ReadFailure::Stopped and no message).
using RowSink = std::function<bool(int rowNumber, const QStringList& cells)>;

// Reads the workbook's active sheet (.xls: its first sheet), `columns` columns from A, and
// hands its rows to `sink` in sheet order.
ReadResult readWorkbook(const QString& path, int columns, const RowSink& sink);

// The largest sheet the reading accepts, as the workbook format allows.
constexpr int kMaxRows = 1048576;

}  // namespace sheet
