#pragma once
// What every library dialog is given: the registry binding, the message boxes, what is known of
// dial-up networking and modems, whether the library's windows stay on top, and the clock.

#include <QDate>
#include <functional>

class Messages;
class QWidget;

namespace tessel {
class Dialup;
class TesselApp;
}  // namespace tessel

namespace tessel::api {

struct DialogContext {
  TesselApp& app;
  Messages& messages;
  Dialup& dialup;
  bool topMost = false;  // WNDTOPCHECK
  std::function<QDate()> today = [] { return QDate::currentDate(); };
};

// Applies the library's window conventions: top-most when asked, a fixed dialog frame.
void prepareWindow(QWidget* w, const DialogContext& context);

}  // namespace tessel::api
