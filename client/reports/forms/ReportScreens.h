#pragma once
// How the printed reports reach the screens: 출 력 of the batch screens (printer output: the
// batch report or the detail list, previewed when the print dialog asks for it), 목록 출력 of the
// batch header screens (the header list, in the preview) and 출 력 of the inquiry list screens
// (the document report or the detail list).

struct AppContext;
class QWidget;
namespace db {
class TDM1;
}

namespace reports {

// Sets the print hooks of the three batch kinds and the inquiry screens' printer. Call after
// the batch and inquiry screens are registered.
void registerReports(AppContext& context, db::TDM1& data, QWidget* parent);

}  // namespace reports
