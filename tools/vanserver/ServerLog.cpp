/*
 * Escapes text that a client may have supplied, then appends time-stamped lines to the log file,
 * and to stderr when verbose.
 */
#include "tools/vanserver/ServerLog.h"

#include <QDateTime>

#include <cstdio>

namespace van {

// Example: a, a line break and b become the four characters a\nb, and U+0007 becomes \x07;
// doubling the backslash keeps the escapes unambiguous.
QString escapeForLog(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\\') out += QStringLiteral("\\\\");
    else if (u == u'\n') out += QStringLiteral("\\n");
    else if (u == u'\r') out += QStringLiteral("\\r");
    else if (u == u'\t') out += QStringLiteral("\\t");
    else if (u < 0x20 || (u >= 0x7f && u < 0xa0)) out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
    else if (u == 0x2028 || u == 0x2029) out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
    else out += c;
  }
  return out;
}

ServerLog::ServerLog(const QString& path, bool verbose) : file_(path), verbose_(verbose) {
  // If the open fails, write skips the file and only copies to stderr.
  file_.open(QIODevice::WriteOnly | QIODevice::Append);
}

void ServerLog::write(const QString& line) {
  const QByteArray text =
      (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")) + escapeForLog(line) + QLatin1Char('\n')).toUtf8();
  // The line is built before locking, so only the writes are serialised and lines from different
  // threads never interleave.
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
