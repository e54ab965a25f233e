/*
 * Keeps mailboxes as plain files below the root. deposit places a staged document under a fresh
 * sequence number and writes its .inf state. entries and entry read that state back, and
 * markReceived rewrites it after each reception. recordSent and sentRecords append to and read a
 * sender's tab-separated log. Every public method that touches mail/ or sent/ takes
 * MailStore::Lock first; the private helpers nextId, readEntry and writeEntry take none and rely
 * on their caller holding it. prepare must have created mail/, sent/ and tmp/ before anything else
 * runs, because the lock file and the sequence file live in mail/.
 */
#include "tools/vanserver/MailStore.h"

#include "common/Cp949.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace van {
namespace {

// Shared by every MailStore object in the process, so stores on the same root used from different
// threads also exclude each other.
std::mutex storeMutex;

// Returns what follows "key=", or an empty array when the line starts with another key:
// field("size=42", "size") gives "42".
QByteArray field(const QByteArray& line, const char* key) {
  const QByteArray prefix = QByteArray(key) + '=';
  return line.startsWith(prefix) ? line.mid(prefix.size()) : QByteArray();
}

// The old target is removed first because QFile::copy does not overwrite an existing file, so a
// leftover .part file would otherwise make the copy fail.
bool copyFile(const QString& from, const QString& to) {
  QFile::remove(to);
  return QFile::copy(from, to);
}

}  // namespace

// Held while the store changes or is read: the threads of this server, and other processes
// through the lock file.
class MailStore::Lock {
 public:
  // The mutex is taken in the member initializer, before the flock. The destructor body releases
  // the flock before guard_ is destroyed, so both are always taken and released in the same
  // nesting order. std::mutex is not recursive, so a method holding a Lock must not call another
  // method that locks.
  explicit Lock(const QString& root) : guard_(storeMutex) {
    // mail/ must already exist, because O_CREAT creates the file but not its folder.
    fd_ = ::open(QFile::encodeName(root + QStringLiteral("/mail/.lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~Lock() {
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_UN);
      ::close(fd_);
    }
  }

 private:
  std::lock_guard<std::mutex> guard_;
  int fd_ = -1;
};

MailStore::MailStore(QString root) : root_(std::move(root)) {}

// Creates mail/, sent/ and tmp/ below the root, parents included. It stops at the first folder
// that fails and names that folder in `error`.
bool MailStore::prepare(QString* error) {
  QDir dir(root_);
  for (const char* sub : {"mail", "sent", "tmp"}) {
    if (!dir.mkpath(QString::fromLatin1(sub))) {
      *error = QStringLiteral("%1/%2: cannot create the folder").arg(root_, QString::fromLatin1(sub));
      return false;
    }
  }
  return true;
}

// Empties tmp/ without taking the lock, so it must run before any request can be using a work
// path.
void MailStore::clearWork() {
  QDir tmp(root_ + QStringLiteral("/tmp"));
  for (const QString& name : tmp.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
    if (QFileInfo(tmp.filePath(name)).isDir()) QDir(tmp.filePath(name)).removeRecursively();
    else tmp.remove(name);
}

// The process id separates servers that share the root, and the atomic counter separates calls
// within one process. For stem "send" in process 4242, the third call gives ROOT/tmp/send-4242-3.
// Nothing is created on disk.
QString MailStore::workPath(const QString& stem) {
  static std::atomic<quint64> counter{0};
  return QStringLiteral("%1/tmp/%2-%3-%4").arg(root_, stem).arg(::getpid()).arg(++counter);
}

QString MailStore::boxPath(const QByteArray& owner) const {
  return root_ + QStringLiteral("/mail/") + QString::fromLatin1(owner);
}

QString MailStore::documentPath(const MailEntry& e) const {
  return boxPath(e.owner) + QLatin1Char('/') + QString::fromLatin1(e.id) + QStringLiteral(".doc");
}

// Called only from deposit while the Lock is held, so two deposits never read the same last value.
// A missing or unreadable .seq counts as 0, making the first id 1. Ids are padded to 12 digits (41
// gives 000000000041) so that name order in entries() is number order. The number is saved before
// it is used, so an id taken by a failing deposit is not handed out again. An empty result means
// the new value could not be saved.
QByteArray MailStore::nextId() {
  QFile seq(root_ + QStringLiteral("/mail/.seq"));
  qint64 last = 0;
  if (seq.open(QIODevice::ReadOnly)) last = seq.readAll().trimmed().toLongLong();
  seq.close();
  const qint64 next = last + 1;
  QSaveFile out(seq.fileName());
  // QSaveFile replaces .seq whole on commit, so a failed write leaves the previous number in
  // place.
  if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray::number(next) + '\n') < 0 || !out.commit()) return {};
  return QByteArray::number(next).rightJustified(12, '0');
}

// Lines are trimmed key=value pairs: unknown keys are skipped, and a repeated key keeps its last
// value. A file without id or owner is not treated as an entry.
std::optional<MailEntry> MailStore::readEntry(const QString& infPath) const {
  QFile f(infPath);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  MailEntry e;
  bool typed = false;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith("id=")) e.id = field(line, "id");
    else if (line.startsWith("owner=")) e.owner = field(line, "owner");
    else if (line.startsWith("sender=")) e.sender = field(line, "sender");
    else if (line.startsWith("name=")) e.name = field(line, "name");
    else if (line.startsWith("sent=")) e.sent = QString::fromLatin1(field(line, "sent"));
    else if (line.startsWith("received=")) e.received = QString::fromLatin1(field(line, "received"));
    else if (line.startsWith("size=")) e.size = field(line, "size").toLongLong();
    else if (line.startsWith("count=")) e.count = field(line, "count").toInt();
    else if (line.startsWith("type=")) {
      // Any stored type other than "N" reads as binary.
      e.type = field(line, "type") == "N" ? 'N' : 'B';
      typed = true;
    }
  }
  if (e.id.isEmpty() || e.owner.isEmpty()) return std::nullopt;
  // Entries stored before the form was kept: the header line of the document says it.
  if (!typed) {
    QFile doc(documentPath(e));
    // The header line begins with the ten characters "<<NEHEAD>>" followed by "1", so byte 11 is
    // the type letter. A missing document leaves the default 'B'.
    if (doc.open(QIODevice::ReadOnly) && doc.read(12).mid(11) == "N") e.type = 'N';
  }
  return e;
}

// Writes every MailEntry field in the key=value form that readEntry reads back.
bool MailStore::writeEntry(const MailEntry& e) const {
  QSaveFile f(boxPath(e.owner) + QLatin1Char('/') + QString::fromLatin1(e.id) + QStringLiteral(".inf"));
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write("id=" + e.id + "\nowner=" + e.owner + "\nsender=" + e.sender + "\nname=" + e.name +
          "\ntype=" + QByteArray(1, e.type) + "\nsent=" + e.sent.toLatin1() + "\nreceived=" + e.received.toLatin1() + "\nsize=" + QByteArray::number(e.size) +
          "\ncount=" + QByteArray::number(e.count) + '\n');
  return f.commit();
}

// The lock is held for the whole deposit, so readers see the id, the .doc and the .inf only
// together. A new entry has count 0 and no receive time, and any `type` other than 'N' is stored
// as 'B'.
std::optional<MailEntry> MailStore::deposit(const QByteArray& owner, const QByteArray& sender, const QByteArray& name,
                                            char type, qint64 size, const QString& sent, const QString& staged,
                                            QString* error) {
  Lock lock(root_);
  if (!QDir().mkpath(boxPath(owner))) {
    *error = QStringLiteral("mailbox %1 cannot be created").arg(QString::fromLatin1(owner));
    return std::nullopt;
  }
  MailEntry e;
  e.id = nextId();
  if (e.id.isEmpty()) {
    *error = QStringLiteral("the sequence file cannot be written");
    return std::nullopt;
  }
  e.owner = owner;
  e.sender = sender;
  e.name = name;
  e.type = type == 'N' ? 'N' : 'B';
  e.sent = sent;
  e.size = size;
  // The document first, then its state: a state file never names a missing document.
  const QString doc = documentPath(e);
  const QString part = doc + QStringLiteral(".part");
  // A hard link shares the staged file's data without copying it and leaves `staged` in place for
  // other mailboxes; when linking fails, for example across file systems, the data is copied
  // instead. Renaming .part to .doc makes the document appear only once it is complete.
  const bool placed = (::link(QFile::encodeName(staged).constData(), QFile::encodeName(part).constData()) == 0 ||
                       copyFile(staged, part)) &&
                      ::rename(QFile::encodeName(part).constData(), QFile::encodeName(doc).constData()) == 0;
  // Both paths are removed on failure so that no .doc is left without an .inf; the sequence number
  // stays used.
  if (!placed || !writeEntry(e)) {
    QFile::remove(part);
    QFile::remove(doc);
    *error = QStringLiteral("document %1 cannot be stored in mailbox %2").arg(QString::fromLatin1(e.id),
                                                                             QString::fromLatin1(owner));
    return std::nullopt;
  }
  return e;
}

// Sorted by file name, which the 12-digit ids turn into delivery order. An entry is left out when
// its .inf cannot be read or its .doc is missing, and a missing mailbox gives an empty list.
QList<MailEntry> MailStore::entries(const QByteArray& owner) const {
  Lock lock(root_);
  QList<MailEntry> out;
  const QDir box(boxPath(owner));
  for (const QString& name : box.entryList({QStringLiteral("*.inf")}, QDir::Files, QDir::Name)) {
    std::optional<MailEntry> e = readEntry(box.filePath(name));
    if (e && QFile::exists(documentPath(*e))) out.append(*e);
  }
  return out;
}

// An empty owner or id gives nothing without taking the lock. An undelivered SentRecord carries an
// empty id, so it finds no entry.
std::optional<MailEntry> MailStore::entry(const QByteArray& owner, const QByteArray& id) const {
  if (owner.isEmpty() || id.isEmpty()) return std::nullopt;
  Lock lock(root_);
  return readEntry(boxPath(owner) + QLatin1Char('/') + QString::fromLatin1(id) + QStringLiteral(".inf"));
}

// A missing entry makes the result false, but the remaining ids are still counted.
bool MailStore::markReceived(const QByteArray& owner, const QList<QByteArray>& ids, const QString& when) {
  Lock lock(root_);
  bool ok = true;
  for (const QByteArray& id : ids) {
    std::optional<MailEntry> e = readEntry(boxPath(owner) + QLatin1Char('/') + QString::fromLatin1(id) + QStringLiteral(".inf"));
    if (!e) {
      ok = false;
      continue;
    }
    ++e->count;
    if (e->received.isEmpty()) e->received = when;
    // writeEntry comes first so that it still runs after an earlier id has failed.
    ok = writeEntry(*e) && ok;
  }
  return ok;
}

// Appends one tab-separated line per record (id, receiver, name, sent, size, error, type) in a
// single write, then flushes and fsyncs, so the records are on disk when true is returned.
bool MailStore::recordSent(const QByteArray& sender, const QList<SentRecord>& records) {
  Lock lock(root_);
  QFile f(root_ + QStringLiteral("/sent/") + QString::fromLatin1(sender) + QStringLiteral(".log"));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  QByteArray lines;
  for (const SentRecord& r : records) {
    // Error text is stored in CP949; text that cannot be encoded is stored as an empty error.
    const QByteArray error = cp949::encode(r.error).value_or(QByteArray());
    lines += r.id + '\t' + r.receiver + '\t' + r.name + '\t' + r.sent.toLatin1() + '\t' + QByteArray::number(r.size) +
             '\t' + error + '\t' + QByteArray(1, r.type) + '\n';
  }
  const bool ok = f.write(lines) == lines.size() && f.flush() && ::fsync(f.handle()) == 0;
  f.close();
  return ok;
}

// A missing log gives an empty list. Lines without six or seven fields are skipped, including the
// empty piece after the final newline.
QList<SentRecord> MailStore::sentRecords(const QByteArray& sender) const {
  Lock lock(root_);
  QList<SentRecord> out;
  QFile f(root_ + QStringLiteral("/sent/") + QString::fromLatin1(sender) + QStringLiteral(".log"));
  if (!f.open(QIODevice::ReadOnly)) return out;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QList<QByteArray> parts = line.split('\t');
    if (parts.size() != 6 && parts.size() != 7) continue;
    // Lines written before the form was recorded have six fields: binary, as they were listed.
    out.append({parts[0], parts[1], parts[2], QString::fromLatin1(parts[3]), parts[4].toLongLong(),
                cp949::decodeLossy(parts[5]), parts.size() == 7 && parts[6] == "N" ? 'N' : 'B'});
  }
  return out;
}

}  // namespace van
