#pragma once
// How the main window opens the bulk deposit screens: the menu entry "대량 입금" and picture
// button 1 open the header screen as the work screen.

#include "client/batches/DepositDetails.h"

struct AppContext;
class QWidget;
class ScreenCatalog;
namespace db {
class TDM1;
}

namespace batches {

// Registers the header screen for WorkScreenKind::DepositHeaders. The screens use the context's
// account checks and calendar (loaded here from the executable's folder when it has none).
void registerDepositScreens(ScreenCatalog& catalog, AppContext& context, db::TDM1& data, QWidget* parent);

// The file conversion of the detail screen (자료변환), once the import screens plug it in; until
// then the command says it is not available.
void setDepositConversion(DetailConversion conversion);

}  // namespace batches
