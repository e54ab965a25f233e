/*
 * Keeps one temporary folder per fuzz process, made on the first scratch() call through the
 * function-local static in state(). Its constructor points FBTARN_HOME and FBTARN_REGISTRY into
 * that folder and selects the offscreen platform. put() writes inputs there, and clearScratch()
 * empties it between inputs. The folder is removed when the static is destroyed at exit.
 */
#include "bench/fuzz/FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

struct Scratch {
  Scratch() {
    dir.setAutoRemove(true);
    QDir(dir.path()).mkpath(QStringLiteral("home"));
    qputenv("FBTARN_HOME", QFile::encodeName(dir.path() + QStringLiteral("/home")));
    qputenv("FBTARN_REGISTRY", QFile::encodeName(dir.path() + QStringLiteral("/registry.ini")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    path = dir.path();
  }
  QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/fbtarn-fuzz-XXXXXX")};
  QString path;
};

Scratch& state() {
  static Scratch s;
  return s;
}

}  // namespace

const QString& scratch() { return state().path; }

QString put(const QString& name, const QByteArray& data) {
  const QString path = scratch() + u'/' + name;
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
    std::fprintf(stderr, "cannot write the scratch file %s\n", qPrintable(path));
    std::abort();
  }
  return path;
}

void clearScratch() {
  QDir dir(scratch());
  for (const QFileInfo& fi : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
    // These two stay because the environment variables set once in Scratch keep naming them for
    // the rest of the process.
    if (fi.fileName() == QLatin1String("home") || fi.fileName() == QLatin1String("registry.ini")) continue;
    if (fi.isDir() && !fi.isSymLink())
      QDir(fi.filePath()).removeRecursively();
    else
      QFile::remove(fi.filePath());
  }
}

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace fuzz
