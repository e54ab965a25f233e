#pragma once
// Which script file a modem session runs: by the session mode and the connection type of the
// number being dialled.
//
//   mode                    <전용선>       <고속망>       first access number   second access number
//   20 send                 SEND_LEA.SCR   SEND_HII.SCR   SEND_K7X.SCR          SEND_DIA.SCR
//   21, 22 receive          RECV_LEA.SCR   RECV_HII.SCR   RECV_K7X.SCR          SEND_DIA.SCR
//   23 send/receive         SDRV_LEA.SCR   SDRV_HII.SCR   SDRV_K7X.SCR          SEND_DIA.SCR
//   24, 25 delivery results RSLT_LEA.SCR   RSLT_HII.SCR   RSLT_K7X.SCR          SEND_DIA.SCR
//   23, nothing to send     RECV_LEA.SCR   RECV_HII.SCR   RECV_K7X.SCR          -
//
// The second access number has a script for the second number only; the second number goes by
// the mode alone (23 keeps the send/receive script even with nothing to send). Modes 26 and 27
// have no script. A connection type is written "<...>"; the stored default, the first access
// number followed by "망", counts as that number.

#include <QString>

namespace dialup {

// The file name, or empty when no script fits.
QString scriptFileName(int mode, const QString& connectionType, bool secondNumber, bool nothingToSend);

}  // namespace dialup
