#pragma once
// The dial-up transports as a session sees them: PPP dial-up before the TCP conversations, and the
// modem script session. The dial-up layer supplies the real links; NoDialupLinks stands for a
// system without dial-up networking and without a serial port, and sessions end with the
// messages and codes for that.

#include <QString>
#include <optional>

#include "library/config/Settings.h"
#include "library/config/Transport.h"
#include "library/protocol/ProtocolHooks.h"

namespace session {

class SessionDriver;

// What a modem session achieved, for the steps that finish every session.
struct TransferOutcome {
  int files = 0;                // files merged by send preparation
  bool sent = false;            // the send file reached the server
  bool sendFailed = false;      // a send was tried and failed
  bool deliveryListOk = false;  // the delivery list arrived or none was waiting
  bool deliveryListAsked = false;
  bool batchReceived = false;   // EDIBATCH arrived in the receive folder
  bool nothingWaiting = false;  // the server had no documents
  bool receiveFailed = false;
  bool resultListOk = false;    // result modes: the list arrived or none was waiting
  bool noticeReceived = false;  // a notice arrived besides the documents
};

struct ModemRun {
  bool portOpened = false;  // false: the session ends with the port-open message
  // The send result of a send preparation that failed (the session ends there).
  std::optional<int> preparationFailed;
  TransferOutcome outcome;
};

class DialupLinks {
 public:
  virtual ~DialupLinks() = default;

  // Dials the PPP connection of the loaded transport settings (a connection already up is used
  // as it is). 0 connected; -2031 dial-up networking missing; -2033 dialling failed (the text in
  // `error`); -2091 the user cancelled the dialling.
  virtual int dialPpp(const tessel::TransportSettings& settings, protocol::ProtocolHooks& hooks, QString* error) = 0;
  // Hangs up the PPP link (the one dialPpp() dialled or found up).
  virtual void hangUpPpp(protocol::ProtocolHooks& hooks) = 0;
  // The name of the phonebook entry whose PPP link is up ("타비르EDI"); empty when none is.
  virtual QString pppConnection() { return {}; }
  // Deletes the settings' entry from its phonebook after the hang-up (the file stays).
  virtual void removePppEntry(const tessel::TransportSettings& settings) { Q_UNUSED(settings); }
  // The modem script session of `session` (transport 2, or the fallback after a failed PPP dial).
  virtual ModemRun runModemSession(SessionDriver& session, const tessel::comm::ModemSettings& modem) = 0;
};

// Neither dial-up networking nor a serial port.
class NoDialupLinks final : public DialupLinks {
 public:
  int dialPpp(const tessel::TransportSettings&, protocol::ProtocolHooks&, QString*) override;
  void hangUpPpp(protocol::ProtocolHooks&) override {}
  ModemRun runModemSession(SessionDriver&, const tessel::comm::ModemSettings&) override { return {}; }
};

}  // namespace session
