#pragma once
// File names as the library meets them: names in the result, receive and send folders are
// matched without regard to letter case (the files came from a system where case did not
// count), and names that arrive from the network are reduced to a bare file name.

#include <QString>

namespace tessel {

// The path of `name` in `folder`: an existing file whose name matches without regard to case,
// else the name as given.
QString fileInFolder(const QString& folder, const QString& name);

// An existing file of that name (any case) in `folder`, or empty.
QString findFileIgnoringCase(const QString& folder, const QString& name);

// A name from outside as a bare file name of `folder`: the part after the last '/' or '\', with
// NUL and control characters, leading and trailing spaces and dots removed; empty when nothing
// usable is left (".", "..", all separators).
QString bareFileName(const QString& name);

}  // namespace tessel
