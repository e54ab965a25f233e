/*
 * Sends a support document to the help desk. Each of `sendDatabase` and `sendFile` first asks for
 * confirmation and the software password, then disables the window and sets up two scope guards.
 * On every exit the guards first put a waiting livestock request back, then reopen the data if
 * they were closed, close the wait message and enable the window, since destruction runs in
 * reverse order. Inside that scope the send folder is emptied, `writeDocument` frames the body
 * with a binary envelope header, and the library sends it. The success message follows only after
 * the guards have run.
 */
#include "client/maintenance/SupportTransfer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "client/app/AppContext.h"
#include "client/app/AppNames.h"
#include "client/app/FileOps.h"
#include "client/app/LibraryFolders.h"
#include "client/app/MainServices.h"
#include "client/app/SoftwarePassword.h"
#include "client/app/utilities/TesselApi.h"
#include "client/documents/EnvelopeHeader.h"
#include "client/documents/LivestockRequest.h"
#include "client/maintenance/Backup.h"
#include "client/maintenance/BackupNames.h"
#include "client/maintenance/DataFiles.h"
#include "client/maintenance/Drives.h"
#include "common/Choosers.h"
#include "common/Messages.h"

namespace maintenance {
namespace {

// The closing steps of a transfer, however it ends.
struct CloseSteps {
  Messages& messages;
  // Null when the transfer left the data open: then nothing is reopened and no "opening" message
  // is shown.
  MainData* data;  // reopened when the transfer closed it
  const std::function<void(bool)>& enableWindow;
  // Runs on every return from the transfer's scope, the early failures included.
  ~CloseSteps() {
    if (data) messages.showWait(QStringLiteral("자료를 열고 있습니다."));
    if (data) data->openAllTables();
    messages.closeWait();
    if (enableWindow) enableWindow(true);
  }
};

// A livestock-cooperative request waiting in the send folder is the user's: it comes back once
// the transfer is over, however it ends.
struct RequestPutBack {
  const QString& sendFolder;
  // Runs before `CloseSteps`' destructor, because it is declared after it.
  ~RequestPutBack() { documents::putBackLivestockRequest(sendFolder); }
};

}  // namespace

db::Status SupportTransfer::writeDocument(const QString& file, const QString& name, const QString& loginId, const QString& body) {
  const QFileInfo info(body);
  // The body must be a regular file; its size is read here, before the copy, for the header.
  if (!info.isFile())
    return db::Status::failure(QStringLiteral("파일 %1을 읽을 수 없습니다.").arg(QDir::toNativeSeparators(body)));
  QFile out(file);
  const QByteArray header = documents::binaryEnvelopeHeaderLine(loginId, name, kHelpDesk, info.size());
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(header) != header.size())
    return db::Status::failure(QStringLiteral("파일 %1을 만들 수 없습니다.").arg(QDir::toNativeSeparators(file)), out.errorString());
  // The file is closed so that `appendFile` can reopen it and append after the header.
  out.close();
  if (db::Status s = appendFile(body, file); !s) {
    QFile::remove(file);
    return s;
  }
  // A 100-byte header and a 5,000-byte body must give exactly 5,100 bytes; any other size means
  // the body changed while it was read.
  if (QFileInfo(file).size() != header.size() + info.size()) {
    // The file changed while it was read: the header would not match the body.
    QFile::remove(file);
    return db::Status::failure(QStringLiteral("파일 %1이 읽는 동안 바뀌었습니다. 다시 하여 주십시오.").arg(QDir::toNativeSeparators(body)));
  }
  return db::Status::success();
}

bool SupportTransfer::confirmed() {
  AppContext& c = s_.context;
  // The password is asked only after a Yes; the confirmation defaults to No.
  return c.messages.confirm(kWarning, false) && askSoftwarePassword(c.messages, c.firm.softwarePassword());
}

bool SupportTransfer::prepareSendFolder() {
  AppContext& c = s_.context;
  prepareLibraryFolders(c.registry, c.firm, c.folders);
  QDir().mkpath(c.folders.send);
  // A request that cannot be set aside stops the transfer before anything is deleted.
  if (const std::optional<QString> why = documents::keepLivestockRequestAside(c.folders.send)) {
    c.messages.error(*why);
    return false;
  }
  // The delete is attempted only when the folder holds files, and a failed delete stops the
  // transfer.
  if (files::countFiles(c.folders.send) > 0 && !files::deleteAllFiles(c.folders.send, c.messages)) return false;
  return true;
}

bool SupportTransfer::send() {
  // The wait message is closed before the library's send starts.
  s_.context.messages.closeWait();
  // Only a positive result from the library counts as sent.
  return s_.api.send(app::kApplicationName) > 0;
}

bool SupportTransfer::sendDatabase() {
  if (!confirmed()) return false;
  AppContext& c = s_.context;
  // Re-enabled by `CloseSteps` when the scope ends.
  if (s_.enableWindow) s_.enableWindow(false);
  bool sent = false;
  {
    CloseSteps closing{c.messages, &s_.data, s_.enableWindow};
    const RequestPutBack putBack{c.folders.send};
    // The connection is closed for the backup; `CloseSteps` reopens every table afterwards.
    s_.data.closeConnection();
    if (!prepareSendFolder()) return false;
    // The send folder is taken as a hard disk whatever it lies on: one archive, no volumes.
    const FixedDrives drives;
    // The flag in seventh place, which Restore reads as interactive media, is false here, whereas
    // `MaintenanceDesk` passes true.
    const MaintenanceContext mc{c.folders, c.messages, c.choosers, c.clock, drives, &c.log, false, s_.blankDatabase};
    Backup backup(mc);
    if (!backup.run(c.folders.send)) return false;
    const QString archive = withSeparator(c.folders.send) + archiveName(backup.stamp());
    const db::Status written = writeDocument(withSeparator(c.folders.send) + QStringLiteral("FNZIP"), QStringLiteral("FNZIP"),
                                             c.folders.loginId, archive);
    // The archive is removed whether or not the document was written, so only FNZIP stays in the
    // send folder.
    QFile::remove(archive);
    if (!written) return mc.fail(written);
    sent = send();
  }
  // Shown after the guards have run: the data are open again and the window is enabled.
  if (sent) c.messages.information(kDatabaseSent);
  return sent;
}

bool SupportTransfer::sendFile() {
  if (!confirmed()) return false;
  AppContext& c = s_.context;
  if (s_.enableWindow) s_.enableWindow(false);
  bool sent = false;
  {
    // The data stay open for a file transfer, so nothing is reopened.
    CloseSteps closing{c.messages, nullptr, s_.enableWindow};
    const RequestPutBack putBack{c.folders.send};
    const QString picked = c.choosers.openFile(QStringLiteral("보낼 파일 선택"), c.folders.program, QStringLiteral("모든 파일 (*.*)|*.*"));
    // No file picked: false with no message, after the guards run.
    if (picked.isEmpty()) return false;
    c.messages.showWait(QStringLiteral("파일보내기 준비입니다."));
    // A file picked in the send folder itself would be deleted with the leftovers: it is read
    // from a copy.
    QString body = picked;
    const QString staged = withSeparator(c.folders.temp) + QStringLiteral("FNTXT.body");
    const RemovedOnExit unstage{staged};
    // The library folders are made first so that the send folder exists, since a missing path has
    // an empty canonical path and could not match.
    prepareLibraryFolders(c.registry, c.firm, c.folders);
    // Canonical paths are compared so that a symbolic link or relative path to the send folder is
    // recognised too.
    if (QFileInfo(picked).canonicalPath() == QFileInfo(c.folders.send).canonicalFilePath()) {
      QDir().mkpath(c.folders.temp);
      if (db::Status s = copyWhole(picked, staged); !s) {
        c.messages.error(s.message);
        return false;
      }
      body = staged;
    }
    if (!prepareSendFolder()) return false;
    const db::Status written = writeDocument(withSeparator(c.folders.send) + QStringLiteral("FNTXT"), QStringLiteral("FNTXT"),
                                             c.folders.loginId, body);
    // The failure is shown and logged with its detail here, rather than going through a
    // `MaintenanceContext`.
    if (!written) {
      c.messages.error(written.message);
      c.log.log(written.text(), true);
      return false;
    }
    sent = send();
  }
  if (sent) c.messages.information(kFileSent);
  return sent;
}

}  // namespace maintenance
