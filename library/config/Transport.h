#pragma once
// The transport loader: what a TCP session (directly, or after PPP dial-up) needs from COMM,
// checked before any connection is tried.

#include <QByteArray>
#include <QString>
#include <optional>

namespace tessel {

class Notifier;
class TesselApp;

struct TransportSettings {
  int hostEntry = 0;
  QString host;
  QString port;
  int timeoutSeconds = 120;
  // PPP only.
  int pppEntry = -1;
  QString entryName;      // phonebook entry name
  QString phonebookPath;  // script folder + the entry's phonebook file
  QString dialScriptPath;
  QByteArray pppId, pppPassword;  // unscrambled
  QString number;         // PPP-NUM as stored
  QString hostId;         // PPP-HOSTID of the host entry
  QString device;         // MODEM-DEVICE
  QString dialString;     // the number as dialled, with the outside-line prefix
  QString rasNumber;      // the number as handed to dial-up networking
};

// Reads the transport settings; on a gap shows the message through `notifier` and returns
// nothing. `ppp` adds the dial-up part; `scriptFolder` is USERINFO SCRIPTDIR; `pppEntry` is the
// phonebook entry to use instead of COMM PPP-SCRIPT.
std::optional<TransportSettings> loadTransport(const TesselApp& app, bool ppp, const QString& scriptFolder,
                                               Notifier& notifier, std::optional<int> pppEntry = std::nullopt);

// The phonebook entry a ConnectPPP or DisconnectPPP index names: a negative index means COMM
// PPP-SCRIPT (0 when absent).
int pppEntryOf(const TesselApp& app, int phonebookIndex);

}  // namespace tessel
