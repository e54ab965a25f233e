/*
 * Restores the data from a backup set. `run` takes or asks for the set's file and turns its name
 * into a folder and stamp. `gather` then makes one archive from the set: the .zip itself, a copy
 * read off removable media, or a temporary file joined from numbered volumes. `extractAndReplace`
 * unpacks that archive into a work folder, checks the database it holds and only then replaces the
 * data's database. `waitForAny` is the one place where a missing volume is asked for or given up
 * on.
 */
#include "client/maintenance/Restore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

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
QString Restore::previousDatabase(const QString& dataFolder) {
  return withSeparator(dataFolder) + QStringLiteral("BeforeRestore/") + QString::fromLatin1(db::kDatabaseFileName);
}

bool Restore::run(const QString& chosen) {
  QString file = chosen;
  if (file.isEmpty())
    file = c_.choosers.openFile(QStringLiteral("백업 파일 선택"), c_.folders.program,
                                QStringLiteral("펌뱅킹 백업 파일 (FN*.*)|FN*.*|일반 백업 파일 (FN*.zip)|FN*.zip|"
                                               "다중 백업 파일 (FN*.001)|FN*.001"));
  // The picker was cancelled: false, and no message is shown.
  if (file.isEmpty()) return false;
  // A name that does not parse as a backup set gives nothing, and the format message is shown.
  const std::optional<ChosenSet> set = chosenSet(file);
  if (!set) {
    c_.messages.information(kFormatMessage);
    return false;
  }
  // Temporaries left by earlier runs are cleared, judged against the current time, before this run
  // makes its own.
  removeStaleTemporaries(c_.folders.program, c_.folders.temp, c_.clock.now());
  QString archive;
  bool temporary = false;
  if (!gather(set->folder, set->stamp, archive, temporary)) return false;
  // Only a temporary archive is named for removal, so the user's own .zip is never deleted when
  // this scope ends, however the extraction ends.
  RemovedOnExit remove{temporary ? archive : QString()};
  const bool replaced = extractAndReplace(archive);
  // Closes the wait message opened by `gather` or by the extraction, whatever the outcome.
  c_.messages.closeWait();
  return replaced;
}

bool Restore::gather(const QString& folder, const QString& stamp, QString& archive, bool& temporary) {
  // Removable media decide whether the archive is used in place or copied off first.
  const bool removable = c_.drives.isRemovable(folder);
  const QString single = folder + archiveName(stamp);
  // If the single .zip exists, no volumes are looked for.
  if (QFileInfo::exists(single)) {
    if (!removable) {
      archive = single;
      return true;
    }
    // The medium may be taken out meanwhile: the archive is read off it first.
    archive = temporaryArchive(c_.folders.program);
    temporary = true;
    // A failed copy leaves a partial temporary archive, which is removed before the unreadable
    // message is shown.
    if (!copyWhole(single, archive)) {
      QFile::remove(archive);
      c_.messages.information(kUnreadable);
      return false;
    }
    return true;
  }
  // The wait message is shown only on the volume path; `run` closes it.
  c_.messages.showWait(QStringLiteral("자료를 읽어 들이고 있습니다"));
  archive = temporaryArchive(c_.folders.program);
  temporary = true;
  // `joinVolumes` has already reported its failure; only the partial join is removed here.
  if (!joinVolumes(folder, stamp, removable, archive)) {
    QFile::remove(archive);
    return false;
  }
  return true;
}

// Volumes 001, 002, ... and the last one ".end". On removable media each next medium is asked
// for only after the current one has been taken out; on a hard disk all lie side by side.
bool Restore::joinVolumes(const QString& folder, const QString& stamp, bool removable, const QString& archive) {
  {
    // Creates the archive empty, or truncates it, so every volume is appended from byte zero. The
    // inner scope closes the file before `appendFile` opens it.
    QFile create(archive);
    if (!create.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      c_.messages.information(kUnreadable);
      return false;
    }
  }
  const QString last = folder + lastVolumeName(stamp);
  QString volume = folder + volumeName(stamp, 1);
  // `kUserCancelled` gives the cancel message. `kGivenUp` returns false silently, because
  // `waitForAny` has already shown the failure.
  if (const int first = waitForAny({volume}); first < 0) return first == kUserCancelled ? cancelled() : false;
  for (int number = 1;; ++number) {
    if (db::Status s = appendFile(volume, archive); !s) return c_.fail(s);
    if (removable) {
      // The volume is joined only once its file stops existing, that is, once the medium has been
      // taken out. Anything but Ok cancels.
      while (QFileInfo::exists(volume))
        if (c_.messages.question(QStringLiteral("다음 디스켓을 넣으십시오."), MsgButton::Ok | MsgButton::Cancel, MsgButton::Ok) !=
            MsgButton::Ok)
          return cancelled();
    }
    const QString next = folder + volumeName(stamp, number + 1);
    // On a medium the last volume is looked for first; side by side the next number comes first.
    const QStringList candidates = removable ? QStringList{last, next} : QStringList{next, last};
    const int found = waitForAny(candidates);
    if (found < 0) return found == kUserCancelled ? cancelled() : false;
    // Appending the last volume completes the join. The loop has no fixed volume count.
    if (candidates[found] == last) {
      if (db::Status s = appendFile(last, archive); !s) return c_.fail(s);
      return true;
    }
    volume = next;
  }
}

// Returns the index of the first existing file, in list order.
int Restore::waitForAny(const QStringList& files) {
  for (;;) {
    for (qsizetype i = 0; i < files.size(); ++i)
      if (QFileInfo::exists(files[i])) return int(i);
    // Without interactive media nobody can be asked. The failure names only the first candidate.
    if (!c_.interactiveMedia) {
      c_.fail(db::Status::failure(QStringLiteral("자료를 읽을 수 없습니다."),
                                  QStringLiteral("없는 파일: %1").arg(QDir::toNativeSeparators(files.front()))));
      return kGivenUp;
    }
    // Ok checks the files again; any other answer is a cancel.
    if (c_.messages.question(QStringLiteral("자료를 읽을 수 없습니다."), MsgButton::Ok | MsgButton::Cancel, MsgButton::Ok) !=
        MsgButton::Ok)
      return kUserCancelled;
  }
}

// What the archive may unpack to: the context's bound, else the room left on the disk of the
// work folder less 64 MiB, so that the program and the database keep room to work.
qint64 Restore::restoreLimit(const QString& workFolder) const {
  // A bound of zero or more from the context is used as it stands, 0 included.
  if (c_.maxRestoreBytes >= 0) return c_.maxRestoreBytes;
  constexpr qint64 kReserve = qint64{64} << 20;
  const QStorageInfo disk(workFolder);
  if (!disk.isValid()) return -1;
  // With 1 GiB free the limit is 1024 − 64 = 960 MiB; with less than 64 MiB free it is 0. An
  // invalid disk gives −1.
  return std::max<qint64>(0, disk.bytesAvailable() - kReserve);
}

bool Restore::extractAndReplace(const QString& archive) {
  // Work folders left by earlier restores are removed before a new one is made.
  removeStaleWorkFolders(c_.folders.data);
  c_.messages.showWait(QStringLiteral("압축을 해제하고 있습니다"));
  const WorkFolder work(c_.folders.data);
  if (!work.isValid())
    return c_.fail(db::Status::failure(QStringLiteral("작업 폴더를 만들 수 없습니다: %1").arg(QDir::toNativeSeparators(c_.folders.data))));
  const ziparchive::Result r = ziparchive::extractAll(archive, work.path(), restoreLimit(work.path()));
  if (!r) return c_.fail(db::Status::failure(r.error));
  const QString restored = db::TDM1::databaseFile(work.path());
  // The archive must contain the database file under its fixed name, or nothing is replaced.
  if (!QFileInfo::exists(restored))
    return c_.fail(db::Status::failure(QStringLiteral("백업 파일에 자료 파일(%1)이 없습니다.").arg(QString::fromLatin1(db::kDatabaseFileName))));
  // The restored database is checked before the data are touched. The check's own message is
  // appended to the prefix, and its detail is kept.
  if (db::Status s = checkDatabaseFile(restored); !s)
    return c_.fail(db::Status::failure(QStringLiteral("백업 파일의 자료를 사용할 수 없습니다.\r%1").arg(s.message), s.detail));
  c_.messages.showWait(QStringLiteral("기존 자료를 삭제하고 있습니다"));
  // The restored file is renamed over the data's database, and the replaced one is kept at
  // `previousDatabase`.
  if (db::Status s = replaceDatabase(c_.folders.data, restored, previousDatabase(c_.folders.data)); !s) return c_.fail(s);
  return true;
}

bool Restore::cancelled() {
  c_.messages.information(kCancelled);
  return false;
}

}  // namespace maintenance
