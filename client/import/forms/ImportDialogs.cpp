#include "client/import/forms/ImportDialogs.h"

#include <QApplication>

#include "client/app/AppContext.h"
#include "client/app/forms/ScreenCatalog.h"
#include "client/batches/forms/BatchScreens.h"
#include "client/consent/forms/RegisterScreen.h"
#include "client/db/TDM1.h"
#include "client/import/ConsentPreview.h"
#include "client/import/Exports.h"
#include "client/import/ImportActions.h"
#include "client/import/forms/TfmCatcPreview.h"
#include "client/import/forms/TfmSelectGubun.h"

namespace imports {
namespace {

// The hourglass while a workbook is written; the previous cursor comes back afterwards.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() {
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

FundKindDialog fundDialog(QWidget* parent) {
  return [parent](const QStringList& entries) { return TfmSelectGubun::choose(entries, parent); };
}

}  // namespace

void registerImportActions(ScreenCatalog& catalog, AppContext& context, db::TDM1& data, QWidget* parent) {
  catalog.setAction(::Command::PayrollConversion, [&context, &data, parent](const MenuItem&) {
    runPayrollConversion(context, data.connection(), fundDialog(parent));
  });
  catalog.setAction(::Command::ConsentWorkbook, [&context, &data](const MenuItem&) {
    BusyCursor busy;
    exportConsentWorkbook(context, data.connection());
  });
  // 엑셀로 내보내기 of the collection details, in a workbook named after the kind.
  for (const batches::BatchKind* kind : {&batches::BatchKind::withdrawal(), &batches::BatchKind::apartment()}) {
    const QString what = kind->isApartment ? QStringLiteral("아파트뱅킹") : QStringLiteral("대량출금");
    auto exportSheet = [&context, what](batches::BatchDetails&, const batches::SheetExport& sheet) {
      BusyCursor busy;
      return exportBatchDetails(context, sheet, what);
    };
    batches::batchHooks(*kind).exportSheet = exportSheet;
    batches::batchHooks(kind->templateKind()).exportSheet = exportSheet;
  }
  // 자료변환 of the consent register: the workbook through the preview into its import, and the
  // rows it shows into a workbook.
  consent::RegisterSpreadsheet spreadsheet;
  spreadsheet.importRows = [&context, parent](consent::ConsentRegister& screen) {
    return runConsentImport(context, screen, [&context, parent](const ConsentPreview& preview) {
             TfmCatcPreview dialog(preview.grid(), &preview,
                                   [&context](const QStringList& lines) {
                                     ConsentPreview::saveLines(lines, context.choosers, context.messages, context.shell,
                                                               context.folders.temp);
                                   },
                                   parent);
             return dialog.exec() == QDialog::Accepted;
           }) > 0;
  };
  spreadsheet.exportList = [&context](consent::ConsentRegister& screen) {
    BusyCursor busy;
    return exportConsentRegister(context, screen);
  };
  consent::setRegisterSpreadsheet(std::move(spreadsheet));
}

bool exportWithoutConsentToSpreadsheet(AppContext& context, const consent::RegisterPreview& preview) {
  BusyCursor busy;
  return exportWithoutConsent(context, preview);
}

QString layoutFileFor(AppContext& context, db::Connection& connection, const QString& chosen, QWidget* parent) {
  return layoutFile(context, connection, chosen, fundDialog(parent));
}

}  // namespace imports
