/*
 * Runs the payroll conversion and the consent workbook import for the screens, and turns a chosen
 * payroll file into the file a layout dialog reads. A consent import passes through these steps in
 * order. The user picks a workbook, and it is read into an ImportGrid under the consent column
 * titles. checkConsentGrid wraps the grid in a ConsentPreview with its field checks and today's
 * date. The preview dialog decides whether the rows are applied, and importPreview hands the title
 * row plus the checked rows to the register. Both payroll paths call convertPayroll with a
 * fund-kind choice that runs only when the conversion asks for it.
 */
#include "client/import/ImportActions.h"

#include <QDir>

#include "client/app/AppContext.h"
#include "client/consent/ConsentRegister.h"
#include "client/consent/RegisterContext.h"
#include "client/db/TDM1.h"
#include "client/db/Sql.h"
#include "client/import/ConsentPreview.h"
#include "client/import/Payroll.h"
#include "client/import/WorkbookGrid.h"
#include "common/Choosers.h"
#include "common/Clock.h"
#include "common/Messages.h"

namespace imports {
namespace {

// The returned function calls chooseFundKind only when convertPayroll invokes it. It holds context
// and connection by reference, so it is valid only while both live; here it is always used inside
// the converting call.
std::function<QString()> fundChoice(AppContext& context, db::Connection& connection, const FundKindDialog& chooseFund) {
  return [&context, &connection, chooseFund] { return chooseFundKind(connection, context.messages, chooseFund); };
}

}  // namespace

bool runPayrollConversion(AppContext& context, db::Connection& connection, const FundKindDialog& chooseFund) {
  const QString program = context.folders.program;
  const QString pay = QDir(program).filePath(QStringLiteral("Pay94"));
  // The folder is made before the save dialog opens, so the dialog can start in it; a failed
  // mkpath is not reported.
  QDir().mkpath(pay);
  const QString source = context.choosers.openFile(
      QStringLiteral("처리할 공무원 급여 파일 선택"), QDir(program).filePath(QStringLiteral("FJiro.dat")),
      QStringLiteral("급여 자료 파일 (FJiro.dat)|FJiro.dat|모든 자료 파일 (*.dat)|*.dat|모든 파일 (*.*)|*.*"));
  // An empty choice ends the command with no message and false.
  if (source.isEmpty()) return false;
  const QString target = context.choosers.saveFile(
      QStringLiteral("저장할 파일 선택"), pay, QStringLiteral("FJiro.txt"),
      QStringLiteral("급여 자료 변환 파일 (FJiro.txt)|FJiro.txt|모든 자료 파일 (*.txt)|*.txt|모든 파일 (*.*)|*.*"), QStringLiteral("txt"));
  if (target.isEmpty()) return false;
  // A failed or cancelled conversion returns false before the completion message, leaving
  // convertPayroll's own report as the only one.
  if (!convertPayroll(source, target, context.messages, fundChoice(context, connection, chooseFund))) return false;
  context.messages.information(QStringLiteral("공무원 급여 파일의 변환이 완료되었습니다."));
  return true;
}

QString layoutFile(AppContext& context, db::Connection& connection, const QString& chosen, const FundKindDialog& chooseFund) {
  // Every other name, the empty one included, goes back unchanged, so only payroll files cost a
  // conversion.
  if (!isPayrollFileName(chosen)) return chosen;
  QDir().mkpath(context.folders.temp);
  // The converted copy always gets the same name in Temp, and the layout dialog then works on that
  // copy instead of the chosen file.
  const QString converted = QDir(context.folders.temp).filePath(QStringLiteral("FJiro.tmp"));
  return convertPayroll(chosen, converted, context.messages, fundChoice(context, connection, chooseFund)) ? converted : QString();
}

QString consentWorkbookFilter() {
  return QStringLiteral("엑셀파일(*.xls;*.xlsx)|*.xls;*.xlsx|엑셀 97-2003 (*.xls)|*.xls|엑셀 통합 문서 (*.xlsx)|*.xlsx");
}

QList<QStringList> previewRows(const ConsentPreview& preview) {
  // The title row comes first, so preview row i becomes element i + 1 of the list the register
  // imports.
  QList<QStringList> rows{preview.grid().titles};
  rows += preview.grid().rows;
  return rows;
}

QString consentLayoutName() { return QStringLiteral("출금동의"); }

std::optional<ConsentPreview> checkConsentGrid(AppContext& context, consent::ConsentRegister& screen, ImportGrid grid) {
  // The connection and accounts come from the register screen's own context, not from the
  // application context.
  db::Connection& connection = screen.context().data.connection();
  try {
    return ConsentPreview(std::move(grid), consentFieldCheck(connection, &screen.context().accounts), context.clock.today());
  } catch (const db::DbError& e) {
    // A failure to read the code lists is logged and shown; the empty result then stops
    // runConsentImport with 0.
    context.log.log(e.message(), true);
    context.messages.error(e.message());
    return std::nullopt;
  }
}

consent::ImportOutcome importPreview(consent::ConsentRegister& screen, const ConsentPreview& preview) {
  return screen.importRows(previewRows(preview), consentLayoutName(), preview.grid().sheetRows);
}

int runConsentImport(AppContext& context, consent::ConsentRegister& screen, const PreviewDialog& preview) {
  const QString file = context.choosers.openFile(QStringLiteral("엑셀파일 선택"), context.folders.program, consentWorkbookFilter());
  ImportGrid grid;
  grid.titles = consentColumnTitles();
  // 10 matches LayoutKind::consent().rows() (ten labels), which the layout-dialog road passes to
  // readWorkbookGrid for the same workbook.
  if (!readWorkbookGrid(file, 10, context.messages, &grid)) return 0;
  std::optional<ConsentPreview> checked = checkConsentGrid(context, screen, std::move(grid));
  // Three stops give 0: the code lists failed, the user did not apply, or the preview refuses to
  // apply its rows.
  if (!checked || !preview(*checked) || !checked->canApply()) return 0;
  // Only the count of rows added is answered; the rest of the import outcome is dropped.
  return importPreview(screen, *checked).appended;
}

}  // namespace imports
