/*
 * Exposes the library's two C entry points; each decodes its CP949 arguments, opens the registry
 * and runs upgrade::startUpgrade with today's date, and the two differ only in whether the check
 * cycle is skipped.
 */
#include "platform/upgrade/Tiber.h"

#include <QDate>

#include "common/Cp949.h"
#include "platform/registry/Registry.h"
#include "platform/upgrade/Upgrader.h"

namespace {

int run(const char* appCode, const char* loginId, bool now) {
  try {
    // A null pointer becomes an empty string, which startUpgrade rejects as a code.
    const QString code = appCode ? cp949::decodeLossy(QByteArray(appCode)) : QString();
    const QString login = loginId ? cp949::decodeLossy(QByteArray(loginId)) : QString();
    Registry registry;
    return upgrade::startUpgrade(registry, code, login, now, QDate::currentDate());
  } catch (...) {
    // Nothing may cross the C boundary.
    return upgrade::kUnknownError;
  }
}

}  // namespace

extern "C" int StartUpgrade(const char* appCode, const char* loginId) { return run(appCode, loginId, false); }

extern "C" int StartUpgradeNow(const char* appCode, const char* loginId) { return run(appCode, loginId, true); }
