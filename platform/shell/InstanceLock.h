#pragma once
// "Another copy is already running under this title": a per-user lock named by the application
// title stands in for the search for the running copy's main window. A copy holds the lock from
// the moment it runs under the title until it ends; a lock left behind by a copy that crashed
// is taken over (the lock file names a process that no longer lives).

#include <QString>
#include <memory>

class QLockFile;

class InstanceLock {
 public:
  // `folder` holds the lock files (default: the user's runtime folder).
  explicit InstanceLock(const QString& title, const QString& folder = QString());
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when this object now holds the title (also when it held it already); false when
  // another live holder has it or the lock file cannot be made.
  bool acquire();
  // True only when another live holder has the title. Leaves this object's state unchanged; a
  // lock file that cannot be read or made counts as "not held" (it must never stop a start).
  bool heldElsewhere();
  bool held() const { return held_; }
  void release();
  QString lockPath() const { return path_; }

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
  bool held_ = false;
};
