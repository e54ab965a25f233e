#pragma once
// Values both the client and the communication library start from when nothing is configured.

#include <QString>

namespace defaults {

// The operator's dial-up access numbers.
inline const QString kAccessNumber1 = QStringLiteral("01435");
inline const QString kAccessNumber2 = QStringLiteral("01436");

// The EDI server of entry 0 ("타비르EDI") and entry 1 ("Dar-ADU") when nothing else is set. The
// demo runs its own server on this address.
inline const QString kEdiHost = QStringLiteral("127.0.0.1");
inline const QString kEdiPort0 = QStringLiteral("7324");
inline const QString kEdiPort1 = QStringLiteral("7334");

}  // namespace defaults
