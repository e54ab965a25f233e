/*
 * Points FBTARN_HOME and FBTARN_REGISTRY at a fresh temporary directory for the object's lifetime,
 * then restores or unsets them on destruction. program() is the home folder with a trailing slash,
 * and write and read work relative to it.
 */
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Whether each variable was set is recorded before the new values are put, because qgetenv gives
// the same empty result for an unset variable and an empty one.
TempHome::TempHome()
    : hadHome_(qEnvironmentVariableIsSet("FBTARN_HOME")), hadRegistry_(qEnvironmentVariableIsSet("FBTARN_REGISTRY")) {
  oldHome_ = qgetenv("FBTARN_HOME");
  oldRegistry_ = qgetenv("FBTARN_REGISTRY");
  QDir().mkpath(dir_.path() + QStringLiteral("/home"));
  qputenv("FBTARN_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/home")));
  qputenv("FBTARN_REGISTRY", QFile::encodeName(registryPath()));
}

TempHome::~TempHome() {
  if (hadHome_) qputenv("FBTARN_HOME", oldHome_);
  else qunsetenv("FBTARN_HOME");
  if (hadRegistry_) qputenv("FBTARN_REGISTRY", oldRegistry_);
  else qunsetenv("FBTARN_REGISTRY");
}

QString TempHome::program() const { return dir_.path() + QStringLiteral("/home/"); }
QString TempHome::registryPath() const { return dir_.path() + QStringLiteral("/registry.ini"); }

void TempHome::write(const QString& relative, const QByteArray& bytes) const {
  const QString full = program() + relative;
  QDir().mkpath(QFileInfo(full).absolutePath());
  QFile f(full);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

QByteArray TempHome::read(const QString& relative) const {
  QFile f(program() + relative);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Both are empty when their variable is unset.
QString binFolder() { return QString::fromLocal8Bit(qgetenv("FBTARN_BIN")); }
QString sourceFolder() { return QString::fromLocal8Bit(qgetenv("FBTARN_SOURCE")); }
