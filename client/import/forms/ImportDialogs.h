#pragma once
// How the main window and the work screens run the conversions, the imports and the
// spreadsheet exports: with their dialogs (TfmSelectGubun, TfmCatcPreview) and the hourglass
// while a workbook is written.
//
// The main window's entries (registered here): 공무원 급여 자료 변환 and
// 출금동의신청(예:엑셀파일). The screens' hooks (set here): 데이타 읽기 and 엑셀로 내보내기 of the
// consent register, 엑셀로 내보내기 of the withdrawal and apartment details. The other dialogs
// call the functions below.

#include <QString>


struct AppContext;
class QWidget;
class ScreenCatalog;

namespace consent {
class RegisterPreview;
}
namespace db {
class Connection;
class TDM1;
}

namespace imports {

// Registers the main window's entries and sets the batch screens' hooks; before any screen opens.
void registerImportActions(ScreenCatalog& catalog, AppContext& context, db::TDM1& data, QWidget* parent);

// 엑셀로 저장 of the list of payers without consent.
bool exportWithoutConsentToSpreadsheet(AppContext& context, const consent::RegisterPreview& preview);

// The file a layout dialog works on after its file choice: a payroll file (FJIRO.DAT) is
// converted into Temp/FJiro.tmp first, with the fund-kind dialog. Empty when that failed.
QString layoutFileFor(AppContext& context, db::Connection& connection, const QString& chosen, QWidget* parent);

}  // namespace imports
