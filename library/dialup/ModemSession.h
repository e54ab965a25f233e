#pragma once
// The dial-up transports of this system as the session driver and the setup dialogs use them.
//
// ModemLinks runs the modem script session: open the port, prepare the send file, choose the
// script by mode and connection type, run it (with the switch to the second number and the
// redials), hang up, and hand the driver what the transfers achieved. PPP dial-up is not part of
// it: dialPpp() reports dial-up networking as missing, so a PPP session with TRYMODEMCHECK falls
// back to the modem.
//
// ModemSearch is the modem search of the modem setup dialog (모뎀찾기).

#include "library/config/Dialup.h"
#include "library/dialup/Interpreter.h"
#include "library/session/DialupLinks.h"
#include "library/session/SessionMode.h"

namespace dialup {

class ModemLinks : public session::DialupLinks {
 public:
  // `stallMilliseconds`: a ZMODEM transfer whose line stays silent this long is given up.
  explicit ModemLinks(int stallMilliseconds = 30000) : stallMs_(stallMilliseconds) {}

  int dialPpp(const tessel::TransportSettings& settings, protocol::ProtocolHooks& hooks, QString* error) override;
  void hangUpPpp(protocol::ProtocolHooks&) override {}
  session::ModemRun runModemSession(session::SessionDriver& session, const tessel::comm::ModemSettings& modem) override;

 private:
  int stallMs_;
};

// What the session's mode and receive conditions add to the requests of RCVFILE and RCVRSLT.
RequestExtras receiveExtras(int mode, const session::Conditions& c);
RequestExtras resultExtras(int mode, const session::Conditions& c);

class ModemSearch final : public tessel::Dialup {
 public:
  bool networkingAvailable() const override { return false; }
  QStringList modemDevices() const override { return {}; }
  // Ports 1 to 9: open at 9600, wait 200 ms, "AT", up to 3 seconds for "OK".
  std::optional<int> searchModem(const tessel::comm::ModemSettings& settings,
                                 const std::function<void(const QString&)>& label) override;
};

}  // namespace dialup
