/*
 * Implements LinkedTesselApi by passing each call to the library's C exports. The application name
 * becomes CP949 bytes on the way in, and the failure text is decoded on the way out.
 */
#include "client/app/utilities/TesselApi.h"

#include "common/Cp949.h"
#include "library/api/Tessel32.h"

namespace {

// The key as the library reads it: CP949 bytes.
QByteArray key(const QString& appName) { return cp949::encode(appName).value_or(appName.toLatin1()); }

}  // namespace

// The temporary QByteArray lives until the end of the full expression, so constData() stays valid
// for the whole call.
int LinkedTesselApi::envSetup(const QString& appName) { return EnvSetup(key(appName).constData()); }
int LinkedTesselApi::send(const QString& appName) { return Send(key(appName).constData()); }
int LinkedTesselApi::receive(const QString& appName) { return Receive(key(appName).constData()); }
int LinkedTesselApi::sendReceive(const QString& appName, int* sendResult, int* receiveResult) {
  return SendReceive(key(appName).constData(), sendResult, receiveResult);
}
int LinkedTesselApi::reReceive(const QString& appName) { return ReReceive(key(appName).constData()); }
int LinkedTesselApi::resultReceiveNoDlg(const QString& appName) { return ResultReceiveNoDlg(key(appName).constData()); }

QString LinkedTesselApi::sessionFailure() {
  // A first call with no buffer asks only for the length; zero or less means there is no failure
  // text.
  const int length = SessionFailure(nullptr, 0);
  if (length <= 0) return {};
  // One extra byte leaves room for a terminator. truncate() then cuts the text back to the length
  // that was reported.
  QByteArray text(length + 1, '\0');
  SessionFailure(text.data(), static_cast<int>(text.size()));
  text.truncate(length);
  // Text that does not decode as CP949 falls back to Latin-1, in the same way key() falls back
  // when the name cannot be encoded.
  return cp949::decode(text).value_or(QString::fromLatin1(text));
}

bool LinkedTesselApi::sessionUploadStarted() { return SessionUploadStarted() != 0; }
