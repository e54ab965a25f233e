/*
 * Runs the library's environment setup dialog, reads the library settings back from the registry,
 * refreshes the folder values and writes the terminal program's Pelto.ini from them.
 */
#include "client/app/utilities/CommunicationSettings.h"

#include <QDir>
#include <QFileInfo>

#include "client/app/AppContext.h"
#include "client/app/AppNames.h"
#include "client/app/EdiConfig.h"
#include "client/app/LibraryFolders.h"
#include "client/app/utilities/TesselApi.h"
#include "common/IniFile.h"
#include "common/ScrambleKey.h"

// The && chain stops at the first failed write, so a failure can leave the earlier keys already
// written.
bool writePeltoSettings(const QString& iniPath, const TEdiConfig& config) {
  QDir().mkpath(QFileInfo(iniPath).absolutePath());
  IniFile ini(iniPath);
  // The password leaves the library scrambled and goes to the terminal program in clear, byte
  // for byte.
  const QByteArray password = scramble::libraryUnscramble(scramble::registryTextAsBytes(config.password));
  return ini.writeString(QStringLiteral("Modem"), QStringLiteral("Port"), config.port) &&
         ini.writeString(QStringLiteral("Modem"), QStringLiteral("BaudRate"), config.speed) &&
         ini.writeString(QStringLiteral("Login"), QStringLiteral("ID"), config.loginId) &&
         ini.writeRaw(QStringLiteral("Login"), QStringLiteral("Password"), password);
}

bool communicationSettings(AppContext& context, TesselApi& library) {
  // A result of zero or below writes nothing.
  if (library.envSetup(app::kApplicationName) <= 0) return false;
  TEdiConfig config;
  if (!readEdiConfig(context.registry, context.folders.program, config)) return false;
  // Refreshed after the dialog, so Pelto.ini's path below uses the program folder as it now
  // stands.
  refreshFolderValues(context.registry, context.firm, context.folders);
  return writePeltoSettings(context.folders.program + QStringLiteral("Pelto/Pelto.ini"), config);
}

bool runCommunicationSettings(AppContext& context) {
  LinkedTesselApi library;
  return communicationSettings(context, library);
}
