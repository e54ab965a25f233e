#pragma once
// How the main window opens the batch screens: the menu entries "대량 입금", "대량 출금",
// "아파트 뱅킹" and their picture buttons open the header screens of the three kinds, the entries
// "대량 입금 그룹 관리", "대량 출금 그룹 관리" and "아파트 뱅킹 그룹 관리" their template screens, each
// as the work screen.

#include "client/batches/BatchHooks.h"
#include "client/batches/BatchKind.h"

struct AppContext;
class QWidget;
class ScreenCatalog;
namespace db {
class TDM1;
}

namespace batches {

// Registers the six header screens. The screens use the context's account checks and calendar
// (loaded here from the executable's folder when it has none).
void registerBatchScreens(ScreenCatalog& catalog, AppContext& context, db::TDM1& data, QWidget* parent);

// The hooks every screen of a kind (batches or templates) is opened with: the areas that print,
// convert files and write workbooks set theirs here at start, before a screen opens.
BatchHooks& batchHooks(const BatchKind& kind);

}  // namespace batches
