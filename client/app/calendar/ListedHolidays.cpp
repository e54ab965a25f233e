/*
 * Reads lists of holidays into a date-to-reason map and writes them back out. parse decodes the
 * bytes (UTF-8 when they are valid UTF-8, else the Korean code page), strips comments and keeps
 * each line that starts with a real calendar date. installed reads the file beside the
 * executables, uses the built-in text when that file cannot be opened, and then lays the program
 * folder's file over it through add. fileText writes the map back in date order.
 */
#include "client/app/calendar/ListedHolidays.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include "client/app/Folders.h"
#include "common/Cp949.h"

namespace {

// UTF-8 when the bytes are valid UTF-8 (a file written on this desktop), else the code page.
QString decodeText(const QByteArray& bytes) {
  // Stateless makes one call decode the whole buffer, so a sequence cut off at the end counts as
  // an error instead of waiting for more bytes.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return cp949::decodeLossy(bytes);
}

}  // namespace

ListedHolidays ListedHolidays::parse(const QByteArray& bytes, const QString& label, QStringList* problems) {
  // The pattern checks only the shape; "2024-02-30" matches, but QDate rejects it below and it is
  // reported like a line that does not match.
  static const QRegularExpression line(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:\\s+(.*))?$"));
  ListedHolidays out;
  QString text = decodeText(bytes);
  // A byte order mark saved by an editor would otherwise make the first line fail the pattern.
  if (text.startsWith(QChar(0xfeff))) text.remove(0, 1);
  const QStringList lines = text.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString l = lines[i];
    // Everything from the first '#' is dropped, so a reason cannot contain '#'.
    if (const qsizetype hash = l.indexOf(u'#'); hash >= 0) l.truncate(hash);
    // The text is split on LF only; trimming also removes the CR of a CR LF file.
    l = l.trimmed();
    if (l.isEmpty()) continue;
    const QRegularExpressionMatch m = line.match(l);
    const QDate date = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
    if (!date.isValid()) {
      if (problems)
        *problems << QStringLiteral("%1 %2번째 줄: 날짜(YYYY-MM-DD)를 읽을 수 없습니다: %3").arg(label).arg(i + 1).arg(l);
      continue;
    }
    const QString reason = m.captured(4).trimmed();
    // A later line for the same date replaces the earlier reason.
    out.days_.insert(date, reason.isEmpty() ? QStringLiteral("휴일") : reason);
  }
  return out;
}

ListedHolidays ListedHolidays::shipped() { return parse(shippedText(), QString::fromLatin1(kHolidayFileName), nullptr); }

ListedHolidays ListedHolidays::installed(const QString& programFolder, const QString& executableFolder, QStringList* problems) {
  // `found` means only that the file opened, so a file with unreadable lines still counts as found
  // and the built-in days are not used.
  auto read = [problems](const QString& path, bool* found) {
    QFile f(path);
    *found = f.open(QIODevice::ReadOnly);
    if (!*found) {
      // A file that is there but cannot be read is worth a word; a missing one is not.
      if (QFileInfo::exists(path) && problems) *problems << QStringLiteral("%1: 읽을 수 없습니다.").arg(QDir::toNativeSeparators(path));
      return ListedHolidays();
    }
    return parse(f.readAll(), QDir::toNativeSeparators(path), problems);
  };
  const QString name = QString::fromLatin1(kHolidayFileName);
  const QString besideExecutables = QDir(executableFolder).absoluteFilePath(name);
  const QString inProgramFolder = QDir(programFolder).absoluteFilePath(name);
  bool found = false;
  ListedHolidays days = read(besideExecutables, &found);
  if (!found) days = shipped();
  // When both folders are the same, the file is read only once, so its problems are not listed
  // twice.
  if (QFileInfo(inProgramFolder).absoluteFilePath() != QFileInfo(besideExecutables).absoluteFilePath())
    days.add(read(inProgramFolder, &found));
  return days;
}

ListedHolidays ListedHolidays::installed(QStringList* problems) {
  return installed(programFolder(), QCoreApplication::applicationDirPath(), problems);
}

QByteArray ListedHolidays::fileText(const QString& header) const {
  QString text = header;
  for (auto it = days_.constBegin(); it != days_.constEnd(); ++it)
    text += it.key().toString(Qt::ISODate) + u'\t' + it.value() + u'\n';
  // This runs after the header is added, so the header's LF lines also get CR LF.
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  // The result is empty when some character has no code-page form; the build step treats that as a
  // failure.
  return cp949::encode(text).value_or(QByteArray());
}

void ListedHolidays::add(const ListedHolidays& other) {
  for (auto it = other.days_.constBegin(); it != other.days_.constEnd(); ++it) days_.insert(it.key(), it.value());
}
