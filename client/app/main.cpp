// The client's entry point: folder values and library settings first, then the guards, the
// software password and the main window.

#include <QApplication>
#include <QFontDatabase>

#include "client/app/ActivityLog.h"
#include "client/app/AppContext.h"
#include "client/app/AppNames.h"
#include "client/app/FirmSettings.h"
#include "client/app/LibraryFolders.h"
#include "client/app/SoftwarePassword.h"
#include "client/app/forms/TfmMain.h"
#include "common/Clock.h"
#include "common/widgets/QtChoosers.h"
#include "common/widgets/QtMessages.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  application.setApplicationName(QStringLiteral("FbTarn"));

  Registry registry;
  Folders folders = initialiseAtLoad(registry, programFolder());
  FirmSettings firm(folders.settingsFile);
  SystemClock clock;
  ActivityLog log(folders.program, clock);
  QtMessages messages(app::kTitle);
  QtChoosers choosers;
  SystemShell shell;
  for (const QString& report : registry.takeReports()) messages.error(report);

  if (!askSoftwarePassword(messages, firm.softwarePassword())) return 0;
  messages.setApplicationTitle(app::kStartTitle);

  AppContext context{folders, registry, firm, log, messages, choosers, clock, shell};
  const QStringList args = application.arguments();
  context.failureHandling = args.size() > 1 && args.at(1).toUpper() == QStringLiteral("TEST");
  TfmMain window(context);
  messages.setApplicationTitle(app::kTitle);
  window.show();
  return application.exec();
}
