/*
 * Connects the layout editor to the two screens that import fixed-width files. Each command builds
 * LayoutEditorServices from the application context and the dialogs passed in, then opens the
 * editor, which loads its table's layouts. It then runs the layout dialog and acts only when the
 * editor was accepted. A detail screen then converts the chosen file into its batch or template.
 * The consent register instead imports the rows of whichever preview the user applied.
 */
#include "client/import/LayoutActions.h"

#include "client/app/AppContext.h"
#include "client/batches/BatchDetails.h"
#include "client/consent/ConsentRegister.h"
#include "client/consent/RegisterContext.h"
#include "client/db/TDM1.h"
#include "client/import/ConsentPreview.h"
#include "client/import/LayoutConversion.h"
#include "client/import/LayoutEditor.h"
#include "client/import/WorkbookGrid.h"
#include "common/Messages.h"

namespace imports {

bool convertIntoDetails(AppContext& context, batches::BatchDetails& details, const LayoutDialogs& dialogs) {
  // Messages, log and accounts come from the batch screen's context; the choosers, shell and
  // folders come from the application context.
  batches::BatchContext& batch = details.context();
  db::Connection& connection = batch.data.connection();
  LayoutEditorServices services{batch.messages, context.choosers, context.folders.program};
  // A chosen FJIRO.DAT is converted before the editor reads it, so the layout works on the
  // converted Temp copy.
  services.prepareFile = [&context, &connection, &dialogs](const QString& chosen) {
    return layoutFile(context, connection, chosen, dialogs.fund);
  };
  services.preview = dialogs.preview;
  services.fundCodes = dialogs.fundCodes;
  LayoutEditor editor(LayoutKind::forBatch(details.kind()), connection, std::move(services));
  // If the layouts cannot be loaded, the error is shown and the dialog never opens.
  if (const db::Status st = editor.open(); !st) {
    batch.messages.error(st.message);
    return false;
  }
  if (!dialogs.layout(editor) || !editor.accepted()) return false;
  const ConversionServices conversion{connection, batch.messages, batch.log, batch.accounts, &context.shell, context.folders.temp};
  // salaryIndex is counted from 0, while FieldRules accepts 1 to 3; index 0 becomes salary 1, and
  // an unset index of -1 becomes 0 and is refused row by row. A run that converted no rows answers
  // false.
  return convertFile(conversion, ConversionTarget::of(details), editor.layout(), editor.file(), editor.salaryIndex() + 1).converted > 0;
}

int importConsentThroughLayouts(AppContext& context, consent::ConsentRegister& screen, const LayoutDialogs& dialogs) {
  db::Connection& connection = screen.context().data.connection();
  // Whichever road previews last fills this value, and it outlives the dialog so the import can
  // run after it closes.
  std::optional<ConsentPreview> checked;
  // Both roads end in the same preview with its checks; what it applies is imported once the
  // dialog has closed.
  auto previewChecked = [&](ImportGrid grid) {
    checked = checkConsentGrid(context, screen, std::move(grid));
    return checked && dialogs.consentPreview(*checked) && checked->canApply();
  };
  LayoutEditorServices services{context.messages, context.choosers, context.folders.program};
  // The text-file road gets a copy of the grid, because previewChecked takes its grid by value.
  services.preview = [&](const ImportGrid& grid) { return previewChecked(grid); };
  services.workbook = [&](const QString& path) {
    ImportGrid grid;
    grid.titles = consentColumnTitles();
    // The workbook is read into ten columns, the row count of the consent layout.
    return readWorkbookGrid(path, LayoutKind::consent().rows(), context.messages, &grid) && previewChecked(std::move(grid));
  };
  LayoutEditor editor(LayoutKind::consent(), connection, std::move(services));
  if (const db::Status st = editor.open(); !st) {
    context.messages.error(st.message);
    return 0;
  }
  // A dialog accepted without any preview leaves nothing to import.
  if (!dialogs.layout(editor) || !editor.accepted() || !checked) return 0;
  // The log names a workbook import "출금동의" and a text import after the layout it used.
  const QString layoutName = editor.acceptedWorkbook() ? consentLayoutName() : editor.layout().name;
  return screen.importRows(previewRows(*checked), layoutName, checked->grid().sheetRows).appended;
}

}  // namespace imports
