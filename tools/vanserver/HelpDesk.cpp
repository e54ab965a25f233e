/*
 * Registers the help desk ID through Users::addReceivers on the data folder's users.txt, passing
 * its error on.
 */
#include "tools/vanserver/HelpDesk.h"

#include "tools/vanserver/Users.h"

namespace van {

bool prepareHelpDesk(const QString& dataDir, QString* error) {
  return Users(dataDir + QStringLiteral("/users.txt"))
      .addReceivers({QByteArray(kHelpDeskId)}, "the help desk; nobody logs in as the help desk", error);
}

}  // namespace van
