/*
 * Opens the send-result view modally over a SendResultView bound to the connection, folders,
 * messages, library handle and account checks. The menu action uses one static library handle for
 * every opening.
 */
#include "client/console/forms/SendResultDialog.h"

#include "client/app/AppContext.h"
#include "client/app/forms/ScreenCatalog.h"
#include "client/app/utilities/TesselApi.h"
#include "client/console/forms/TfmEdiResult.h"
#include "client/db/TDM1.h"

namespace console {

void openSendResults(AppContext& context, db::TDM1& data, TesselApi& api, QWidget* parent) {
  SendResultView logic({data.connection(), context.folders, context.messages, api, context.accounts});
  TfmEdiResult form(logic, parent);
  form.exec();
}

void registerSendResults(ScreenCatalog& catalog, AppContext& context, db::TDM1& data, QWidget* parent) {
  static LinkedTesselApi api;
  catalog.setAction(::Command::SendResults,
                    [&context, &data, parent](const MenuItem&) { openSendResults(context, data, api, parent); });
}

}  // namespace console
