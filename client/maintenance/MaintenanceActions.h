#pragma once
// The menu "자료관리": backup, restore and reorganisation as the user runs them. Each action
// disables the main window and closes the database connection first, and at the end (also when
// a failure escapes) shows "자료를 열고 있습니다.", opens every table again, closes the wait
// window and enables the main window.

#include <functional>

#include "client/maintenance/MaintenanceContext.h"

class MainData;

namespace maintenance {

class MaintenanceActions {
 public:
  // `enableWindow(false)` before, `enableWindow(true)` after each action.
  MaintenanceActions(MaintenanceContext context, MainData& data, std::function<void(bool)> enableWindow)
      : c_(std::move(context)), data_(data), enableWindow_(std::move(enableWindow)) {}

  // "자료받기 (PC로 저장.백업)": true when the set was written ("자료 받기가 완료되었습니다.").
  bool backup();
  // "자료복구 (불러오기)": restore, reorganise, open and upgrade ("자료 복구가 완료되었습니다.").
  bool restore();
  // "자료 재정리": asks whether to back up first (a backup action of its own), then reorganises,
  // opens and upgrades ("자료 재정리가 완료되었습니다.").
  bool reorganise();

  static inline const QString kBackupDone = QStringLiteral("자료 받기가 완료되었습니다.");
  static inline const QString kRestoreDone = QStringLiteral("자료 복구가 완료되었습니다.");
  static inline const QString kReorganiseDone = QStringLiteral("자료 재정리가 완료되었습니다.");
  static inline const QString kBackupFirst = QStringLiteral("현재 자료를 먼저 백업 하시겠습니까?");

 private:
  // Runs `work` between the opening and closing steps; true when it reported success.
  bool withDataClosed(const std::function<bool()>& work);
  // Another program holding the data, or another restore or reorganisation running: said, false.
  bool dataFree();

  const MaintenanceContext c_;
  MainData& data_;
  std::function<void(bool)> enableWindow_;
};

}  // namespace maintenance
