#pragma once
// The restore: a backup set (one archive, or volumes read medium after medium) is extracted into
// a work folder beside the data, the database in it is checked (it opens, passes the full
// integrity check, holds every table), and only then renamed over the data's database. The
// database it replaces is kept as Data/BeforeRestore/FbTarn.db until the next restore. A restore
// that fails or is cut off at any moment leaves the data as they were.

#include <QString>

#include "client/maintenance/MaintenanceContext.h"

namespace maintenance {

class Restore {
 public:
  explicit Restore(const MaintenanceContext& context) : c_(context) {}

  // `chosen`: the set's file (FN...zip or FN....001); empty: the user picks it ("백업 파일 선택";
  // none picked: false, nothing said). True when the set's data replaced the data.
  bool run(const QString& chosen = {});

  static inline const QString kFormatMessage = QStringLiteral("백업 파일의 형식이 올바르지 않습니다.");
  static inline const QString kCancelled = QStringLiteral("자료 복구 작업이 취소되었습니다.");
  static inline const QString kUnreadable =
      QStringLiteral("자료를 읽을수가 없습니다.\r파일 또는 디스크에 이상이 있는지 확인하여 주십시오.");
  // The database the last restore replaced, below the data folder.
  static QString previousDatabase(const QString& dataFolder);

 private:
  // The set's archive: the .zip itself, or a temporary archive joined from volumes.
  bool gather(const QString& folder, const QString& stamp, QString& archive, bool& temporary);
  bool joinVolumes(const QString& folder, const QString& stamp, bool removable, const QString& archive);
  // Waits (asking) until one of `files` exists: its index, kUserCancelled, or kGivenUp when
  // nobody can be asked (the failure is shown).
  static constexpr int kUserCancelled = -1, kGivenUp = -2;
  int waitForAny(const QStringList& files);
  bool extractAndReplace(const QString& archive);
  qint64 restoreLimit(const QString& workFolder) const;
  bool cancelled();

  const MaintenanceContext c_;
};

}  // namespace maintenance
