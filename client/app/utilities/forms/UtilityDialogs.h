#pragma once
// How the main window opens its small utilities: the usage information, the about box, the memo
// editor and notice viewer, and the two livestock-cooperative conversions.

class QWidget;
class ScreenCatalog;
struct AppContext;
namespace db {
class TDM1;
}

namespace utilities {

void registerUtilities(ScreenCatalog& catalog, AppContext& context, db::TDM1& data, QWidget* parent);

}  // namespace utilities
