#include "platform/shell/InstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

InstanceLock::InstanceLock(const QString& title, const QString& folder) {
  QString dir = folder;
  if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  QDir().mkpath(dir);
  const QByteArray hash = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  path_ = QDir(dir).filePath(QStringLiteral("fbtarn-%1.lock").arg(QString::fromLatin1(hash)));
  lock_ = std::make_unique<QLockFile>(path_);
  // Never by age: a copy may run for weeks. A holder that died is still recognised, because
  // the lock file names its process.
  lock_->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() { release(); }

bool InstanceLock::acquire() {
  if (held_) return true;
  held_ = lock_->tryLock(0);
  return held_;
}

bool InstanceLock::heldElsewhere() {
  if (held_) return false;
  if (lock_->tryLock(0)) {
    lock_->unlock();
    return false;
  }
  return lock_->error() == QLockFile::LockFailedError;
}

void InstanceLock::release() {
  if (!held_) return;
  lock_->unlock();
  held_ = false;
}
