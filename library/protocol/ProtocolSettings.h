#pragma once
// What a conversation needs from the library settings, handed in by the caller as plain values.

#include <QString>

namespace protocol {
class ServerKeyPins;
}

namespace protocol {

struct ProtocolSettings {
  QString host = QStringLiteral("localhost");
  int port = 7324;
  QString hostName;            // display name of the host entry, for the status texts
  int timeoutSeconds = 180;    // reply time-out
  int connectSeconds = 20;     // limit of the connection attempt
  QString userId;
  QString password;
  QString appTypeCode;         // USERINFO AppTypeCode: request suffix and program code
  QString outFolder;           // uploads are read here
  QString receiveFolder;       // EDIBATCH is stored here
  QString resultFolder;        // RPTEDI and RPTRECV are stored here
  // The remembered server keys; none: weak keys are still refused, any other key is taken.
  ServerKeyPins* pins = nullptr;
};

// The CONDITION of a receive or result-list request, as the session driver fills it.
struct ReceiveConditions {
  QString userId;   // partner filter
  QString type = QStringLiteral("JE");
  QString status = QStringLiteral("S1");  // S1 new, S3 already received, S2 both
  QString msgName;
  QString time;     // "YYYYMMDDhhmm00-YYYYMMDDhhmm00" or empty
  QString comp = QStringLiteral("0");
  QString ipmId;
};

}  // namespace protocol
