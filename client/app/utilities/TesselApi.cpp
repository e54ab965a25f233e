#include "client/app/utilities/TesselApi.h"

#include "common/Cp949.h"
#include "library/api/Tessel32.h"

namespace {

// The key as the library reads it: CP949 bytes.
QByteArray key(const QString& appName) { return cp949::encode(appName).value_or(appName.toLatin1()); }

}  // namespace

int LinkedTesselApi::envSetup(const QString& appName) { return EnvSetup(key(appName).constData()); }
int LinkedTesselApi::send(const QString& appName) { return Send(key(appName).constData()); }
int LinkedTesselApi::receive(const QString& appName) { return Receive(key(appName).constData()); }
int LinkedTesselApi::sendReceive(const QString& appName, int* sendResult, int* receiveResult) {
  return SendReceive(key(appName).constData(), sendResult, receiveResult);
}
int LinkedTesselApi::reReceive(const QString& appName) { return ReReceive(key(appName).constData()); }
int LinkedTesselApi::resultReceiveNoDlg(const QString& appName) { return ResultReceiveNoDlg(key(appName).constData()); }
