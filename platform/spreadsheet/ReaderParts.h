#pragma once
// The two file kinds behind readWorkbook (WorkbookReader.h).

#include "platform/spreadsheet/WorkbookReader.h"

namespace sheet::detail {

ReadResult readXlsx(const QString& path, int columns, const RowSink& sink);
ReadResult readXls(const QString& path, int columns, const RowSink& sink);

ReadResult failure(ReadFailure kind, const QString& path, const QString& detail = {});

// "A1" style cell references: the column (from 0) and row (from 1); false when malformed.
bool parseCellReference(const QString& reference, int* column, int* row);

}  // namespace sheet::detail
