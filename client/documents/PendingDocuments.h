#pragma once
// Documents written aside: each is written into a work folder below the send folder (the
// communication library only takes plain files of the send folder itself), flushed to the
// disk, and moved into the send folder only when the whole set is complete. Whatever was not
// published is removed when the object goes.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

namespace documents {

class PendingDocuments {
 public:
  // Creates the send folder when missing and an empty work folder below it; throws
  // GenerationError when it cannot.
  explicit PendingDocuments(QString sendFolder);
  ~PendingDocuments();
  PendingDocuments(const PendingDocuments&) = delete;
  PendingDocuments& operator=(const PendingDocuments&) = delete;

  // Starts the document `name` (the one before must have been finished).
  void begin(const QString& name);
  void write(const QByteArray& bytes);
  // Flushes the current document to the disk and closes it.
  void finish();
  bool isOpen() const { return file_ != nullptr; }

  // Moves every finished document into the send folder, replacing a file of the same name.
  // When one cannot be moved, the ones moved before are removed again and GenerationError is
  // thrown.
  void publish();
  // Removes the published documents from the send folder (the stamps could not be committed).
  void withdraw();

  const QStringList& names() const { return names_; }

 private:
  [[noreturn]] void fail(const QString& what, const QString& name, const QString& reason);
  void removeWorkFolder();

  QString sendFolder_;
  QString workFolder_;
  QStringList names_;
  QStringList published_;
  std::unique_ptr<QFile> file_;
};

}  // namespace documents
