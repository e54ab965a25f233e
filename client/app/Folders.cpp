/*
 * Computes the program folder and the default folder layout below it. The path helpers keep every
 * folder value in '/' form with exactly one trailing separator.
 */
#include "client/app/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

Folders Folders::initial(const QString& programFolder) {
  Folders f;
  f.program = withSeparator(programFolder);
  f.data = f.program + QStringLiteral("Data/");
  f.settingsFile = f.program + QStringLiteral("Firm.ini");
  f.pictures = f.program + QStringLiteral("Bmps/");
  f.send = f.program + QStringLiteral("Send/");
  f.recv = f.program + QStringLiteral("Recv/");
  f.result = f.program + QStringLiteral("Result/");
  f.script = f.program + QStringLiteral("Script/");
  f.temp = f.program + QStringLiteral("Temp/");
  return f;
}

QString programFolder() {
  const QByteArray home = qgetenv("FBTARN_HOME");
  // A non-empty FBTARN_HOME takes precedence over the executable's folder. A relative value is
  // made absolute against the current directory.
  if (!home.isEmpty()) return withSeparator(QDir(QFile::decodeName(home)).absolutePath());
  return withSeparator(QCoreApplication::applicationDirPath());
}

QString normalisePath(const QString& path) {
  QString p = path.trimmed();
  p.replace(u'\\', u'/');
  while (p.contains(QStringLiteral("//"))) p.replace(QStringLiteral("//"), QStringLiteral("/"));
  return p;
}

QString withSeparator(const QString& folder) {
  QString f = normalisePath(folder);
  if (!f.endsWith(u'/')) f += u'/';
  return f;
}

QString folderValue(const QString& setting) { return withSeparator(setting); }
