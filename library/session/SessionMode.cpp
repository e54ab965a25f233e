/*
 * Gives each session mode its title, caption and behaviour flags, builds the receive panel's
 * defaults, checks the panel's times, and turns the panel into the CONDITION each request carries.
 * Only the modes that take conditions copy panel fields into a request.
 */
#include "library/session/SessionMode.h"

#include "library/config/TesselApp.h"

namespace session {

QString modeTitle(Mode mode) {
  switch (mode) {
    case Mode::Send: return QStringLiteral("자료 송신 ");
    case Mode::Receive: return QStringLiteral("자료 수신");
    case Mode::ReReceive: return QStringLiteral("자료 재수신");
    case Mode::SendReceive: return QStringLiteral("자료 송수신");
    case Mode::DeliverySelected: return QStringLiteral("자료 수신");
    case Mode::DeliveryAll: return QStringLiteral("배달결과 수신");
    case Mode::ReceiveListSelected: return QStringLiteral("수신리스트 수신");
    case Mode::ReceiveListAll: return QStringLiteral("수신결과리스트 수신");
  }
  return {};
}

QString windowCaption(Mode mode) { return modeTitle(mode) + u' ' + tessel::kVersion; }

bool takesConditions(Mode mode) {
  return mode == Mode::ReReceive || mode == Mode::DeliverySelected || mode == Mode::ReceiveListSelected;
}

bool sends(Mode mode) { return mode == Mode::Send || mode == Mode::SendReceive; }

bool receivesDocuments(Mode mode) {
  return mode == Mode::Receive || mode == Mode::ReReceive || mode == Mode::SendReceive;
}

// This relies on the enum order: values 24 to 27 come last, so any mode with a higher value would
// also count as a result mode.
bool isResultMode(Mode mode) { return static_cast<int>(mode) >= static_cast<int>(Mode::DeliverySelected); }

Conditions Conditions::defaults(Mode mode, int year, int month, int day) {
  Conditions c;
  c.fromYear = c.toYear = year;
  c.fromMonth = c.toMonth = month;
  c.fromDay = c.toDay = day;
  c.toHour = 23;
  c.toMinute = 59;
  // Re-receiving opens on 기수신; every other mode opens on 미수신.
  c.status = mode == Mode::ReReceive ? Received : NotReceived;
  return c;
}

namespace {

QString stamp(int year, int month, int day, int hour, int minute) {
  // The year is not zero-padded, so 2024-01-05 09:30 gives "202401050930".
  return QString::asprintf("%d%02d%02d%02d%02d", year, month, day, hour, minute);
}

bool inRange(int value, int high) { return value >= 0 && value <= high; }

}  // namespace

TimeCheck checkTimes(const Conditions& c) {
  if (!inRange(c.fromHour, 23) || !inRange(c.toHour, 23) || !inRange(c.fromMinute, 59) || !inRange(c.toMinute, 59))
    return TimeCheck::OutOfRange;
  const QByteArray from = stamp(c.fromYear, c.fromMonth, c.fromDay, c.fromHour, c.fromMinute).toLatin1();
  const QByteArray to = stamp(c.toYear, c.toMonth, c.toDay, c.toHour, c.toMinute).toLatin1();
  // This byte comparison orders the times correctly only while both years have the same number of
  // digits.
  return from > to ? TimeCheck::FromAfterTo : TimeCheck::Ok;
}

protocol::ReceiveConditions requestConditions(Mode mode, const Conditions& c) {
  protocol::ReceiveConditions r;  // TYPE "JE", STATUS "S1", COMP "0", the rest empty
  if (takesConditions(mode)) {
    // Over-long fields are cut without notice, not refused.
    r.userId = c.partnerId.left(kPartnerIdMax);
    // 기수신 maps to S3 and both to S2; 미수신 and any other value map to S1.
    r.status = c.status == Conditions::Received ? QStringLiteral("S3")
               : c.status == Conditions::Both   ? QStringLiteral("S2")
                                                : QStringLiteral("S1");
    r.msgName = c.docName.left(kDocNameMax);
    // The seconds are fixed at 00, e.g. "20240105000000-20240105235900". Without the period box,
    // time stays empty.
    if (c.period)
      r.time = QString::asprintf("%04d%02d%02d%02d%02d00-%04d%02d%02d%02d%02d00", c.fromYear, c.fromMonth, c.fromDay,
                                 c.fromHour, c.fromMinute, c.toYear, c.toMonth, c.toDay, c.toHour, c.toMinute);
  } else if (mode == Mode::DeliveryAll || mode == Mode::ReceiveListAll) {
    // The "All" result modes ask for both statuses; Send, Receive and SendReceive keep the default
    // S1.
    r.status = QStringLiteral("S2");
  }
  return r;
}

}  // namespace session
