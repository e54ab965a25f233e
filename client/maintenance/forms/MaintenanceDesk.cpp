/*
 * Joins the maintenance features to the main window. The constructor builds one
 * `MaintenanceContext`, marked for interactive media, and the actions on it. `attach` stores the
 * window and registers the menu entries, and the restore and reorganisation entries rebuild the
 * main window's code lists afterwards. The upgrade check and the dialog each build an
 * `UpgradeService` on the linked library.
 */
#include "client/maintenance/forms/MaintenanceDesk.h"

#include "client/app/AppContext.h"
#include "client/app/AppNames.h"
#include "client/app/UpgradeSettings.h"
#include "client/app/forms/ScreenCatalog.h"
#include "client/app/forms/TfmMain.h"
#include "client/db/TDM1.h"
#include "client/maintenance/AutoUpgradeSettings.h"
#include "client/maintenance/Backup.h"
#include "client/maintenance/SupportTransfer.h"
#include "client/maintenance/forms/TfmAutoUpgrade.h"

namespace maintenance {

// `drives_` is declared before `maintenance_`, so it is built before the context refers to it.
MaintenanceDesk::MaintenanceDesk(AppContext& context, MainData& data)
    : context_(context),
      data_(data),
      maintenance_{context.folders, context.messages, context.choosers, context.clock, drives_, &context.log, true,
                   db::TDM1::defaultBlankDatabase()} {
  actions_ = std::make_unique<MaintenanceActions>(maintenance_, data_, [this](bool enabled) { enableWindow(enabled); });
}

MaintenanceDesk::~MaintenanceDesk() = default;

void MaintenanceDesk::enableWindow(bool enabled) {
  // The guarded pointer is null before `attach` or once the window is gone; nothing is toggled
  // then.
  if (window_) window_->setEnabled(enabled);
}

void MaintenanceDesk::attach(ScreenCatalog& catalog, QWidget* window) {
  window_ = window;
  catalog.setAction(Command::Backup, [this](const MenuItem&) { actions_->backup(); });
  // Other data: the main window's institution and bank code lists are built again.
  auto refreshLists = [this] {
    // A window that is not `TfmMain` is skipped.
    if (auto* main = qobject_cast<TfmMain*>(window_.data())) main->refreshCodeLists();
  };
  catalog.setAction(Command::Restore, [this, refreshLists](const MenuItem&) {
    actions_->restore();
    // The lists are rebuilt whatever the restore returned.
    refreshLists();
  });
  catalog.setAction(Command::Reorganise, [this, refreshLists](const MenuItem&) {
    actions_->reorganise();
    refreshLists();
  });
  auto support = [this] {
    // A fresh transfer for each menu choice, sharing the desk's API and blank database.
    return SupportTransfer({context_, data_, api_, maintenance_.blankDatabase, [this](bool enabled) { enableWindow(enabled); }});
  };
  catalog.setAction(Command::SendDatabase, [support](const MenuItem&) { support().sendDatabase(); });
  catalog.setAction(Command::SendFile, [support](const MenuItem&) { support().sendFile(); });
}

bool MaintenanceDesk::run() {
  return UpgradeService(context_.messages, upgrade_, context_.folders.program).check(context_.folders.loginId, false);
}

bool MaintenanceDesk::showDialog() {
  AutoUpgradeSettings settings(readUpgradeCycle(context_.registry));
  TfmAutoUpgrade dialog(settings, window_);
  dialog.exec();
  switch (dialog.outcome()) {
    case TfmAutoUpgrade::Outcome::Closed: return false;
    case TfmAutoUpgrade::Outcome::Saved:
      writeUpgradeCycle(context_.registry, settings.interval1(), settings.interval2());
      return false;
    case TfmAutoUpgrade::Outcome::UpgradeNow:
      // The installed versions are recorded before the immediate check.
      recordInstalledVersions(context_.registry, context_.folders.program, app::kVersion, app::kVersion);
      return UpgradeService(context_.messages, upgrade_, context_.folders.program).check(context_.folders.loginId, true);
  }
  // Reached only for an outcome value not listed in the switch.
  return false;
}

bool MaintenanceDesk::backupInto(const QString& folder) { return Backup(maintenance_).run(folder); }

bool MaintenanceDesk::interactiveBackup() { return Backup(maintenance_).run(); }

}  // namespace maintenance
