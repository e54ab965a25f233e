/*
 * Picks the reader from the file's first eight bytes rather than its name, and builds the failure
 * results both readers return. failure() turns a ReadFailure kind into a Korean message that names
 * the path with native separators and adds an optional detail on its own line.
 * parseCellReference() turns an A1-style reference into a zero-based column and a one-based row.
 */
#include "platform/spreadsheet/WorkbookReader.h"

#include <QDir>
#include <QFile>

#include "platform/spreadsheet/ReaderParts.h"

namespace sheet {
namespace detail {

ReadResult failure(ReadFailure kind, const QString& path, const QString& detail) {
  const QString name = QDir::toNativeSeparators(path);
  QString text;
  switch (kind) {
    case ReadFailure::None:
    // None and Stopped carry no message, so a sink that stops the reading yields a silent result.
    case ReadFailure::Stopped: return {kind, QString(), 0};
    case ReadFailure::CannotOpen: text = QStringLiteral("파일 \"%1\"을 읽을 수 없습니다.").arg(name); break;
    case ReadFailure::NotWorkbook:
      text = QStringLiteral("파일 \"%1\"은 엑셀 파일(*.xls, *.xlsx)이 아닙니다.").arg(name);
      break;
    case ReadFailure::Damaged: text = QStringLiteral("파일 \"%1\"이 손상되어 읽을 수 없습니다.").arg(name); break;
    case ReadFailure::Encrypted:
      text = QStringLiteral("파일 \"%1\"에 암호가 설정되어 있어 읽을 수 없습니다.\r"
                            "스프레드시트 프로그램에서 암호를 해제하고 저장한 뒤 다시 읽으십시오.")
                 .arg(name);
      break;
    case ReadFailure::TooLarge:
      text = QStringLiteral("파일 \"%1\"이 너무 커서 읽을 수 없습니다. (최대 %2행)").arg(name).arg(kMaxRows);
      break;
  }
  if (!detail.isEmpty()) text += u'\r' + detail;
  return {kind, text, 0};
}

bool parseCellReference(const QString& reference, int* column, int* row) {
  // Up to three capital letters give a column counted from 1, e.g. "AB" is 1*26+2 = 28, stored as
  // 27. Lowercase letters, a fourth letter, a column past 16384, no digits, row 0 or any trailing
  // character all fail.
  int i = 0, col = 0, letters = 0;
  while (i < reference.size() && reference[i] >= u'A' && reference[i] <= u'Z') {
    col = col * 26 + (reference[i].unicode() - 'A' + 1);
    ++i;
    if (++letters > 3) return false;
  }
  if (letters == 0 || col > 16384) return false;
  qint64 r = 0;
  const int digitsFrom = i;
  while (i < reference.size() && reference[i].isDigit()) {
    r = r * 10 + reference[i].digitValue();
    ++i;
    // Checked after every digit, so a long digit string fails before r can grow past kMaxRows by
    // more than one step.
    if (r > kMaxRows) return false;
  }
  if (i != reference.size() || i == digitsFrom || r < 1) return false;
  *column = col - 1;
  *row = static_cast<int>(r);
  return true;
}

}  // namespace detail

ReadResult readWorkbook(const QString& path, int columns, const RowSink& sink) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return detail::failure(ReadFailure::CannotOpen, path, file.errorString());
  const QByteArray head = file.read(8);
  // Only the first eight bytes decide the reader; the file is closed before the chosen reader
  // opens it again.
  file.close();
  static const QByteArray zip("PK\x03\x04", 4);
  static const QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  if (head.startsWith(zip)) return detail::readXlsx(path, columns, sink);
  // The compound signature must fill all eight bytes read, so a file shorter than that never takes
  // this branch.
  if (head == compound) return detail::readXls(path, columns, sink);
  return detail::failure(ReadFailure::NotWorkbook, path);
}

}  // namespace sheet
