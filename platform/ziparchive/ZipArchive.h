#pragma once
// Standard zip archives: pack the files of a folder that match a mask, and extract every entry
// of an archive into a folder. Entries are stored under bare file names (no folder part), with
// deflate at the highest level, so any zip program reads them.
//
// Names read from an archive are reduced to bare file names before they touch the disk: a
// folder part ("a/b", "a\b") is dropped, and ".", "..", empty names and names with control
// characters are refused, so an archive can never write outside the target folder.

#include <QString>
#include <QStringList>

namespace ziparchive {

struct Result {
  bool ok = true;
  QString error;      // Korean, for the user; empty when ok
  QStringList files;  // the bare names packed or extracted, in order
  explicit operator bool() const { return ok; }
};

// Packs every file of `folder` whose name matches `mask` ("*.db"; '*' and '?', letter case
// ignored) into a new archive `archive`, in name order. An existing archive of that name is
// replaced only when the new one is complete. No matching file is an error (an empty archive
// would be no archive at all).
Result create(const QString& archive, const QString& folder, const QString& mask);

// Extracts every entry of `archive` into `folder` (created when missing) under its bare name,
// replacing files of the same name. All names are checked before anything is written; each file
// is written aside and renamed into place when complete. A failure part-way leaves the entries
// already extracted. With `maxBytes` zero or more, an archive whose entries inflate to more bytes
// in all (as declared, or as actually read) fails before the file that goes over is in place.
Result extractAll(const QString& archive, const QString& folder, qint64 maxBytes = -1);

// The bare names of the entries, in archive order (an empty list and an error when unreadable).
Result entries(const QString& archive);

// The bare file name of an entry name, or an empty string when the name is not acceptable.
QString bareName(const QString& entryName);

}  // namespace ziparchive
