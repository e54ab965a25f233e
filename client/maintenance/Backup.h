#pragma once
// The backup: a consistent copy of the database packed into one zip archive (the file under its
// bare name, deflate level 9) and stored in the chosen folder: on a hard disk as one file
// "FN" + stamp + ".zip", on removable media in volumes of each medium's free space, the user
// changing media between them. The data folder is never touched.

#include <QString>
#include <QStringList>

#include "client/maintenance/MaintenanceContext.h"

namespace maintenance {

class Backup {
 public:
  explicit Backup(const MaintenanceContext& context) : c_(context) {}

  // Writes a set into `target`; with no target the user picks the folder ("자료를 저장할 폴더
  // 선택"; none picked: false, nothing said). True when the set was written completely.
  bool run(const QString& target = {});

  // The set's time stamp and the files written (full paths), after run().
  const QString& stamp() const { return stamp_; }
  const QStringList& written() const { return written_; }

  static inline const QString kCancelled = QStringLiteral("자료 백업 처리가 취소되었습니다.");

 private:
  bool pack(const QString& archive);
  bool storeOnDisk(const QString& archive, const QString& target);
  bool storeInVolumes(const QString& archive, const QString& target);
  // The space a volume may take (see the .cpp); -1 when no medium can be read.
  qint64 spaceFor(const QString& volume, bool first);
  // Writes one file, asking to retry while it cannot be created; false when the user gives up.
  bool writeWithRetry(const QString& archive, qint64 offset, qint64 size, const QString& file, bool removable);
  bool renameReplacing(const QString& from, const QString& to);
  bool cancelled();

  const MaintenanceContext c_;
  QString stamp_;
  QStringList written_;
};

}  // namespace maintenance
