#include "client/batches/TextExport.h"

#include "common/Cp949.h"
#include "common/FixedField.h"

namespace batches {

const QList<ExportColumn>& depositExportColumns() {
  static const QList<ExportColumn> columns{
      {QStringLiteral("은행코드"), 8, false, QStringLiteral("BankCode")},
      {QStringLiteral("은행명"), 20, false, QStringLiteral("BankName")},
      {QStringLiteral("계좌번호"), 18, false, QStringLiteral("MBankNo")},
      {QStringLiteral("이체일자"), 10, false, QStringLiteral("IcheDate")},
      {QStringLiteral("이체금액"), 10, true, QStringLiteral("IcheMoney")},
      {QStringLiteral("성명"), 20, false, QStringLiteral("Bigo")},
      {QStringLiteral("자금구분"), 8, false, QStringLiteral("Gubun")},
      {QStringLiteral("자금구분"), 20, false, QStringLiteral("GubunName")},
      {QStringLiteral("이체여부"), 8, false, QStringLiteral("IcheYebu")},
      {QStringLiteral("이체여부"), 20, false, QStringLiteral("YebuName")},
      {QStringLiteral("ResultID4"), 4, false, QStringLiteral("ResultID4")},
      {QStringLiteral("처리결과"), 40, false, QStringLiteral("ResultName")},
      {QStringLiteral("납부자번호"), 24, false, QStringLiteral("NapbuNo")},
      {QStringLiteral("수신일자"), 10, false, QStringLiteral("Rdate")},
      {QStringLiteral("송신일자"), 10, false, QStringLiteral("Sdate")},
      {QStringLiteral("송신시각"), 10, false, QStringLiteral("Stime")},
      {QStringLiteral("비고"), 20, false, QStringLiteral("Kita")},
      {QStringLiteral("상태"), 20, false, QStringLiteral("Stat")},
  };
  return columns;
}

QByteArray exportLine(const QList<ExportColumn>& columns, const QStringList& values) {
  QByteArray line;
  for (int i = 0; i < columns.size(); ++i) {
    if (i > 0) line += ';';
    const ExportColumn& c = columns[i];
    const QString value = i < values.size() ? values[i] : QString();
    if (c.rightAligned && cp949::byteLength(value) > c.width)
      line += cp949::encode(value).value_or(QByteArray());
    else
      line += c.rightAligned ? fixed::right(value, c.width) : fixed::left(value, c.width);
  }
  return line;
}

QByteArray exportTitleLine(const QList<ExportColumn>& columns) {
  QStringList titles;
  for (const ExportColumn& c : columns) titles << c.title;
  QList<ExportColumn> left = columns;
  for (ExportColumn& c : left) c.rightAligned = false;  // titles are padded on the right
  return exportLine(left, titles);
}

}  // namespace batches
