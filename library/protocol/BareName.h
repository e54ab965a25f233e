#pragma once
// A file name announced by a peer, reduced to a bare name before it touches the disk: whatever
// stands before the last '/' or '\' goes, a NUL ends the name, control characters become '_',
// and "", "." and ".." give `fallback`. The result never leaves the folder it is joined to.

#include <QString>

namespace protocol {

QString bareFileName(const QString& announced, const QString& fallback);

}  // namespace protocol
