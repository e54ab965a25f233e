#pragma once
// The dial-up transports of this system as the session driver and the setup dialogs use them.
//
// ModemLinks runs the modem script session: open the port, prepare the send file, choose the
// script by mode and connection type, run it (with the switch to the second number and the
// redials), hang up, and hand the driver what the transfers achieved. It also dials and hangs up
// the PPP link of a TCP session (PppDial.h); a failed dial with TRYMODEMCHECK falls back to the
// modem session.
//
// ModemSearch is the modem search of the modem setup dialog (모뎀찾기).

#include "library/config/Dialup.h"
#include "library/dialup/Interpreter.h"
#include "library/dialup/PppDial.h"
#include "library/session/DialupLinks.h"
#include "library/session/SessionMode.h"

namespace dialup {

class ModemLinks : public session::DialupLinks {
 public:
  // `stallMilliseconds`: a ZMODEM transfer whose line stays silent this long is given up.
  // `pppLink`: the PPP link to dial (null: the process's, systemPppLink()).
  explicit ModemLinks(int stallMilliseconds = 30000, rasdial::PppDaemon* pppLink = nullptr, PppTimings pppTimings = {})
      : stallMs_(stallMilliseconds), pppLink_(pppLink), pppTimings_(pppTimings) {}

  int dialPpp(const tessel::TransportSettings& settings, protocol::ProtocolHooks& hooks, QString* error) override;
  // A link that went down during the conversations is noted in the session log.
  void hangUpPpp(protocol::ProtocolHooks& hooks) override;
  QString pppConnection() override;
  void removePppEntry(const tessel::TransportSettings& settings) override;
  session::ModemRun runModemSession(session::SessionDriver& session, const tessel::comm::ModemSettings& modem) override;

 private:
  rasdial::PppDaemon& pppLink() { return pppLink_ ? *pppLink_ : systemPppLink(); }

  int stallMs_;
  rasdial::PppDaemon* pppLink_;
  PppTimings pppTimings_;
};

// What the session's mode and receive conditions add to the requests of RCVFILE and RCVRSLT.
RequestExtras receiveExtras(int mode, const session::Conditions& c);
RequestExtras resultExtras(int mode, const session::Conditions& c);

class ModemSearch final : public tessel::Dialup {
 public:
  // The PPP daemon is installed.
  bool networkingAvailable() const override { return systemPppLink().available(); }
  QStringList modemDevices() const override { return rasdial::modemDevices(); }
  // Ports 1 to 9: open at 9600, wait 200 ms, "AT", up to 3 seconds for "OK".
  std::optional<int> searchModem(const tessel::comm::ModemSettings& settings,
                                 const std::function<void(const QString&)>& label) override;
};

}  // namespace dialup
