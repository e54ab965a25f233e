// The C entry points of libTessel32.so. Each one only hands over to the C++ side inside
// guarded(), so no exception ever crosses into the caller.

#include "library/api/Tessel32.h"

#include <QFile>

#include "library/api/ConfigExports.h"
#include "library/api/SessionExports.h"
#include "library/config/SessionLog.h"

using namespace tessel::api;

namespace {

// GetRegInfo's caller gives no buffer size, so 64 bytes are assumed.
constexpr int kRegInfoCapacity = 64;
// RegistryUpdate's caller gives no buffer size either; 260 bytes are assumed for the folder path.
constexpr int kPathCapacity = 260;

}  // namespace

extern "C" {

TESSEL32_API int EnvSetup(const char* registryKey) {
  // Every export turns the caller's key into text with keyText and runs with the default
  // Environment.
  return guarded("EnvSetup", [&] { return envSetup(keyText(registryKey)); });
}

TESSEL32_API int CommSetup(const char* registryKey) {
  return guarded("CommSetup", [&] { return commSetup(keyText(registryKey)); });
}

TESSEL32_API int Send(const char* registryKey) {
  return guarded("Send", [&] { return sendSession(keyText(registryKey)); });
}

TESSEL32_API int Receive(const char* registryKey) {
  return guarded("Receive", [&] { return receiveSession(keyText(registryKey)); });
}

TESSEL32_API int SendReceive(const char* registryKey, int* sendResult, int* receiveResult) {
  // The result pointers are passed through unchanged to the session side.
  return guarded("SendReceive", [&] { return sendReceiveSession(keyText(registryKey), sendResult, receiveResult); });
}

TESSEL32_API int ReReceive(const char* registryKey) {
  return guarded("ReReceive", [&] { return reReceiveSession(keyText(registryKey)); });
}

// The unused argument keeps its position so the later arguments stay where the caller puts them.
TESSEL32_API int ReReceiveEx(const char* registryKey, const char* documentName, const char* partnerId, int flag,
                             int fromYear, int fromMonth, int fromDay, int fromHour, int fromMinute, int /*notUsed*/,
                             int toYear, int toMonth, int toDay, int toHour, int toMinute) {
  return guarded("ReReceiveEx", [&] {
    ReReceiveArguments a;
    // The document name and partner id are decoded like the key; a null pointer gives empty text.
    a.docName = keyText(documentName);
    a.partnerId = keyText(partnerId);
    a.flag = flag;
    a.fromYear = fromYear;
    a.fromMonth = fromMonth;
    a.fromDay = fromDay;
    a.fromHour = fromHour;
    a.fromMinute = fromMinute;
    a.toYear = toYear;
    a.toMonth = toMonth;
    a.toDay = toDay;
    a.toHour = toHour;
    a.toMinute = toMinute;
    return reReceiveExSession(keyText(registryKey), a);
  });
}

TESSEL32_API int ResultReceiveNoDlg(const char* registryKey) {
  return guarded("ResultReceiveNoDlg", [&] { return resultReceiveNoDlg(keyText(registryKey)); });
}

TESSEL32_API int GetResultReceiveNoDlg(const char* registryKey) {
  return guarded("GetResultReceiveNoDlg", [&] { return getResultReceiveNoDlg(keyText(registryKey)); });
}

TESSEL32_API int ResultReceive(const char* registryKey) {
  return guarded("ResultReceive", [&] { return resultView(keyText(registryKey), true); });
}

TESSEL32_API int GetResultReceive(const char* registryKey) {
  return guarded("GetResultReceive", [&] { return resultView(keyText(registryKey), false); });
}

TESSEL32_API int Information(const char* registryKey) {
  return guarded("Information", [&] { return information(keyText(registryKey)); });
}

TESSEL32_API int LogDisplay(const char* registryKey) {
  return guarded("LogDisplay", [&] { return logDisplay(keyText(registryKey)); });
}

TESSEL32_API int GetRegInfo(const char* registryKey, char* out) {
  return guarded("GetRegInfo", [&] {
    QByteArray text;
    const int result = getRegInfo(keyText(registryKey), &text);
    // On a key error the text stays empty, so the caller's buffer gets an empty string.
    writeOut(out, text, kRegInfoCapacity);
    return result;
  });
}

TESSEL32_API int SessionFailure(char* out, int capacity) {
  return guarded("SessionFailure", [&] {
    const QByteArray text = tessel::logBytes(lastSessionFailure(), false);
    writeOut(out, text, capacity);
    // Returns the full byte length even when it did not fit: a 100-byte text with capacity 50
    // writes an empty string and returns 100, so the caller can retry with a larger buffer.
    return static_cast<int>(text.size());
  });
}

TESSEL32_API int ConnectPPP(const char* registryKey, int phonebookIndex) {
  return guarded("ConnectPPP", [&] { return connectPpp(keyText(registryKey), phonebookIndex); });
}

TESSEL32_API int DisconnectPPP(const char* registryKey, int phonebookIndex) {
  return guarded("DisconnectPPP", [&] { return disconnectPpp(keyText(registryKey), phonebookIndex); });
}

TESSEL32_API int RegistryUpdate(const char* registryKey, char* out) {
  return guarded("RegistryUpdate", [&] {
    QString folder;
    const int result = registryUpdate(keyText(registryKey), &folder);
    // The folder is written in the local file-name encoding, not CP949.
    writeOut(out, QFile::encodeName(folder), kPathCapacity);
    return result;
  });
}

// Upgrade behaves exactly as RegistryUpdate.
TESSEL32_API int Upgrade(const char* registryKey, char* out) { return RegistryUpdate(registryKey, out); }

TESSEL32_API int Login_NoneVisual(const char* userId, const char* password, const char* folder, const char* hostAddress,
                                  const char* port, const char* hostName, const char* timeoutSeconds) {
  const int r = guarded("Login_NoneVisual", [&] {
    // The folder is decoded as a local file name; a null pointer gives an empty folder.
    return loginNoneVisual(keyText(userId), keyText(password), QFile::decodeName(folder ? folder : ""),
                           keyText(hostAddress), keyText(port), keyText(hostName), keyText(timeoutSeconds));
  });
  // Any result other than 1, including the -999 of an exception, reaches the caller as -2.
  return r == 1 ? 1 : -2;
}

}  // extern "C"
