#pragma once
// The PPP dial of a TCP session and of ConnectPPP, over the PPP link of platform/rasdial: a link
// already up is used as it is; otherwise the entry is written into its phonebook (Phonebook.h)
// and dialled as it stands there, in up to three attempts, each reported as
// status lines ("PPP접속을 준비중입니다. [번호:%s]", "PPP서버와 인증을 하고 있습니다.",
// "PPP서버에 연결성공"), with the progress creeping to 90; a failed attempt shows its dial-up
// error text, waits 3 seconds and says "PPP접속을 재시도중입니다."; a cancel hangs up (the caller says
// "사용자가 접속을 취소하였습니다."). Every wait polls the link and pumps the caller's window.

#include <QString>

#include "library/config/Transport.h"
#include "library/protocol/ProtocolHooks.h"
#include "platform/rasdial/PppDaemon.h"

namespace dialup {

struct PppTimings {
  int retryMilliseconds = 3000;
  int tickMilliseconds = 100;
  // One attempt that neither comes up nor fails within this long is given up (no answer).
  int attemptMilliseconds = 150000;
};

// The PPP link of this process: ConnectPPP leaves it up for the sessions after it.
rasdial::PppDaemon& systemPppLink();

// The dial-up error text of a failed call, with the call named (" RasDial()").
QString dialFailureText(int code);

class PppDial {
 public:
  explicit PppDial(rasdial::PppDaemon& link, PppTimings timings = {}) : link_(link), timings_(timings) {}

  // 0 connected; -2031 no PPP daemon; -2033 every attempt failed (the last text in `error`);
  // -2091 cancelled.
  int dial(const tessel::TransportSettings& settings, protocol::ProtocolHooks& hooks, QString* error);
  // Hangs up. When the link had gone down by itself before, its text (empty otherwise).
  QString hangUp();
  // Deletes the settings' entry from its phonebook (the file stays).
  static bool removeEntry(const tessel::TransportSettings& settings);

 private:
  bool wait(int milliseconds, protocol::ProtocolHooks& hooks);

  rasdial::PppDaemon& link_;
  PppTimings timings_;
};

}  // namespace dialup
