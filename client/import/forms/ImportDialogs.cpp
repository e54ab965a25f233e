#include "client/import/forms/ImportDialogs.h"

#include <QApplication>

#include "client/app/AppContext.h"
#include "client/app/forms/ScreenCatalog.h"
#include "client/batches/forms/BatchScreens.h"
#include "client/consent/forms/RegisterScreen.h"
#include "client/db/TDM1.h"
#include "client/import/ConsentPreview.h"
#include "client/import/Exports.h"
#include "client/codes/forms/CodeDialogs.h"
#include "client/import/ImportActions.h"
#include "client/import/LayoutActions.h"
#include "client/import/forms/TfmCatc.h"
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

// The code-table selector of the deposit fund kinds.
constexpr int kDepositFundSelector = 19;

FundKindDialog fundDialog(QWidget* parent) {
  return [parent](const QStringList& entries) { return TfmSelectGubun::choose(entries, parent); };
}

// The dialogs of the fixed-width imports: the layout dialog, the plain preview of the transfer
// layouts, the consent import's preview with its checks, the payroll fund-kind choice and the
// deposit fund kinds for viewing.
LayoutDialogs layoutDialogs(AppContext& context, db::TDM1& data, QWidget* parent) {
  LayoutDialogs dialogs;
  dialogs.layout = [parent](LayoutEditor& editor) { return runLayoutDialog(editor, parent); };
  dialogs.preview = [parent](const ImportGrid& grid) {
    TfmCatcPreview dialog(grid, nullptr, {}, parent);
    return dialog.exec() == QDialog::Accepted;
  };
  dialogs.consentPreview = [&context, parent](const ConsentPreview& preview) {
    TfmCatcPreview dialog(preview.grid(), &preview,
                          [&context](const QStringList& lines) {
                            ConsentPreview::saveLines(lines, context.choosers, context.messages, context.shell,
                                                      context.folders.temp);
                          },
                          parent);
    return dialog.exec() == QDialog::Accepted;
  };
  dialogs.fund = fundDialog(parent);
  dialogs.fundCodes = [&context, &data, parent] {
    codes::openCodeTableDialog(context, data, kDepositFundSelector, codes::OpenMode::View,
                               QStringLiteral("대량입금 자금구분 코드 보기"), parent);
  };
  return dialogs;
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
  // 자료변환 of every batch and template detail screen: the layout dialog of the kind, then the
  // conversion into the open details.
  for (const batches::BatchKind* kind :
       {&batches::BatchKind::deposit(), &batches::BatchKind::withdrawal(), &batches::BatchKind::apartment()}) {
    auto convert = [&context, &data, parent](batches::BatchDetails& details) {
      return convertIntoDetails(context, details, layoutDialogs(context, data, parent));
    };
    batches::batchHooks(*kind).convert = convert;
    batches::batchHooks(kind->templateKind()).convert = convert;
  }
  // 자료변환 of the consent register: the layout dialog, where a workbook or a text file goes
  // through the checked preview into its import; and the rows it shows into a workbook.
  consent::RegisterSpreadsheet spreadsheet;
  spreadsheet.importRows = [&context, &data, parent](consent::ConsentRegister& screen) {
    return importConsentThroughLayouts(context, screen, layoutDialogs(context, data, parent)) > 0;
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
