#pragma once
// The exports as the screens run them: the workbook is written into the client's Temp folder
// under a name that says what it holds and when (a file of that name is never overwritten:
// the user may still have it open), then handed to the spreadsheet program; where no program
// can open it, the user is told where the file is. Each returns false when nothing was written
// (the reason said through the context's messages).
//
// The command line writes the same workbooks into a file of its choice.

#include <QDateTime>
#include <QString>

struct AppContext;
class Messages;

namespace batches {
struct SheetExport;
}
namespace consent {
class ConsentRegister;
class RegisterPreview;
}
namespace db {
class Connection;
}

namespace imports {

// "출금동의등록" at 2008-11-21 09:30:00 -> TEMP/출금동의등록_20081121_093000.xlsx
QString workbookPath(const QString& folder, const QString& what, const QDateTime& at);

// 엑셀로 내보내기 of the consent register: its rows as the screen shows them (filter and order),
// under the register's headings, with E and G in the number format and column A widened.
bool exportConsentRegister(AppContext& context, consent::ConsentRegister& screen);
// 엑셀로 내보내기 of a withdrawal or apartment batch's details: the sheet the detail screen
// describes, in a workbook named after `what` ("대량출금").
bool exportBatchDetails(AppContext& context, const batches::SheetExport& sheet, const QString& what);
// 엑셀로 저장 of the list of payers without consent.
bool exportWithoutConsent(AppContext& context, const consent::RegisterPreview& preview);
// 출금동의신청(예:엑셀파일): the empty consent workbook with its instructions and sample row (read
// from the bank table's row "11"; none without it).
bool exportConsentWorkbook(AppContext& context, db::Connection& connection);

// The register export and the consent workbook into `path`, replacing a file of that name.
bool writeConsentRegisterFile(const QString& path, consent::ConsentRegister& screen, Messages& messages);
bool writeConsentWorkbookFile(const QString& path, db::Connection& connection, Messages& messages);

}  // namespace imports
