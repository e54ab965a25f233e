#pragma once
// What a backup needs to know of the drive it writes to: whether the folder lies on removable
// media (which take the place of diskettes: the set is cut into volumes of the medium's free
// space, one medium after the other) and how much a medium still takes.

#include <QString>

namespace maintenance {

class Drives {
 public:
  virtual ~Drives() = default;
  virtual bool isRemovable(const QString& folder) const = 0;
  // The bytes a new file on the folder's medium may take; negative when no medium can be read
  // there (nothing mounted, the folder gone).
  virtual qint64 freeBytes(const QString& folder) const = 0;
};

// A folder below /media or /run/media (where the desktop mounts removable drives) counts as
// removable. The free space keeps a small reserve for the file system's own blocks, so a volume
// of that size always fits.
class SystemDrives final : public Drives {
 public:
  bool isRemovable(const QString& folder) const override;
  qint64 freeBytes(const QString& folder) const override;
};

// Every folder a hard disk: one archive per set, never a medium to change (the command line,
// where nobody can swap media, and the database support transfer).
class FixedDrives final : public Drives {
 public:
  bool isRemovable(const QString&) const override { return false; }
  qint64 freeBytes(const QString& folder) const override;
};

}  // namespace maintenance
