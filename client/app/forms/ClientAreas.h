#pragma once
// Every area's screens and menu actions plugged into the main window (registerAreas of main.cpp).
// The client's entry point calls it; the library fb_client_areas, built from the same file
// without the entry point, lets the check of the menus run on exactly what the program plugs in.

class TfmMain;
struct AppContext;
namespace db {
class TDM1;
}

void registerClientAreas(TfmMain& window, AppContext& context, db::TDM1& dataModule);
