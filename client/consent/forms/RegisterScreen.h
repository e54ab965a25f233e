#pragma once
// How the main window opens the consent register: the menu entry "출금동의 등록/해지" runs the
// screen modally.

#include "client/consent/ConsentRegister.h"

struct AppContext;
class QWidget;
class ScreenCatalog;
namespace db {
class TDM1;
}

namespace consent {

// Opens the register screen and runs it; false when the register could not be read (said).
bool openConsentRegister(AppContext& context, db::TDM1& data, QWidget* parent);

// Registers the menu entry.
void registerConsentRegister(ScreenCatalog& catalog, AppContext& context, db::TDM1& data, QWidget* parent);

// The spreadsheet import and export of 자료변환, once the spreadsheet area plugs them in; until
// then the two menu items say that they come with it.
void setRegisterSpreadsheet(RegisterSpreadsheet spreadsheet);

}  // namespace consent
