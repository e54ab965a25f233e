#include "common/PrivateFiles.h"

#include <QFile>

#include <sys/stat.h>

namespace privatefiles {

void createPrivately() { ::umask(S_IRWXG | S_IRWXO); }

bool makePrivate(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0) return true;
  if (S_ISLNK(st.st_mode)) return true;  // a link's own mode means nothing; its target is not ours to change
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) == 0) return true;
  return ::chmod(name.constData(), st.st_mode & S_IRWXU) == 0;
}

}  // namespace privatefiles
