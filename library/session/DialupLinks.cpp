/*
 * Every PPP dial reports dial-up networking as missing.
 */
#include "library/session/DialupLinks.h"

#include "library/protocol/ProtocolErrors.h"

namespace session {

int NoDialupLinks::dialPpp(const tessel::TransportSettings&, protocol::ProtocolHooks&, QString*) {
  return protocol::code::kDialupMissing;
}

}  // namespace session
