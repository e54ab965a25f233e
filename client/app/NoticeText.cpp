/*
 * Builds the notice ticker's caption from the first line of the notice file plus the file's
 * modification date. It falls back to Firm.ini's notice value when the file is absent, cannot be
 * opened or fails to read.
 */
#include "client/app/NoticeText.h"

#include <QFile>
#include <QFileInfo>

#include "client/app/FirmSettings.h"
#include "common/Cp949.h"

namespace notice {

QString fileNotice(const QByteArray& contents, const QDateTime& modified) {
  QString line = QStringLiteral("내용 없음");
  if (!contents.isEmpty()) {
    // Only the first line counts: 'abc\r\ndef' yields 'abc'. Contents without a newline, including
    // a first line cut off at the 64 KiB read, are used whole.
    qsizetype end = contents.indexOf('\n');
    QByteArray first = end < 0 ? contents : contents.left(end);
    if (first.endsWith('\r')) first.chop(1);
    line = cp949::decodeLossy(first);
  }
  const QDate d = modified.date();
  return line + QStringLiteral(" (%1년 %2월 %3일 수신)").arg(d.year()).arg(d.month()).arg(d.day());
}

QString noticeText(const QString& programFolder, const FirmSettings& firm) {
  QFile file(programFolder + QStringLiteral("Result/Notice.inf"));
  if (file.exists() && file.open(QIODevice::ReadOnly)) {
    // Only the first line is shown; a huge file must not be read whole.
    const QByteArray head = file.read(64 * 1024);
    if (file.error() == QFileDevice::NoError)
      return fileNotice(head, QFileInfo(file).fileTime(QFileDevice::FileModificationTime));
  }
  return firm.noticeText();
}

}  // namespace notice
