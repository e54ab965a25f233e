/*
 * Keeps an in-memory copy of the per-user registry file for reads and applies every write as a
 * lock, read, change, replace cycle. Each read first calls reloadIfChanged(), which compares the
 * file's inode, size and nanosecond modification time with those recorded at the last load and
 * parses the file again only when they differ. Writes go through update(): it takes the flock on
 * "<store>.lock", loads the file afresh, lets the caller change that copy, writes a temporary
 * file, syncs it and renames it over the store, then records the new stamp so this object's next
 * read does not reload its own write. A damaged file is renamed aside under the lock and a report
 * is queued for takeReports().
 */
#include "platform/registry/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <cstring>

namespace {

// A missing file stamps as all -1, the same as the initial loaded values, so a store that does not
// exist yet is never parsed and reads as empty.
struct FileStamp {
  qint64 inode = -1;
  qint64 size = -1;
  qint64 mtimeNs = -1;
};

// A rename-replace gives the store a new inode, so a replacement is noticed even when its size and
// time match the old file.
FileStamp stampOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {static_cast<qint64>(st.st_ino), static_cast<qint64>(st.st_size),
          static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// An exclusive lock on "<store>.lock", held for one read-change-replace cycle. flock locks belong
// to the open file, so two Registry objects in one process exclude each other as well.
class StoreLock {
 public:
  // The parent folder is created here, so the first write can make both the lock file and the
  // store.
  explicit StoreLock(const QString& storePath) {
    QDir().mkpath(QFileInfo(storePath).absolutePath());
    const QByteArray lockPath = QFile::encodeName(storePath + QStringLiteral(".lock"));
    fd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      error_ = QString::fromLocal8Bit(std::strerror(errno));
      return;
    }
    // Writers hold the lock for milliseconds; wait up to 10 s before giving up.
    for (int i = 0; i < 2000; ++i) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        locked_ = true;
        return;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) break;
      QThread::msleep(5);
    }
    error_ = QStringLiteral("잠금을 얻지 못했습니다");
  }
  ~StoreLock() {
    if (fd_ >= 0) {
      if (locked_) ::flock(fd_, LOCK_UN);
      ::close(fd_);
    }
  }
  bool locked() const { return locked_; }
  const QString& error() const { return error_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
  QString error_;
};

enum class LoadResult { Ok, Missing, Damaged, Unreadable };

// Missing resets data to empty. Unreadable and Damaged leave data untouched and fill problem,
// which the parser sets when it rejects the text.
LoadResult loadStore(const QString& path, RegistryData& data, QString* problem) {
  QFile file(path);
  if (!file.exists()) {
    data = RegistryData{};
    return LoadResult::Missing;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    if (problem) *problem = file.errorString();
    return LoadResult::Unreadable;
  }
  const QByteArray text = file.readAll();
  auto parsed = RegistryData::parse(text, problem);
  if (!parsed) return LoadResult::Damaged;
  data = std::move(*parsed);
  return LoadResult::Ok;
}

// Moves a damaged store aside under a dated name; the caller must hold the lock.
QString moveAside(const QString& path) {
  // When the dated name exists, "~2", "~3" and so on are tried in turn; section() strips the
  // previous "~n" before the next is added. An empty result means the rename failed and the file
  // is still in place.
  QString aside = path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
  for (int n = 2; QFile::exists(aside); ++n) aside = aside.section(u'~', 0, 0) + QStringLiteral("~%1").arg(n);
  if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0) return QString();
  return aside;
}

// Without an aside name the report asks for the file to be checked where it is.
QString damageReport(const QString& path, const QString& aside, const QString& problem) {
  if (aside.isEmpty())
    return QStringLiteral("레지스트리 파일 \"%1\"이 손상되었습니다 (%2). 파일을 확인하여 주십시오.").arg(path, problem);
  return QStringLiteral("레지스트리 파일 \"%1\"이 손상되어 (%2) \"%3\"(으)로 옮겨 두었습니다. 설정을 다시 확인하여 주십시오.")
      .arg(path, problem, aside);
}

// The temporary name carries the pid, so processes never share one; inside one process the store
// lock serialises writers. Short writes are continued and EINTR is retried. fsync comes before the
// rename so the renamed file already holds its content. On any failure the temporary file is
// unlinked and the store is left as it was.
bool writeStore(const QString& path, const RegistryData& data, QString* error) {
  const QByteArray bytes = data.serialise();
  const QString temp = path + QStringLiteral(".tmp-%1").arg(::getpid());
  const QByteArray tempName = QFile::encodeName(temp);
  const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = QString::fromLocal8Bit(std::strerror(errno));
      ::close(fd);
      ::unlink(tempName.constData());
      return false;
    }
    done += n;
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    *error = QString::fromLocal8Bit(std::strerror(errno));
    ::unlink(tempName.constData());
    return false;
  }
  if (::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
    *error = QString::fromLocal8Bit(std::strerror(errno));
    ::unlink(tempName.constData());
    return false;
  }
  return true;
}

}  // namespace

Registry::Registry(QString filePath) : path_(std::move(filePath)) {}

QString Registry::defaultPath() {
  const QByteArray explicitPath = qgetenv("FBTARN_REGISTRY");
  // An empty FBTARN_REGISTRY counts as unset.
  if (!explicitPath.isEmpty()) return QFile::decodeName(explicitPath);
  QString config = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
  if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
  return config + QStringLiteral("/FbTarn/registry.ini");
}

void Registry::reloadIfChanged() const {
  const FileStamp s = stampOf(path_);
  // The stamp also matches while the file is still missing, since both sides are then all -1.
  if (s.inode == loadedInode_ && s.size == loadedSize_ && s.mtimeNs == loadedMtimeNs_) return;
  QString problem;
  const LoadResult r = loadStore(path_, data_, &problem);
  // The file is checked again under the lock and moved aside only if it is still the one that
  // failed to parse. After a successful move the recursion finds the stamp changed, reads a
  // missing or newly written store, and records that stamp.
  if (r == LoadResult::Damaged) {
    QString aside;
    {
      StoreLock lock(path_);
      // Another process may have replaced the file meanwhile; move aside only what we saw.
      const FileStamp again = stampOf(path_);
      if (lock.locked() && again.inode == s.inode && again.size == s.size && again.mtimeNs == s.mtimeNs)
        aside = moveAside(path_);
    }
    reports_ << damageReport(path_, aside, problem);
    data_ = RegistryData{};
    if (!aside.isEmpty()) {
      reloadIfChanged();
      return;
    }
  } else if (r == LoadResult::Unreadable) {
    reports_ << QStringLiteral("레지스트리 파일 \"%1\"을 읽을 수 없습니다. (%2)").arg(path_, problem);
    data_ = RegistryData{};
  }
  // When the damaged or unreadable file could not be moved aside, its stamp is recorded anyway, so
  // it is reported once and not again until it changes.
  loadedInode_ = s.inode;
  loadedSize_ = s.size;
  loadedMtimeNs_ = s.mtimeNs;
}

RegistryData Registry::snapshot() const {
  reloadIfChanged();
  return data_;
}

bool Registry::keyExists(const QString& key) const {
  reloadIfChanged();
  return data_.keyExists(key);
}

std::optional<RegValue> Registry::value(const QString& key, const QString& name) const {
  reloadIfChanged();
  const RegKey* k = data_.findKey(key);
  if (!k) return std::nullopt;
  const RegEntry* e = k->find(name);
  if (!e) return std::nullopt;
  return e->value;
}

QStringList Registry::valueNames(const QString& key) const {
  reloadIfChanged();
  QStringList out;
  if (const RegKey* k = data_.findKey(key))
    for (const RegEntry& e : k->values) out << e.name;
  return out;
}

QStringList Registry::subKeys(const QString& key) const {
  reloadIfChanged();
  return data_.subKeys(key);
}

std::optional<QString> Registry::readString(const QString& key, const QString& name) const {
  auto v = value(key, name);
  if (!v) return std::nullopt;
  // An integer is returned as decimal text.
  if (v->type == RegValue::Type::String) return v->text;
  if (v->type == RegValue::Type::Integer) return QString::number(v->integer);
  return std::nullopt;
}

std::optional<qint64> Registry::readInteger(const QString& key, const QString& name) const {
  auto v = value(key, name);
  if (!v) return std::nullopt;
  // Integers are cut to 32-bit signed, so a stored 4294967295 reads as -1.
  if (v->type == RegValue::Type::Integer) return static_cast<qint32>(v->integer);
  if (v->type == RegValue::Type::String) {
    bool ok = false;
    // A string is trimmed and read as a decimal 64-bit number without that cut, so " 42 " gives
    // 42.
    const qint64 n = v->text.trimmed().toLongLong(&ok);
    if (ok) return n;
  }
  return std::nullopt;
}

std::optional<QByteArray> Registry::readBinary(const QString& key, const QString& name) const {
  auto v = value(key, name);
  if (!v || v->type != RegValue::Type::Binary) return std::nullopt;
  return v->bytes;
}

// lastError_ is cleared first, so when change returns false there is no error text and nothing is
// written. A damaged store is moved aside under this lock and change is applied to an empty store.
// If it cannot be moved, the write is refused.
bool Registry::update(const std::function<bool(RegistryData&)>& change) {
  lastError_.clear();
  StoreLock lock(path_);
  if (!lock.locked()) {
    lastError_ = QStringLiteral("레지스트리 파일 \"%1\"을 잠글 수 없습니다. (%2)").arg(path_, lock.error());
    return false;
  }
  RegistryData fresh;
  QString problem;
  switch (loadStore(path_, fresh, &problem)) {
    case LoadResult::Ok:
    case LoadResult::Missing: break;
    case LoadResult::Unreadable:
      lastError_ = QStringLiteral("레지스트리 파일 \"%1\"을 읽을 수 없습니다. (%2)").arg(path_, problem);
      return false;
    case LoadResult::Damaged: {
      const QString aside = moveAside(path_);
      reports_ << damageReport(path_, aside, problem);
      if (aside.isEmpty()) {
        lastError_ = reports_.back();
        return false;
      }
      fresh = RegistryData{};
      break;
    }
  }
  if (!change(fresh)) return false;
  QString error;
  if (!writeStore(path_, fresh, &error)) {
    lastError_ = QStringLiteral("레지스트리 파일 \"%1\"에 쓸 수 없습니다. (%2)").arg(path_, error);
    return false;
  }
  // The stamp is taken after the rename and while the lock is still held, so it describes exactly
  // the file this call wrote.
  data_ = std::move(fresh);
  const FileStamp s = stampOf(path_);
  loadedInode_ = s.inode;
  loadedSize_ = s.size;
  loadedMtimeNs_ = s.mtimeNs;
  return true;
}

bool Registry::createKey(const QString& key) {
  return update([&](RegistryData& d) {
    d.createKey(key);
    return true;
  });
}

bool Registry::setValue(const QString& key, const QString& name, const RegValue& value) {
  return update([&](RegistryData& d) {
    d.setValue(key, name, value);
    return true;
  });
}

bool Registry::deleteValue(const QString& key, const QString& name) {
  bool found = false;
  // Because the change returns found, a missing value writes nothing and the call returns false
  // with no lastError().
  const bool ok = update([&](RegistryData& d) {
    found = d.deleteValue(key, name);
    return found;
  });
  return ok && found;
}

bool Registry::deleteKey(const QString& key) {
  bool found = false;
  const bool ok = update([&](RegistryData& d) {
    found = d.deleteKey(key);
    return found;
  });
  return ok && found;
}

// Reloads first, so damage to the file that no read has yet noticed is reported in this call.
QStringList Registry::takeReports() const {
  reloadIfChanged();
  QStringList out;
  out.swap(reports_);
  return out;
}
