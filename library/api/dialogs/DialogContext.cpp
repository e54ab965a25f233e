/*
 * Gives every library dialog the same frame: a dialog with title, system menu and close button,
 * kept on top when topMost is set.
 */
#include "library/api/dialogs/DialogContext.h"

#include <QWidget>

namespace tessel::api {

void prepareWindow(QWidget* w, const DialogContext& context) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (context.topMost) flags |= Qt::WindowStaysOnTopHint;
  w->setWindowFlags(flags);
}

}  // namespace tessel::api
