// The C entry points of libTessel32.so. Each one only hands over to the C++ side inside
// guarded(), so no exception ever crosses into the caller.

#include "library/api/Tessel32.h"

#include <QFile>

#include "library/api/ConfigExports.h"

using namespace tessel::api;

namespace {

constexpr int kRegInfoCapacity = 64;
constexpr int kPathCapacity = 260;

}  // namespace

extern "C" {

TESSEL32_API int EnvSetup(const char* registryKey) {
  return guarded("EnvSetup", [&] { return envSetup(keyText(registryKey)); });
}

TESSEL32_API int CommSetup(const char* registryKey) {
  return guarded("CommSetup", [&] { return commSetup(keyText(registryKey)); });
}

TESSEL32_API int Send(const char* registryKey) {
  return guarded("Send", [&] { return sessionNotInstalled(keyText(registryKey)); });
}

TESSEL32_API int Receive(const char* registryKey) {
  return guarded("Receive", [&] { return sessionNotInstalled(keyText(registryKey)); });
}

TESSEL32_API int SendReceive(const char* registryKey, int* sendResult, int* receiveResult) {
  (void)sendResult;
  (void)receiveResult;
  return guarded("SendReceive", [&] { return sessionNotInstalled(keyText(registryKey)); });
}

TESSEL32_API int ReReceive(const char* registryKey) {
  return guarded("ReReceive", [&] { return sessionNotInstalled(keyText(registryKey)); });
}

TESSEL32_API int ReReceiveEx(const char* registryKey, const char*, const char*, int, int, int, int, int, int, int, int,
                             int, int, int, int) {
  return guarded("ReReceiveEx", [&] { return sessionNotInstalled(keyText(registryKey)); });
}

TESSEL32_API int ResultReceiveNoDlg(const char* registryKey) {
  return guarded("ResultReceiveNoDlg", [&] { return sessionNotInstalled(keyText(registryKey)); });
}

TESSEL32_API int GetResultReceiveNoDlg(const char* registryKey) {
  return guarded("GetResultReceiveNoDlg", [&] { return sessionNotInstalled(keyText(registryKey)); });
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
    writeOut(out, text, kRegInfoCapacity);
    return result;
  });
}

TESSEL32_API int ConnectPPP(const char* registryKey, int) {
  return guarded("ConnectPPP", [&] { return connectPpp(keyText(registryKey), true); });
}

TESSEL32_API int DisconnectPPP(const char* registryKey, int) {
  return guarded("DisconnectPPP", [&] { return connectPpp(keyText(registryKey), false); });
}

TESSEL32_API int RegistryUpdate(const char* registryKey, char* out) {
  return guarded("RegistryUpdate", [&] {
    QString folder;
    const int result = registryUpdate(keyText(registryKey), &folder);
    writeOut(out, QFile::encodeName(folder), kPathCapacity);
    return result;
  });
}

TESSEL32_API int Upgrade(const char* registryKey, char* out) { return RegistryUpdate(registryKey, out); }

TESSEL32_API int Login_NoneVisual(const char*, const char*, const char*, const char*, const char*, const char*,
                                  const char*) {
  return -2;
}

}  // extern "C"
