// Build step: writes BlankDB.bin, the installation's blank database.
//   fbtarn-blankdb OUTPUT
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include "client/db/Schema.h"
#include "client/db/Upgrade.h"
#include "platform/ziparchive/ZipArchive.h"

// Builds a blank database file in a temporary folder with createBlankDatabase, then passes that
// folder and the file's name to ziparchive::create, which writes the path given as the one
// argument. Exits with 2 on a wrong argument count, 1 with a message on stderr on any failure, and
// 0 on success.
int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  QTextStream err(stderr);
  const QStringList args = application.arguments();
  // arguments() counts the program itself, so a size of 2 means one argument.
  if (args.size() != 2) {
    err << "usage: fbtarn-blankdb OUTPUT\n";
    return 2;
  }
  QTemporaryDir work;
  if (!work.isValid()) {
    err << "cannot make a temporary folder: " << work.errorString() << '\n';
    return 1;
  }
  const QString file = QDir(work.path()).absoluteFilePath(QString::fromLatin1(db::kDatabaseFileName));
  if (const db::Status s = db::createBlankDatabase(file); !s) {
    err << s.text() << '\n';
    return 1;
  }
  const ziparchive::Result r = ziparchive::create(args[1], work.path(), QString::fromLatin1(db::kDatabaseFileName));
  if (!r) {
    err << r.error << '\n';
    return 1;
  }
  return 0;
}
