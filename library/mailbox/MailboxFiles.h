#pragma once
// File steps shared by send preparation and receive post-processing.

#include <QFile>
#include <QString>
#include <QStringList>

namespace mailbox {

// The plain files of a folder in directory order (by name, without regard to case).
QStringList plainFiles(const QString& folder);

// Copies exactly `count` bytes from the current position of `in` to `out`. False when `in`
// ends early or a write fails.
bool copyBytes(QFile& in, QFile& out, qint64 count);
// Appends the whole file `path` to `out`. False on any read or write failure.
bool appendWhole(const QString& path, QFile& out);

// Reads one line (up to and including LF) of at most `limit` bytes from `in`. An empty result
// at the end of the file; a line without LF when the file ends or the limit is reached.
QByteArray readLine(QFile& in, qint64 limit);

// Replaces `target` with `source` (same folder) in one step.
bool replaceFile(const QString& source, const QString& target);

}  // namespace mailbox
