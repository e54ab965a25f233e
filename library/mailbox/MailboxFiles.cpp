#include "library/mailbox/MailboxFiles.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <memory>

namespace mailbox {

QStringList plainFiles(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
}

bool copyBytes(QFile& in, QFile& out, qint64 count) {
  static constexpr qint64 kChunk = 1 << 20;
  // One buffer for the thread: documents are copied one after another, and a fresh megabyte
  // for each costs more than copying a small one.
  thread_local const std::unique_ptr<char[]> buffer(new char[kChunk]);
  while (count > 0) {
    const qint64 want = std::min(count, kChunk);
    const qint64 got = in.read(buffer.get(), want);
    if (got <= 0) return false;
    if (out.write(buffer.get(), got) != got) return false;
    count -= got;
  }
  return true;
}

bool appendWhole(const QString& path, QFile& out) {
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return false;
  return copyBytes(in, out, in.size()) && in.atEnd();
}

QByteArray readLine(QFile& in, qint64 limit) {
  QByteArray line = in.readLine(limit + 1);
  return line;
}

bool replaceFile(const QString& source, const QString& target) {
  return std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
}

}  // namespace mailbox
