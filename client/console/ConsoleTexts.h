#pragma once
// The send/receive console's modes and the texts it shows for the results of the library's
// calls.

#include <QString>

namespace console {

// The console's mode, chosen by the menu entry; also its caption.
enum class Mode { Send = 0, SendReceive = 1, Receive = 2, ReReceive = 3 };

// "송신", "송수신", "수신", "재수신".
QString modeCaption(Mode mode);
// True for the modes that prepare and send documents (0 and 1).
inline bool sends(Mode mode) { return mode == Mode::Send || mode == Mode::SendReceive; }

// The library's calls whose results the console shows.
enum class LibraryCall { None, EnvSetup, Send, Receive, SendReceive, ReReceive, ResultReceiveNoDlg };

// The text of a call's result: "오류없음" before any call; the success text for codes >= 1;
// else the failure text of the code ("?????" for a code without one).
QString resultText(LibraryCall call, int code);
// SendReceive: the send part's text when it failed, the receive part's when that failed (the
// receive part wins when both did); both parts succeeded: the receive part's text.
QString sendReceiveResultText(int sendResult, int receiveResult);

// Success of a call as the console counts it. The send part of SendReceive needs at least one
// file sent, as Send does: a result of 0 means nothing went out.
inline bool sendSucceeded(int result) { return result > 0; }
inline bool receivePartSucceeded(int result) { return result >= 0; }

}  // namespace console
