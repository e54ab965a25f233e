#pragma once
// The operator's help desk: the mailbox HELP005 takes the support documents customers send when
// asked to (FNZIP: the database backup, FNTXT: any one file). Nobody logs in as the help desk;
// the operator reads its documents in DIR/mail/HELP005/.

#include <QString>

namespace van {

inline constexpr char kHelpDeskId[] = "HELP005";

// Adds the help desk to users.txt when it is missing, so that documents reach it.
bool prepareHelpDesk(const QString& dataDir, QString* error);

}  // namespace van
