#pragma once
// "Another copy is already running under this title": a per-user lock named by the application
// title stands in for the search for the running copy's main window.

#include <QString>
#include <memory>

class QLockFile;

class InstanceLock {
 public:
  // `folder` holds the lock files (default: the user's runtime folder).
  explicit InstanceLock(const QString& title, const QString& folder = QString());
  ~InstanceLock();
  // True when this process now holds the title; false when another live process does.
  bool acquire();
  QString lockPath() const { return path_; }

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
};
