#include "tools/vanserver/ServerLog.h"

#include <QDateTime>

#include <cstdio>

namespace van {

ServerLog::ServerLog(const QString& path, bool verbose) : file_(path), verbose_(verbose) {
  file_.open(QIODevice::WriteOnly | QIODevice::Append);
}

void ServerLog::write(const QString& line) {
  const QByteArray text =
      (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")) + line + QLatin1Char('\n')).toUtf8();
  std::lock_guard<std::mutex> guard(mutex_);
  if (file_.isOpen()) {
    file_.write(text);
    file_.flush();
  }
  if (verbose_) {
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    std::fflush(stderr);
  }
}

}  // namespace van
