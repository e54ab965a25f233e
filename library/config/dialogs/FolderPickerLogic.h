#pragma once
// "Directory 설정": a folder tree over the drives (mounted volumes here), starting at the current
// value. A volume that is not ready is refused with the drive message.

#include <QString>
#include <QStringList>

#include "common/Messages.h"

namespace tessel {

class FolderPickerLogic {
 public:
  explicit FolderPickerLogic(const QString& current);

  static QString title() { return QStringLiteral("Directory 설정"); }
  // The folder shown first: the current value when it exists, else its nearest existing parent,
  // else the home folder.
  QString start() const { return start_; }
  QStringList drives() const;
  // The drive a path lies on (the longest matching root).
  QString driveOf(const QString& path) const;
  // False after "드라이브를 액세스할 수 없습니다. \n장치가 중비되지 않았습니다." when not ready.
  bool chooseDrive(const QString& root, Messages& messages) const;

 private:
  QString start_;
};

}  // namespace tessel
