#include "library/mailbox/MailboxFiles.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <vector>

namespace mailbox {

QStringList plainFiles(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
}

bool copyBytes(QFile& in, QFile& out, qint64 count) {
  static constexpr qint64 kChunk = 1 << 20;
  std::vector<char> buffer(static_cast<std::size_t>(std::min(count, kChunk)));
  while (count > 0) {
    const qint64 want = std::min(count, kChunk);
    const qint64 got = in.read(buffer.data(), want);
    if (got <= 0) return false;
    if (out.write(buffer.data(), got) != got) return false;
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
