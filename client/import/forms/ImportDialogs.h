#pragma once
// How the main window and the work screens run the conversions, the imports and the
// spreadsheet exports: with their dialogs (TfmSelectGubun, TfmCatcPreview) and the hourglass
// while a workbook is written.
//
// The main window's entries (registered here): 공무원 급여 자료 변환 and
// 출금동의신청(예:엑셀파일); the batch screens' hooks (registered here): 엑셀로 내보내기 of the
// withdrawal and apartment details. The other screens call the functions below, one per command.

#include <QString>
#include <QStringList>

#include "client/import/ExportSources.h"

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

// 데이타 읽기 of the consent register: choose the workbook, preview and check it, add its rows.
// The number of rows added (the screen reloads when it is not 0).
int importConsentWorkbook(AppContext& context, db::Connection& connection, QWidget* parent);

// 엑셀로 내보내기 of the consent register, as its filter and order show it.
bool exportConsentRegisterToSpreadsheet(AppContext& context, db::Connection& connection, const RegisterView& view);
// 엑셀로 저장 of the list of payers without consent.
bool exportWithoutConsentToSpreadsheet(AppContext& context, const consent::RegisterPreview& preview);

// The file a layout dialog works on after its file choice: a payroll file (FJIRO.DAT) is
// converted into Temp/FJiro.tmp first, with the fund-kind dialog. Empty when that failed.
QString layoutFileFor(AppContext& context, db::Connection& connection, const QString& chosen, QWidget* parent);

}  // namespace imports
