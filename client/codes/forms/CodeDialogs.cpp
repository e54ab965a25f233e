/*
 * Opens each code dialog around its own editor logic, which lives on the stack for one run, and
 * registers the openers with the screen catalog. runDialog first opens the logic's table, then
 * runs the form modally. After a dialog opened for editing has gone, it re-reads the data module's
 * shared tables. A failure at either step is written to the activity log and shown as an error.
 */
#include "client/codes/forms/CodeDialogs.h"

#include "client/app/AppContext.h"
#include "client/app/forms/ScreenCatalog.h"
#include "client/codes/BankCodeEditor.h"
#include "client/codes/CodeTableEditor.h"
#include "client/codes/InstitutionEditor.h"
#include "client/codes/forms/TfmCode1.h"
#include "client/codes/forms/TfmCode2.h"
#include "client/codes/forms/TfmCode_Bank.h"
#include "client/db/TDM1.h"
#include "common/Messages.h"

namespace codes {
namespace {

// Opens the logic's table, runs the dialog, and refreshes the shared tables after editing.
template <typename Form, typename Logic>
bool runDialog(AppContext& context, db::TDM1& data, Logic& logic, QWidget* parent) {
  // A table that cannot be opened shows no dialog, and the call returns false.
  if (const db::Status s = logic.open(); !s) {
    context.log.log(s.text(), true);
    context.messages.error(s.message);
    return false;
  }
  {
    // The form lives in its own scope, so it is destroyed before the shared tables are re-read.
    Form form(logic, parent);
    form.exec();
  }
  // The re-read follows every edit-mode dialog, even one where nothing was saved; a failed re-read
  // is reported but does not change the result.
  if (logic.changeable()) {
    if (const db::Status s = data.refreshAllTables(); !s) {
      context.log.log(s.text(), true);
      context.messages.error(s.message);
    }
  }
  return logic.savedAnything();
}

}  // namespace

bool openInstitutionDialog(AppContext& context, db::TDM1& data, OpenMode mode, QWidget* parent, const QString& caption) {
  // E.g. an empty caption in view mode gives "이용자설정 (이용기관) 보기".
  const QString title = caption.isEmpty() ? (mode == OpenMode::Edit ? QStringLiteral("이용자설정 (이용기관)")
                                                                     : QStringLiteral("이용자설정 (이용기관) 보기"))
                                          : caption;
  InstitutionEditor logic(context.messages, context.log, data.connection(), mode, title);
  return runDialog<TfmCode1>(context, data, logic, parent);
}

bool openCodeTableDialog(AppContext& context, db::TDM1& data, int selector, OpenMode mode, const QString& caption,
                         QWidget* parent) {
  const CodeTable* table = codeTableFor(selector);
  // An unknown selector opens nothing and reports nothing saved.
  if (!table) return false;
  CodeTableEditor logic(context.messages, context.log, data.connection(), *table, mode, caption);
  return runDialog<TfmCode2>(context, data, logic, parent);
}

bool openBankCodeDialog(AppContext& context, db::TDM1& data, OpenMode mode, QWidget* parent, const QString& caption) {
  const QString title =
      caption.isEmpty() ? QStringLiteral("은행 코드") + (mode == OpenMode::Edit ? QStringLiteral(" 설정") : QStringLiteral(" 보기"))
                        : caption;
  BankCodeEditor logic(context.messages, context.log, data.connection(), mode, title);
  return runDialog<TfmCode_Bank>(context, data, logic, parent);
}

void registerCodeDialogs(ScreenCatalog& catalog, AppContext& context, db::TDM1& data, QWidget* parent) {
  // An entry marked viewMode opens its dialog read-only; every other entry opens it for editing.
  auto modeOf = [](const MenuItem& e) { return e.viewMode ? OpenMode::View : OpenMode::Edit; };
  // The actions hold context and data by reference, so both must outlive the catalog's actions.
  catalog.setAction(::Command::BankCodes, [&context, &data, parent, modeOf](const MenuItem& e) {
    openBankCodeDialog(context, data, modeOf(e), parent, e.dialogCaption);
  });
  catalog.setAction(::Command::CodeTable, [&context, &data, parent, modeOf](const MenuItem& e) {
    openCodeTableDialog(context, data, e.argument, modeOf(e), e.dialogCaption, parent);
  });
  catalog.setAction(::Command::Institutions, [&context, &data, parent, modeOf](const MenuItem& e) {
    openInstitutionDialog(context, data, modeOf(e), parent, e.dialogCaption);
  });
}

}  // namespace codes
