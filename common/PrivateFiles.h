#pragma once
// Payroll data, passwords and logs are the user's alone: every file and folder the programs make
// is readable by its owner only, and the folders an older version made open to everyone are
// closed again.

#include <QString>

namespace privatefiles {

// From now on every file and folder this process creates is for its owner alone (the process's
// file mode mask becomes 077). Call it first thing in main().
void createPrivately();

// Takes the permissions of the group and of others away from an existing file or folder; true
// when it was already private or now is (also when it does not exist).
bool makePrivate(const QString& path);

}  // namespace privatefiles
