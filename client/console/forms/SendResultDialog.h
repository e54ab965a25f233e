#pragma once
// How the main window opens the send-result view: the menu entry "송신 결과 조회" (in both
// menus) shows the dialog modally, created for this use and freed when it closes.

struct AppContext;
class QWidget;
class ScreenCatalog;
class TesselApi;

namespace db {
class TDM1;
}

namespace console {

void openSendResults(AppContext& context, db::TDM1& data, TesselApi& api, QWidget* parent);

// Registers the menu entry.
void registerSendResults(ScreenCatalog& catalog, AppContext& context, db::TDM1& data, QWidget* parent);

}  // namespace console
