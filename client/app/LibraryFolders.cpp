/*
 * Keeps the Folders record, the library's registry settings and the folders on disk in step. Every
 * entry point starts with readEdiConfig. takeOver then copies the send, receive and result
 * folders, the login ID and the account check into the record. initialiseAtLoad writes the
 * settings back and creates the folders they name; prepareLibraryFolders creates the fixed folders
 * below the program folder; refreshFolderValues only rereads the settings.
 */
#include "client/app/LibraryFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QFile>

#include "client/app/EdiConfig.h"
#include "client/app/FirmSettings.h"
#include "common/PrivateFiles.h"
#include "platform/registry/Registry.h"

namespace {

// An empty folder setting would make every path relative to wherever the program was started;
// the default folder below the program folder serves instead.
QString folderOrDefault(const QString& setting, const QString& fallback) {
  return setting.trimmed().isEmpty() ? fallback : folderValue(setting);
}

void takeOver(const TEdiConfig& config, const FirmSettings& firm, Folders& folders) {
  // The defaults are recomputed from the program folder, so an empty send setting gives program +
  // "Send/" even when folders.send held another path before.
  const Folders defaults = Folders::initial(folders.program);
  folders.send = folderOrDefault(config.sendDir, defaults.send);
  folders.recv = folderOrDefault(config.recvDir, defaults.recv);
  folders.result = folderOrDefault(config.resultDir, defaults.result);
  folders.loginId = config.loginId;
  // The account-check flag comes from Firm.ini, not from the registry.
  folders.accountCheck = firm.accountCheck();
}

}  // namespace

void closeProgramFolders(const Folders& folders) {
  for (const char* sub : {"Data", "Send", "Recv", "Result", "Temp", "AUTODB_BACKUP", "Pay94"})
    privatefiles::makePrivate(folders.program + QString::fromLatin1(sub));
  privatefiles::makePrivate(folders.data + QStringLiteral("FbTarn.db"));
  privatefiles::makePrivate(folders.settingsFile);
  // Only names of exactly six digits plus ".log" count: "123456.log" matches, but "app.log" and
  // "1234567.log" do not.
  static const QRegularExpression monthlyLog(QStringLiteral("^\\d{6}\\.log$"));
  for (const QString& name : QDir(folders.program).entryList({QStringLiteral("*.log")}, QDir::Files))
    if (monthlyLog.match(name).hasMatch()) privatefiles::makePrivate(folders.program + name);
}

bool refreshFolderValues(const Registry& registry, const FirmSettings& firm, Folders& folders) {
  TEdiConfig config;
  if (!readEdiConfig(registry, folders.program, config)) return false;
  takeOver(config, firm, folders);
  return true;
}

bool prepareLibraryFolders(Registry& registry, const FirmSettings& firm, Folders& folders) {
  TEdiConfig config;
  if (!readEdiConfig(registry, folders.program, config)) return false;
  QDir dir;
  for (const char* sub : {"Send", "Send/Old", "Recv", "Recv/Old", "Result"})
    dir.mkdir(folders.program + QString::fromLatin1(sub));
  if (!writeEdiConfig(registry, config)) return false;
  // The refresh rereads the registry, so the record reflects what was just written.
  return refreshFolderValues(registry, firm, folders);
}

int installScripts(const QString& programFolder, const QString& supplied) {
  const QDir from(supplied.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/Script") : supplied);
  const QString to = withSeparator(programFolder) + QStringLiteral("Script/");
  QDir().mkpath(to);
  int copied = 0;
  // When the supplied folder is the target itself, nothing is copied, since every file would count
  // as already present.
  if (QDir(from).absolutePath() == QDir(to).absolutePath()) return copied;
  for (const QString& name : from.entryList({QStringLiteral("*.SCR"), QStringLiteral("*.pbk")}, QDir::Files))
    if (!QFile::exists(to + name) && QFile::copy(from.filePath(name), to + name)) ++copied;
  return copied;
}

Folders initialiseAtLoad(Registry& registry, const QString& programFolder) {
  Folders folders = Folders::initial(programFolder);
  // A failed read leaves the defaults (and the COMM values read so far) in the record.
  TEdiConfig config;
  readEdiConfig(registry, folders.program, config);
  // The settings are written even when the read failed, so a first run stores the defaults and
  // creates both keys.
  writeEdiConfig(registry, config);
  QDir dir;
  for (const QString& setting : {config.sendDir, config.recvDir, config.resultDir})
    if (!setting.trimmed().isEmpty()) dir.mkdir(normalisePath(setting));
  installScripts(folders.program);
  const FirmSettings firm(folders.settingsFile);
  takeOver(config, firm, folders);
  // Runs last, after every folder it closes has had the chance to be created.
  closeProgramFolders(folders);
  return folders;
}
