/*
 * Opens the consent register screen from the main window's menu. It assembles a RegisterContext
 * from the application context, opens the ConsentRegister logic on it, and runs TfmTongRegister
 * modally over that logic. The spreadsheet import and export live in a function-local static, and
 * each register opened takes that static's current value.
 */
#include "client/consent/forms/RegisterScreen.h"

#include <QCoreApplication>
#include <memory>

#include "client/app/AppContext.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/app/forms/ScreenCatalog.h"
#include "client/consent/forms/TfmTongRegister.h"
#include "client/db/TDM1.h"
#include "common/Messages.h"

namespace consent {
namespace {

// A single function-local instance. It is created on first use and replaced by
// setRegisterSpreadsheet.
RegisterSpreadsheet& spreadsheet() {
  static RegisterSpreadsheet s;
  return s;
}

}  // namespace

void setRegisterSpreadsheet(RegisterSpreadsheet s) { spreadsheet() = std::move(s); }

// The KontraLibrary and AccountChecks made here live until this function returns. That is after
// the modal form has closed, so registerContext's reference to them stays valid for the whole run.
bool openConsentRegister(AppContext& context, db::TDM1& data, QWidget* parent) {
  // The start's account checks; a caller that made none gets our own.
  std::unique_ptr<KontraLibrary> kontra;
  std::unique_ptr<AccountChecks> ownAccounts;
  if (!context.accounts) {
    kontra = std::make_unique<KontraLibrary>(QCoreApplication::applicationDirPath());
    // A library that fails to load is only logged; the register still opens with account checks
    // built on it.
    if (!kontra->isLoaded()) context.log.log(kontra->errorMessage(), true);
    ownAccounts = std::make_unique<AccountChecks>(*kontra, context.folders);
  }
  RegisterContext registerContext{data,
                                  context.messages,
                                  context.log,
                                  context.clock,
                                  context.accounts ? *context.accounts : *ownAccounts,
                                  &context.shell,
                                  context.folders.program};
  ConsentRegister logic(registerContext, spreadsheet());
  // When open fails, no form is shown; the error is logged and then told to the user.
  if (const db::Status s = logic.open(); !s) {
    context.log.log(s.text(), true);
    context.messages.error(s.message);
    return false;
  }
  TfmTongRegister form(logic, parent);
  form.exec();
  return true;
}

// The menu lambda keeps references to context and data, so both must outlive the catalog's action.
// The bool result of openConsentRegister is dropped there.
void registerConsentRegister(ScreenCatalog& catalog, AppContext& context, db::TDM1& data, QWidget* parent) {
  catalog.setAction(::Command::ConsentRegister,
                    [&context, &data, parent](const MenuItem&) { openConsentRegister(context, data, parent); });
}

}  // namespace consent
