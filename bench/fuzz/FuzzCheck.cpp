// The seed check of a fuzz harness, built with the normal compiler: runs the harness over every
// file of the folders or files named on the command line, whole and cut short, so a seed that
// crashes or a harness that no longer builds fails the suite in seconds.
#include "bench/fuzz/FuzzSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
  QStringList files;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QFile::decodeName(argv[i]);
    if (QFileInfo(arg).isDir()) {
      QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
      while (it.hasNext()) files << it.next();
    } else {
      files << arg;
    }
  }
  std::sort(files.begin(), files.end());
  if (files.isEmpty()) {
    std::fprintf(stderr, "no seeds found\n");
    return 1;
  }
  for (const QString& path : files) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
      return 1;
    }
    const QByteArray data = f.readAll();
    std::printf("%s (%lld bytes)\n", qPrintable(QFileInfo(path).fileName()), static_cast<long long>(data.size()));
    std::fflush(stdout);
    // Whole, then cut at a few points: a reader meets files that end early.
    for (qsizetype cut : {data.size(), data.size() / 2, data.size() - 1, qsizetype{1}, qsizetype{0}}) {
      if (cut < 0 || cut > data.size()) continue;
      const QByteArray part = data.left(cut);
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(part.constData()), static_cast<size_t>(part.size()));
    }
  }
  std::printf("%lld seeds passed\n", static_cast<long long>(files.size()));
  return 0;
}
