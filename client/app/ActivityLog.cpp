#include "client/app/ActivityLog.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "client/app/Folders.h"
#include "common/Clock.h"
#include "common/Cp949.h"

namespace {

// A log must never refuse a line: a character CP949 cannot hold is written as <U+XXXX>.
QByteArray encodeForLog(const QString& text) {
  if (auto bytes = cp949::encode(text)) return *bytes;
  QByteArray out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    const QString ch = text.mid(i, pair ? 2 : 1);
    if (auto b = cp949::encode(ch)) out += *b;
    else out += QStringLiteral("<U+%1>").arg(ch.toUcs4().value(0), 4, 16, QLatin1Char('0')).toUpper().toLatin1();
    if (pair) ++i;
  }
  return out;
}

// One entry is one line: the lines of a message are joined by a visible " | " (a run of line
// breaks counts once), and another control character is written as <U+XXXX>.
QString oneLine(const QString& message) {
  static const QRegularExpression breaks(QStringLiteral("[ \\t]*[\\r\\n\\x{2028}\\x{2029}\\x{85}]+[ \\t]*"));
  QStringList parts = message.split(breaks);
  parts.removeIf([](const QString& p) { return p.isEmpty(); });
  QString line = parts.join(QStringLiteral(" | "));
  QString out;
  out.reserve(line.size());
  for (const QChar c : line) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != u'\t') || (u >= 0x7f && u < 0xa0)) out += QStringLiteral("<U+%1>").arg(int(u), 4, 16, QLatin1Char('0')).toUpper();
    else out += c;
  }
  return out;
}

}  // namespace

ActivityLog::ActivityLog(QString programFolder, const Clock& clock)
    : folder_(withSeparator(programFolder)), clock_(clock) {}

QString ActivityLog::fileName() const { return folder_ + clock_.now().toString(QStringLiteral("yyyyMM")) + QStringLiteral(".log"); }

QByteArray ActivityLog::formatLine(const QDateTime& at, const QString& message, bool isError) {
  QByteArray line = at.toString(QStringLiteral("dd HH:mm:ss")).toLatin1();
  line += isError ? *cp949::encode(QStringLiteral(" 에러 ")) : QByteArray(6, ' ');
  line += encodeForLog(oneLine(message));
  return line;
}

QString ActivityLog::log(const QString& message, bool isError) const {
  const QDateTime at = clock_.now();
  const QString name = folder_ + at.toString(QStringLiteral("yyyyMM")) + QStringLiteral(".log");
  QFile file(name);
  if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    file.write(formatLine(at, message, isError) + "\r\n");
  }
  return name;
}
