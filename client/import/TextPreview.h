#pragma once
// The preview of a customer's file through a layout (TfmCatcPreview): the records cut into
// fields. A heading line among the first ten lines (see isHeadingRecord) and what stands above it
// are left out, and so are blank records. The records are read as the conversion reads them, so
// that the preview shows what will be converted.
//
// The transfer layouts show one column per grid row whose start is set, titled with the row's
// content; the consent layout all ten columns of the consent import, in their order.

#include <QString>

#include "client/import/ImportLayouts.h"
#include "client/import/WorkbookGrid.h"

namespace imports {

// The most records a preview holds; a longer file is shown up to there, and said.
inline constexpr int kPreviewRows = 200000;

// Nothing when the file cannot be read (`error` says why, in the system's words).
std::optional<ImportGrid> textPreviewGrid(const QString& file, const LayoutKind& kind, const Layout& layout, QString* error);

}  // namespace imports
