#pragma once
// The session modes and the receive conditions of the session window: which export starts which
// mode, the window's caption, whether the session starts at once, and what the requests to the
// EDI server carry in each mode.

#include <QString>

#include "library/protocol/ProtocolSettings.h"

namespace session {

enum class Mode {
  Send = 20,                 // Send
  Receive = 21,              // Receive, ReReceiveEx with flag 1
  ReReceive = 22,            // ReReceive, ReReceiveEx otherwise
  SendReceive = 23,          // SendReceive
  DeliverySelected = 24,     // 선택수신 of the delivery-result view
  DeliveryAll = 25,          // ResultReceiveNoDlg, 전체수신 of the delivery-result view
  ReceiveListSelected = 26,  // 선택수신 of the receive-result view
  ReceiveListAll = 27,       // GetResultReceiveNoDlg, 전체수신 of the receive-result view
};

// "자료 송신 ", "자료 수신", ...
QString modeTitle(Mode mode);
// The window caption: title, a space, the library's version.
QString windowCaption(Mode mode);
// Modes that wait for 시 작 and show the receive-conditions panel (22, 24, 26).
bool takesConditions(Mode mode);
bool sends(Mode mode);             // 20, 23
bool receivesDocuments(Mode mode); // 21, 22, 23
bool isResultMode(Mode mode);      // 24 .. 27

// The receive-conditions panel. Numbers are taken as entered: a field may hold a value outside
// its range (an hour of 24), which start() then refuses.
struct Conditions {
  enum Status { NotReceived = 0, Received = 1, Both = 2 };  // 미수신, 기수신, 기수신+미수신
  int fromYear = 0, fromMonth = 0, fromDay = 0, fromHour = 0, fromMinute = 0;
  int toYear = 0, toMonth = 0, toDay = 0, toHour = 0, toMinute = 0;
  QString partnerId;  // 거래처ID
  QString docName;    // 정보명
  int status = NotReceived;
  bool period = false;  // the period check box

  // The panel as a mode opens it: today from 00:00 to 23:59, 기수신 for re-receiving.
  static Conditions defaults(Mode mode, int year, int month, int day);
};

inline constexpr int kPartnerIdMax = 10;  // the edit box takes 7
inline constexpr int kPartnerIdEdit = 7;
inline constexpr int kDocNameMax = 5;

enum class TimeCheck { Ok, OutOfRange, FromAfterTo };
// An hour outside 0-23 or a minute outside 0-59 is out of range; From later than To (compared as
// the texts "%d%02d%02d%02d%02d") is refused.
TimeCheck checkTimes(const Conditions& c);

// The CONDITION of every request the session makes in `mode`.
protocol::ReceiveConditions requestConditions(Mode mode, const Conditions& c);

}  // namespace session
