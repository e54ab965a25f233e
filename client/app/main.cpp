// The client's entry point: the running-copy guard, the folder values and library settings,
// the guards against the data-management program and a second process, the software password,
// the start window, then the main window and its message loop.

#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>
#include <memory>

#include "client/app/ActivityLog.h"
#include "client/app/AppContext.h"
#include "client/app/AppNames.h"
#include "client/app/FirmSettings.h"
#include "client/app/LibraryFolders.h"
#include "client/app/StartSequence.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/app/calendar/BusinessCalendar.h"
#include "client/app/forms/ClientApplication.h"
#include "client/app/forms/ClientAreas.h"
#include "client/app/forms/DataModuleLink.h"
#include "client/app/forms/Pictures.h"
#include "client/app/forms/StartWindow.h"
#include "client/app/forms/TfmMain.h"
#include "client/app/utilities/CommunicationSettings.h"
#include "client/app/utilities/forms/UtilityDialogs.h"
#include "client/batches/forms/BatchScreens.h"
#include "client/codes/forms/CodeDialogs.h"
#include "client/consent/forms/RegisterScreen.h"
#include "client/console/forms/ConsoleDialogs.h"
#include "client/console/forms/SendResultDialog.h"
#include "client/db/TDM1.h"
#include "client/inquiry/forms/InquiryScreens.h"
#include "client/import/forms/ImportDialogs.h"
#include "client/maintenance/UpgradeService.h"
#include "client/reports/forms/ReportScreens.h"
#include "client/maintenance/forms/MaintenanceDesk.h"
#include "common/Clock.h"
#include "common/widgets/QtChoosers.h"
#include "common/widgets/QtMessages.h"
#include "platform/registry/Registry.h"
#include "platform/shell/InstanceLock.h"
#include "platform/shell/Shell.h"

namespace {

// Every area plugs its screens and dialogs into the main window here, one line each.
void registerAreas(TfmMain& window, AppContext& context, db::TDM1& dataModule) {
  ScreenCatalog& catalog = window.catalog();
  catalog.setAction(Command::CommSettings, [&context](const MenuItem&) { runCommunicationSettings(context); });
  codes::registerCodeDialogs(catalog, context, dataModule, &window);
  console::registerConsole(catalog, context, dataModule, &window);
  console::registerSendResults(catalog, context, dataModule, &window);
  batches::registerBatchScreens(catalog, context, dataModule, &window);
  consent::registerConsentRegister(catalog, context, dataModule, &window);
  inquiry::registerInquiryScreens(catalog, context, dataModule);
  reports::registerReports(context, dataModule, &window);
  imports::registerImportActions(catalog, context, dataModule, &window);
  utilities::registerUtilities(catalog, context, dataModule, &window);
}

}  // namespace

void registerClientAreas(TfmMain& window, AppContext& context, db::TDM1& dataModule) {
  registerAreas(window, context, dataModule);
}

#ifndef FBTARN_AREAS_ONLY
int main(int argc, char* argv[]) {
  ClientApplication application(argc, argv);
  application.setApplicationName(QStringLiteral("FbTarn"));
  application.setWindowIcon(pictures::applicationIcon());
  // The standard buttons and the edit menus of Qt's own dialogs in Korean, when installed.
  QTranslator qtKorean;
  if (qtKorean.load(QLocale(QLocale::Korean), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    application.installTranslator(&qtKorean);

  // A copy that already runs under the application title: end at once, without a word, and
  // before touching any setting.
  InstanceLock titleLock(app::kTitle);
  if (start::StartGuards::anotherCopyRunning(titleLock)) return 0;

  Registry registry;
  Folders folders = initialiseAtLoad(registry, programFolder());
  FirmSettings firm(folders.settingsFile);
  SystemClock clock;
  ActivityLog log(folders.program, clock);
  QtMessages messages(app::kStartWindowCaption);
  QtChoosers choosers;
  SystemShell shell;
  for (const QString& report : registry.takeReports()) messages.error(report);

  start::StartGuards guards(messages, shell, folders.program);
  if (guards.run(firm.softwarePassword()) != start::Outcome::Run) return 0;

  auto startWindow = std::make_unique<StartWindow>();
  startWindow->showNow();
  messages.setApplicationTitle(app::kStartTitle);

  AppContext context{folders, registry, firm, log, messages, choosers, clock, shell};
  // The account-number library, loaded once; without it the client runs on and says so once.
  KontraLibrary kontra(QCoreApplication::applicationDirPath());
  if (!kontra.isLoaded()) messages.error(kontra.errorMessage());
  const AccountChecks accounts(kontra, folders);
  const BusinessCalendar calendar;
  context.accounts = &accounts;
  context.calendar = &calendar;
  // The data module opens nothing until the main window's first show.
  db::TDM1 dataModule(folders.data);
  DataModuleLink data(dataModule, folders.data, messages, log);
  // Data maintenance, the upgrade check and the backups after an upgrade (the window runs the
  // check while it is created).
  maintenance::MaintenanceDesk maintenanceDesk(context, data);
  TfmMain::Services services;
  services.data = &data;
  services.upgrade = &maintenanceDesk;
  services.backup = &maintenanceDesk;
  services.arguments = application.arguments();
  // The first start of a version the upgrade check announced: as after an upgrade.
  if (services.arguments.size() == 1 && maintenance::upgradeJustInstalled(folders.program, app::kVersion))
    services.arguments << QStringLiteral("UPGRADE");
  services.setApplicationTitle = [&](const QString& title) {
    messages.setApplicationTitle(title);
    // From now on this copy runs under the title: later starts end silently.
    if (title == app::kTitle) titleLock.acquire();
  };
  TfmMain window(context, services);
  if (window.endRequested()) return 0;
  messages.setParentWindow(&window);
  registerAreas(window, context, dataModule);
  maintenanceDesk.attach(window.catalog(), &window);

  window.show();
  startWindow.reset();
  const int result = application.exec();
  messages.setParentWindow(nullptr);
  return result;
}
#endif
