#pragma once
// How the main window opens the send/receive console: for the sending modes the same-day
// cut-off first (not in the failure-handling mode), then the console, modally; the menu entries
// 송신, 수신, 송수신 and 문서 선택수신 (재수신) and the picture button 송수신.

#include "client/console/ConsoleTexts.h"

struct AppContext;
class QWidget;
class ScreenCatalog;
class TesselApi;

namespace db {
class TDM1;
}

namespace console {

// Runs the console in `mode`; false when the cut-off kept it closed.
bool openConsole(AppContext& context, db::TDM1& data, TesselApi& api, Mode mode, QWidget* parent);

// Registers the four menu entries.
void registerConsole(ScreenCatalog& catalog, AppContext& context, db::TDM1& data, QWidget* parent);

}  // namespace console
