/*
 * Backs up the data folder into a zip archive. It writes the archive as one file on a fixed disk,
 * or split into numbered volumes on a removable medium. run picks and checks the folder, packs the
 * data into a temporary archive, then stores it. stamp_, set in run, names every file written, and
 * written_ collects them in order. Failures go through c_.fail and user cancels through cancelled,
 * and both make the caller return false.
 */
#include "client/maintenance/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#include "client/app/Folders.h"
#include "client/db/Schema.h"
#include "client/db/TDM1.h"
#include "client/maintenance/BackupNames.h"
#include "client/maintenance/DataFiles.h"
#include "client/maintenance/Drives.h"
#include "common/Choosers.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "platform/ziparchive/ZipArchive.h"

namespace maintenance {
bool Backup::run(const QString& target) {
  // written_ lists only this run's files, which storeInVolumes relies on when it counts and
  // renames them.
  written_.clear();
  QString folder = target;
  if (folder.isEmpty()) folder = c_.choosers.folder(QStringLiteral("자료를 저장할 폴더 선택"), c_.folders.program);
  if (folder.isEmpty()) return false;
  // The separator lets the file names be appended directly to folder.
  folder = withSeparator(folder);
  // The data folder's own folders are emptied by the reorganisation: a set kept there would be
  // lost with them.
  const QString data = QFileInfo(c_.folders.data).canonicalFilePath();
  const QString into = QFileInfo(folder).canonicalFilePath();
  // canonicalFilePath is empty for a path that does not exist, which skips the check. The added
  // '/' keeps a sibling such as "data2" from counting as inside "data".
  if (!data.isEmpty() && (into == data || into.startsWith(data + u'/')))
    return c_.fail(db::Status::failure(QStringLiteral("자료 폴더 안에는 백업할 수 없습니다.\r\r다른 폴더를 선택하여 주십시오."),
                                       QDir::toNativeSeparators(folder)));

  c_.messages.showWait(QStringLiteral("자료 백업을 준비중입니다"));
  removeStaleTemporaries(c_.folders.program, c_.folders.temp, c_.clock.now());
  stamp_ = backupStamp(c_.clock.now());
  // A removable target gets the archive split across volumes; any other target gets it whole.
  const bool removable = c_.drives.isRemovable(folder);

  c_.messages.showWait(QStringLiteral("자료 압축 처리중..."));
  RemovedOnExit archive{temporaryArchive(c_.folders.program)};
  if (!pack(archive.path)) return false;

  c_.messages.showWait(QStringLiteral("압축된 자료를 저장하고 있습니다"));
  const bool stored = removable ? storeInVolumes(archive.path, folder) : storeOnDisk(archive.path, folder);
  c_.messages.closeWait();
  return stored;
}

// The database as one committed state, other table files of the data folder as they are.
bool Backup::pack(const QString& archive) {
  QDir().mkpath(c_.folders.temp);
  // The work folder is made under the temporary folder and is removed with its copies when work
  // goes out of scope, after the archive is created.
  QTemporaryDir work(QDir(c_.folders.temp).absoluteFilePath(QStringLiteral("backup-XXXXXX")));
  if (!work.isValid())
    return c_.fail(db::Status::failure(QStringLiteral("작업 폴더를 만들 수 없습니다: %1").arg(QDir::toNativeSeparators(c_.folders.temp)),
                                       work.errorString()));
  const QString database = QString::fromLatin1(db::kDatabaseFileName);
  if (db::Status s = snapshotDatabase(db::TDM1::databaseFile(c_.folders.data), QDir(work.path()).absoluteFilePath(database)); !s)
    return c_.fail(s);
  const QDir data(c_.folders.data);
  for (const QString& name : data.entryList({QStringLiteral("*.db")}, QDir::Files | QDir::Hidden)) {
    // Case-insensitive, so the database is not copied a second time over its snapshot.
    if (name.compare(database, Qt::CaseInsensitive) == 0) continue;
    if (db::Status s = copyWhole(data.absoluteFilePath(name), QDir(work.path()).absoluteFilePath(name)); !s) return c_.fail(s);
  }
  const ziparchive::Result r = ziparchive::create(archive, work.path(), QStringLiteral("*.db"));
  if (!r) return c_.fail(db::Status::failure(r.error));
  return true;
}

bool Backup::storeOnDisk(const QString& archive, const QString& target) {
  const QString file = target + archiveName(stamp_);
  // Beside the target first: a set of the same name is replaced only by a complete one.
  const QString part = file + QStringLiteral(".part");
  const qint64 size = QFileInfo(archive).size();
  // The whole archive, from offset 0, goes to the .part file; on failure the user may retry or
  // cancel.
  if (!writeWithRetry(archive, 0, size, part, false)) return false;
  if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) != 0) {
    QFile::remove(part);
    return c_.fail(db::Status::failure(QStringLiteral("파일 %1를 생성할 수 없습니다.").arg(QDir::toNativeSeparators(file))));
  }
  written_ << file;
  return true;
}

bool Backup::storeInVolumes(const QString& archive, const QString& target) {
  const qint64 total = QFileInfo(archive).size();
  qint64 offset = 0;
  int number = 1;
  // Each volume takes as much as the medium holds. For example, a 3,000,000-byte archive with
  // 1,400,000 bytes free per disk gives volumes of 1,400,000, 1,400,000 and 200,000 bytes.
  while (offset < total) {
    const QString volume = target + volumeName(stamp_, number);
    qint64 space = spaceFor(volume, number == 1);
    // A negative space means no medium and zero means a full one. Without interactive media either
    // fails; otherwise the user is asked until space appears or they cancel.
    while (space < 1) {
      if (!c_.interactiveMedia)
        return c_.fail(db::Status::failure(QStringLiteral("디스크의 여유 공간이 부족합니다: %1").arg(QDir::toNativeSeparators(target))));
      const QString ask = space < 0 ? QStringLiteral("디스켓을 넣어 주십시오.")
                                    : QStringLiteral("디스켓의 여유 공간이 부족합니다.\r\r다른 디스켓을 넣어 주십시오.");
      if (c_.messages.question(ask, MsgButton::Ok | MsgButton::Cancel, MsgButton::Ok) != MsgButton::Ok) return cancelled();
      space = spaceFor(volume, number == 1);
    }
    const qint64 size = std::min(space, total - offset);
    if (!writeWithRetry(archive, offset, size, volume, true)) return false;
    written_ << volume;
    offset += size;
    ++number;
  }
  // One volume holds the whole set: it is the set's archive. Else the last one says so.
  const QString last = written_.size() == 1 ? target + archiveName(stamp_) : target + lastVolumeName(stamp_);
  // If one name already equals the other, renameReplacing does nothing.
  if (!renameReplacing(written_.back(), last)) return false;
  written_.back() = last;
  return true;
}

// The medium's free bytes, plus what the volume replaces: a file of its name, and for the first
// volume a single-volume set of the same stamp (removed, it would be taken for this set).
qint64 Backup::spaceFor(const QString& volume, bool first) {
  const QString folder = QFileInfo(volume).absolutePath();
  qint64 space = c_.drives.freeBytes(folder);
  // A negative result is passed through unchanged, so the caller can tell a missing medium from a
  // full one.
  if (space < 0) return space;
  if (QFileInfo::exists(volume)) space += QFileInfo(volume).size();
  const QString single = QFileInfo(volume).absolutePath() + u'/' + archiveName(stamp_);
  // Only the first volume, and only when no file of its own name is there already, claims the
  // single-archive file's space by removing it.
  if (first && !QFileInfo::exists(volume) && QFileInfo::exists(single)) {
    space += QFileInfo(single).size();
    QFile::remove(single);
  }
  return space;
}

bool Backup::writeWithRetry(const QString& archive, qint64 offset, qint64 size, const QString& file, bool removable) {
  // Loops until the range is written, the user cancels, or, without interactive media, the first
  // failure is reported.
  for (;;) {
    const db::Status s = writeRange(archive, offset, size, file);
    if (s) return true;
    // The ".part" suffix is stripped so the message names the file the user will see.
    const QString name = QDir::toNativeSeparators(file.endsWith(QStringLiteral(".part")) ? file.chopped(5) : file);
    const QString ask = removable
                            ? QStringLiteral("파일 %1를 생성할 수 없습니다.\r\r디스켓이 기록 가능한 상태인지 확인하여 주십시오.").arg(name)
                            : QStringLiteral("파일 %1를 생성할 수 없습니다.\r\r확인하여 주십시오.").arg(name);
    if (!c_.interactiveMedia) return c_.fail(db::Status::failure(ask, s.text()));
    // OK tries again; Cancel gives the backup up (a folder that can never be written).
    if (c_.messages.question(ask, MsgButton::Ok | MsgButton::Cancel, MsgButton::Ok) != MsgButton::Ok) return cancelled();
  }
}

bool Backup::renameReplacing(const QString& from, const QString& to) {
  if (from == to) return true;
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
  return c_.fail(db::Status::failure(QStringLiteral("파일 %1를 생성할 수 없습니다.").arg(QDir::toNativeSeparators(to))));
}

bool Backup::cancelled() {
  // Shows the cancellation notice and returns false, so callers return exactly as on a failure.
  c_.messages.information(kCancelled);
  return false;
}

}  // namespace maintenance
