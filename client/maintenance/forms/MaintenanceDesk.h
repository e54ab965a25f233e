#pragma once
// How the main window reaches data maintenance: the entries of "자료관리" (backup, restore,
// reorganisation, the two support transfers), the upgrade check at start and the
// automatic-upgrade dialog, and the backups of the first start after an upgrade. Made before the
// main window (which runs the upgrade check while it is created), attached to it afterwards.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "client/app/MainServices.h"
#include "client/app/utilities/TesselApi.h"
#include "client/maintenance/Drives.h"
#include "client/maintenance/MaintenanceActions.h"
#include "client/maintenance/MaintenanceContext.h"
#include "client/maintenance/UpgradeService.h"

struct AppContext;
class ScreenCatalog;

namespace maintenance {

class MaintenanceDesk final : public UpgradeCheck, public DataBackup {
 public:
  MaintenanceDesk(AppContext& context, MainData& data);
  ~MaintenanceDesk() override;

  // Registers the menu entries; `window` is disabled while an action runs and parents dialogs.
  void attach(ScreenCatalog& catalog, QWidget* window);

  // UpgradeCheck: the check at start, and the dialog "자동업그레이드설정".
  bool run() override;
  bool showDialog() override;
  // DataBackup: the backups of the first start after an upgrade.
  bool backupInto(const QString& folder) override;
  bool interactiveBackup() override;

  MaintenanceActions& actions() { return *actions_; }

 private:
  void enableWindow(bool enabled);

  AppContext& context_;
  MainData& data_;
  SystemDrives drives_;
  LinkedUpgradeLibrary upgrade_;
  LinkedTesselApi api_;
  MaintenanceContext maintenance_;
  std::unique_ptr<MaintenanceActions> actions_;
  QPointer<QWidget> window_;
};

}  // namespace maintenance
