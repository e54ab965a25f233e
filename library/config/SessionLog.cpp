/*
 * Writes the daily session log. open picks the dated file in the result folder and opens it for
 * appending. Each write converts its text with logBytes and flushes at once, so every message has
 * left the process's buffer before write returns.
 */
#include "library/config/SessionLog.h"

#include <QDir>

#include "common/Cp949.h"

namespace tessel {

QByteArray logBytes(const QString& text, bool crlf) {
  QByteArray out;
  // The whole text is tried first; only when that fails is each character encoded alone, so one
  // unencodable character does not cost the rest.
  if (std::optional<QByteArray> all = cp949::encode(text)) out = *all;
  else {
    for (qsizetype i = 0; i < text.size(); ++i) {
      const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      const QString ch = text.mid(i, len);
      if (std::optional<QByteArray> b = cp949::encode(ch)) out += *b;
      else out += "\\u" + QByteArray::number(ch.toUcs4().value(0), 16).rightJustified(4, '0').toUpper();
      // Skips the low surrogate that was just consumed with its pair.
      i += len - 1;
    }
  }
  if (crlf) {
    // Collapsing CR LF to LF first keeps text that already has CR LF from becoming CR CR LF.
    out.replace("\r\n", "\n");
    out.replace("\n", "\r\n");
  }
  return out;
}

// Month and day are zero-padded to two digits, so month 3 and day 5 become "03" and "05".
QString SessionLog::fileName(const QString& resultFolder, const QDate& day) {
  return QDir(resultFolder).filePath(QStringLiteral("%1%2%3.log")
                                         .arg(day.year())
                                         .arg(day.month(), 2, 10, QLatin1Char('0'))
                                         .arg(day.day(), 2, 10, QLatin1Char('0')));
}

bool SessionLog::open(const QString& resultFolder, const QDate& day) {
  // Closing first lets a later open switch to another day's file.
  close();
  file_.setFileName(fileName(resultFolder, day));
  return file_.open(QIODevice::WriteOnly | QIODevice::Append);
}

void SessionLog::write(const QString& text) {
  // Text written before open, or after a failed open, is dropped.
  if (!file_.isOpen()) return;
  file_.write(logBytes(text, true));
  file_.flush();
}

void SessionLog::runStarted(const QTime& at) {
  write(QStringLiteral("\n[========== LOG 수행시작 %1 ==========]\n").arg(at.toString(QStringLiteral("HH:mm:ss"))));
}

void SessionLog::runEnded(const QTime& at) {
  write(QStringLiteral("[========== LOG 수행종료 %1 ==========]\n").arg(at.toString(QStringLiteral("HH:mm:ss"))));
}

void SessionLog::close() {
  if (file_.isOpen()) file_.close();
}

}  // namespace tessel
