/*
 * Opens the send/receive console. A sending mode outside failure handling is first checked against
 * the same-day cut-off; a refusal or a database error is shown and keeps the console closed.
 * Otherwise the EdiConsole logic is built with a preview dialog and wait-window progress, and is
 * shown in TfmEdi until it closes.
 */
#include "client/console/forms/ConsoleDialogs.h"

#include "client/app/AppContext.h"
#include "client/app/forms/ScreenCatalog.h"
#include "client/app/utilities/TesselApi.h"
#include "client/consent/forms/TfmRegisterPreview.h"
#include "client/console/SendChecks.h"
#include "client/console/WaitProgress.h"
#include "client/console/forms/TfmEdi.h"
#include "client/db/Sql.h"
#include "client/db/TDM1.h"
#include "client/import/forms/ImportDialogs.h"
#include "common/Messages.h"

namespace console {
namespace {

// The consent preview as a dialog over the console.
class PreviewDialog final : public ConsentPreview {
 public:
  // Keeps a reference to the caller's parent variable rather than its value, so a parent assigned
  // after construction is the one used when the preview opens.
  PreviewDialog(AppContext& context, QWidget*& parent) : context_(context), parent_(parent) {}
  bool confirm(const consent::RegisterPreview& preview) override {
    consent::TfmRegisterPreview dialog(
        preview, [this](const consent::RegisterPreview& list) { imports::exportWithoutConsentToSpreadsheet(context_, list); },
        parent_);
    return dialog.exec() == QDialog::Accepted;
  }

 private:
  AppContext& context_;
  QWidget*& parent_;
};

}  // namespace

bool openConsole(AppContext& context, db::TDM1& data, TesselApi& api, Mode mode, QWidget* parent) {
  if (sends(mode) && !context.failureHandling) {
    try {
      if (const std::optional<QString> refused = sameDayCutOff(data.connection(), context.clock)) {
        context.messages.information(*refused);
        return false;
      }
    } catch (const db::DbError& e) {
      context.log.log(e.message(), true);
      context.messages.error(e.message());
      return false;
    }
  }
  // The preview must exist before the logic that uses it, but its dialogs belong over the console
  // form, which is built later. The form's address is stored here once the form exists.
  QWidget* dialogParent = parent;
  PreviewDialog preview(context, dialogParent);
  WaitProgress progress(context.messages);
  EdiConsole logic({data.connection(), context.folders, context.log, context.messages, context.clock, api, preview,
                    context.failureHandling, &progress, {}},
                   mode);
  TfmEdi form(logic, parent);
  dialogParent = &form;
  form.exec();
  // Returns true even when the console is cancelled; only the cut-off check returns false.
  return true;
}

void registerConsole(ScreenCatalog& catalog, AppContext& context, db::TDM1& data, QWidget* parent) {
  // One library handle serves every entry and every opening, and lives until the program ends.
  static LinkedTesselApi api;
  const std::pair<::Command, Mode> entries[] = {{::Command::Send, Mode::Send},
                                                {::Command::Receive, Mode::Receive},
                                                {::Command::SendReceive, Mode::SendReceive},
                                                {::Command::ReReceive, Mode::ReReceive}};
  // mode is copied into the capture because a structured binding cannot be captured directly in
  // C++17. context and data are captured by reference and must outlive the catalog's actions.
  for (const auto& [command, mode] : entries)
    catalog.setAction(command, [&context, &data, parent, mode = mode](const MenuItem&) { openConsole(context, data, api, mode, parent); });
}

}  // namespace console
