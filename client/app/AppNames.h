#pragma once
// Names and titles of the client that other layers and the library's callers rely on.

#include <QString>

namespace app {

// Passed to every call into the communication library; names its registry key.
inline const QString kApplicationName = QStringLiteral("FbTarn.exe");
// The application title while the client runs (the running-copy guard looks for it).
inline const QString kTitle = QStringLiteral("가온 보담 펌뱅킹 서비스[중앙회가온]");
// The application title between the password prompt and the main window.
inline const QString kStartTitle = QStringLiteral("가온 보담 펌뱅킹 V4.0.0.4");
inline const QString kStartWindowCaption = QStringLiteral("가온 보담 펌뱅킹 서비스");
inline const QString kVersion = QStringLiteral(FBTARN_VERSION);
// The help-desk line of the main window and the default notice text.
inline const QString kHelpDesk =
    QStringLiteral("가온 보담 펌뱅킹 고객지원센터 : 1588-7324 (평일 09:00~18:00), 통신장애 문의 : 1588-7334");

inline const QString kRegistryRoot = QStringLiteral("Software\\") + kApplicationName + QStringLiteral("\\TESSEL32");
inline const QString kCommKey = kRegistryRoot + QStringLiteral("\\COMM");
inline const QString kUserInfoKey = kRegistryRoot + QStringLiteral("\\USERINFO");
inline const QString kUpgradeKey = QStringLiteral("Software\\AUTOUPGRADE\\QK");

}  // namespace app
