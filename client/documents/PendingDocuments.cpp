/*
 * Stages a set of documents in the work folder ".generating/" below the send folder and fsyncs
 * each one as it is finished. publish then renames them into the send folder together and fsyncs
 * the folder. Calls go begin, then write, with finish implied by the next begin or by publish;
 * withdraw undoes a publish. The work folder is wiped on construction and on destruction, so no
 * unpublished file outlives the object.
 */
#include "client/documents/PendingDocuments.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "client/app/Folders.h"
#include "client/documents/OutboundDocuments.h"

namespace documents {
namespace {

// Below the send folder, so that a document moves into place by a rename on the same disk.
const QString kWorkFolder = QStringLiteral(".generating/");

// Makes the renames into the folder durable; a folder that cannot be opened is skipped without an
// error.
void syncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

PendingDocuments::PendingDocuments(QString sendFolder) : sendFolder_(withSeparator(std::move(sendFolder))) {
  workFolder_ = sendFolder_ + kWorkFolder;
  removeWorkFolder();  // what an interrupted run left
  if (!QDir().mkpath(workFolder_))
    throw GenerationError(QStringLiteral("송신 폴더 \"%1\"에 송신 자료를 만들 수 없습니다.").arg(sendFolder_));
}

// Closes the open file before its folder is removed.
PendingDocuments::~PendingDocuments() {
  file_.reset();
  removeWorkFolder();
}

void PendingDocuments::removeWorkFolder() { QDir(workFolder_).removeRecursively(); }

void PendingDocuments::fail(const QString& what, const QString& name, const QString& reason) {
  throw GenerationError(QStringLiteral("송신 파일 \"%1\"%2\r%3").arg(sendFolder_ + name, what, reason));
}

void PendingDocuments::begin(const QString& name) {
  if (file_) finish();
  file_ = std::make_unique<QFile>(workFolder_ + name);
  // On failure, file_ is reset and the name never reaches names_, so publish moves only files that
  // were actually created.
  if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    const QString reason = file_->errorString();
    file_.reset();
    fail(QStringLiteral("을 만들 수 없습니다."), name, reason);
  }
  names_ << name;
}

void PendingDocuments::write(const QByteArray& bytes) {
  // Requires a begun document; a short write is reported against the last name begun.
  if (file_->write(bytes) != bytes.size()) fail(QStringLiteral("에 쓸 수 없습니다."), names_.last(), file_->errorString());
}

void PendingDocuments::finish() {
  if (!file_) return;
  const bool flushed = file_->flush() && ::fsync(file_->handle()) == 0;
  // The error text is taken before close, which could lose it.
  const QString reason = flushed ? QString() : file_->errorString();
  file_->close();
  file_.reset();
  if (!flushed) fail(QStringLiteral("에 쓸 수 없습니다."), names_.last(), reason);
}

void PendingDocuments::publish() {
  finish();
  for (const QString& name : names_) {
    const QByteArray from = QFile::encodeName(workFolder_ + name);
    const QByteArray to = QFile::encodeName(sendFolder_ + name);
    // On POSIX, rename replaces a file of the same name. Each name moved is recorded, so a later
    // failure withdraws exactly those files.
    if (std::rename(from.constData(), to.constData()) != 0) {
      const QString reason = QString::fromLocal8Bit(std::strerror(errno));
      withdraw();
      fail(QStringLiteral("을 송신 폴더에 둘 수 없습니다."), name, reason);
    }
    published_ << name;
  }
  syncFolder(sendFolder_);
}

void PendingDocuments::withdraw() {
  for (const QString& name : published_) QFile::remove(sendFolder_ + name);
  published_.clear();
}

}  // namespace documents
