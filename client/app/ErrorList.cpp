/*
 * Writes the error list as CP949 text into the program's Temp folder and offers to open it.
 * saveErrorList builds the whole file in memory and commits it through QSaveFile, so a failed
 * write leaves no partial file. showErrorList reports the count and the path in either case. It
 * opens the file only when it was written and the user answers Yes.
 */
#include "client/app/ErrorList.h"

#include <QDir>
#include <QSaveFile>

#include "client/app/Folders.h"
#include "common/Cp949.h"
#include "common/Messages.h"
#include "platform/shell/Shell.h"

QString saveErrorList(const QString& programFolder, const QStringList& items, const QStringList& reasons) {
  const QString folder = withSeparator(programFolder) + QStringLiteral("Temp/");
  QDir().mkpath(folder);
  const QString path = folder + QStringLiteral("Error.txt");
  QByteArray all;
  for (qsizetype i = 0; i < items.size(); ++i) {
    // reasons.value(i) gives an empty reason when reasons is shorter than items.
    const QString line = items[i] + QStringLiteral("   오류 : ") + reasons.value(i);
    // Items come from the user's files; what CP949 cannot hold is shown as the Unicode number.
    if (auto bytes = cp949::encode(line)) {
      all += *bytes;
    } else {
      // Only a line that fails as a whole is encoded character by character. A character with code
      // 0xabc appears as "<U+0ABC>": four hex digits, zero-padded and upper-cased. A character
      // outside 16 bits appears as two such numbers, one per UTF-16 unit.
      for (QChar c : line) {
        if (auto b = cp949::encode(QString(c))) all += *b;
        else all += QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper().toLatin1();
      }
    }
    all += "\r\n";
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(all) != all.size() || !file.commit()) return QString();
  return path;
}

void showErrorList(const QString& programFolder, const QStringList& items, const QStringList& reasons,
                   Messages& messages, Shell& shell) {
  const QString path = saveErrorList(programFolder, items, reasons);
  // The message names the intended path even when writing failed.
  const QString shown = path.isEmpty() ? withSeparator(programFolder) + QStringLiteral("Temp/Error.txt") : path;
  const QString text = QStringLiteral(
                           "총 %1 건의 자료에서 오류가 발견되었습니다.\r오류 내역은 파일 \"%2\" 에 저장되었습니다.\r\r"
                           "오류 내역 파일을 열람하시겠습니까?")
                           .arg(items.size())
                           .arg(shown);
  // The document opens only on Yes, and only when the file was actually written.
  if (messages.confirm(text, false) && !path.isEmpty()) shell.openDocument(path);
}
