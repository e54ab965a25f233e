#pragma once
// The protocol layer's result codes and their texts.

#include <QString>

namespace protocol {

namespace code {
inline constexpr int kSuccess = 0;
inline constexpr int kNothingWaiting = 100;
inline constexpr int kNoNetwork = -2011;
inline constexpr int kConnectFailed = -2012;
inline constexpr int kReadError = -2013;
inline constexpr int kWriteError = -2014;
inline constexpr int kConnectionLost = -2015;
inline constexpr int kTimeout = -2021;
inline constexpr int kNoSize = -2022;
inline constexpr int kNoPayload = -2023;
inline constexpr int kServerRefused = -2024;   // text: the server's MSG, or a plain refusal when it is empty
inline constexpr int kNoName = -2025;
inline constexpr int kUnknownPacket = -2026;
inline constexpr int kDialupMissing = -2031;
inline constexpr int kDialupEntry = -2032;
inline constexpr int kDialupError = -2033;     // text: the dial-up error
inline constexpr int kSendFileMissing = -2041;
inline constexpr int kSendFileEmpty = -2042;
inline constexpr int kCannotCreate = -2043;
inline constexpr int kReceivedEmpty = -2044;
inline constexpr int kReceiveFailed = -2045;
inline constexpr int kRenameFailed = -2046;
inline constexpr int kNoServerKeySize = -2051;
inline constexpr int kServerKeyFailed = -2052;
inline constexpr int kSessionKeyFailed = -2053;
inline constexpr int kEncryptFailed = -2054;
inline constexpr int kDecryptFailed = -2055;
inline constexpr int kWeakServerKey = -2056;     // text: why the key is refused
inline constexpr int kServerKeyChanged = -2057;  // text: both fingerprints
inline constexpr int kCancelled = -2091;
}  // namespace code

// The text for `code`; `socketError` fills the "(%d)" of the socket errors, `kept` is the text kept
// with -2024 and -2033.
QString errorText(int code, int socketError, const QString& kept);

}  // namespace protocol
