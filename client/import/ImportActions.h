#pragma once
// The import and conversion commands as the screens run them, over the user's dialogue: the
// main window's payroll conversion, the consent register's workbook import, and the payroll
// file a layout dialog is given. The dialogs of their own (the fund-kind choice, the preview)
// are passed in, so that the commands run headless in tests.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "client/consent/RegisterImport.h"

struct AppContext;

namespace consent {
class ConsentRegister;
}
namespace db {
class Connection;
}

namespace imports {

class ConsentPreview;
struct ImportGrid;

// Shows the fund kinds and answers the index chosen, nothing when cancelled (TfmSelectGubun).
using FundKindDialog = std::function<std::optional<int>(const QStringList& entries)>;
// Shows the checked rows and answers true when the user applies them (TfmCatcPreview).
using PreviewDialog = std::function<bool(const ConsentPreview& preview)>;

// 공무원 급여 자료 변환: the payroll file and the target are chosen (the folder "Pay94" is made
// for the target), converted, and the completion is said. True when converted.
bool runPayrollConversion(AppContext& context, db::Connection& connection, const FundKindDialog& chooseFund);

// The file a layout dialog works on: a chosen FJIRO.DAT (any letter case) is converted into
// Temp/FJiro.tmp first and that file is used; any other file is used as chosen. Empty when the
// conversion failed or was cancelled (said where it failed).
QString layoutFile(AppContext& context, db::Connection& connection, const QString& chosen, const FundKindDialog& chooseFund);

// 데이타 읽기 of the consent register: the workbook is chosen (.xls or .xlsx), read into the
// preview with its checks, and, when the user applies it, its rows go to the register screen's
// import. The number of rows added.
int runConsentImport(AppContext& context, consent::ConsentRegister& screen, const PreviewDialog& preview);

// The rows of a consent import (from a workbook or a text file) with their cell checks; nothing
// when the code lists could not be read (said).
std::optional<ConsentPreview> checkConsentGrid(AppContext& context, consent::ConsentRegister& screen, ImportGrid grid);

// The rows a consent preview hands to the register's import: the titles, then the checked rows.
QList<QStringList> previewRows(const ConsentPreview& preview);

// The checked rows of `preview` into the register of `screen`, its report naming each row by its
// workbook row, as the preview showed it.
consent::ImportOutcome importPreview(consent::ConsentRegister& screen, const ConsentPreview& preview);

// The name of the consent import's layout, as the activity log records it.
QString consentLayoutName();

// The file choice of the consent import.
QString consentWorkbookFilter();

}  // namespace imports
