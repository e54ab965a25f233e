/*
 * Writes rows into a sheet through SheetWriter: the heading rows first, then the data rows, then
 * the column widths and the selection. Rows are pulled from a RowFeed that hands each one to a
 * sink. The sink answers false once the writer reports an error, which stops the feed.
 * ColumnWidths collects the widest text of each column as the cells are written, and the widths
 * are applied only after all rows. ConvertingText shows the wait text while writing, and each
 * writer closes it afterwards.
 */
#include "client/import/WorkbookExport.h"

#include <map>

#include "common/Messages.h"
#include "platform/spreadsheet/CellText.h"
#include "platform/spreadsheet/SheetWriter.h"

namespace imports {
namespace {

// The width a new sheet gives every column, in column units.
constexpr double kStandardWidth = 8.43;

// Widths of the auto-fitted columns: the widest text of each column so far.
class ColumnWidths {
 public:
  // operator[] creates an entry of 0 for a new column, so the first text of a column sets its
  // width.
  void see(int column, const QString& text) {
    const double w = sheet::displayWidth(text);
    double& widest = widest_[column];
    widest = std::max(widest, w);
  }
  // The fitted width; an empty column keeps the standard width.
  double fitted(int column) const {
    const auto it = widest_.find(column);
    // A column seen only with empty text also keeps the standard width.
    return it == widest_.end() || it->second == 0 ? kStandardWidth : sheet::fittedWidth(it->second);
  }

 private:
  std::map<int, double> widest_;
};

// Integers are turned into their decimal text through toLongLong. Every other type uses toString.
QString valueText(const QVariant& v) {
  if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) return QString::number(v.toLongLong());
  return v.toString();
}

// Writes one row of values from `column` 0; numbers as numbers, everything else as text.
void writeRow(sheet::SheetWriter& writer, int row, const QVariantList& values, const QList<int>& numberColumns,
              int numberStyle, ColumnWidths& widths) {
  for (int c = 0; c < values.size(); ++c) {
    const QVariant& v = values[c];
    // -1 means no style for a cell outside the number columns.
    const int style = numberColumns.contains(c) ? numberStyle : -1;
    const bool isNumber = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
    const QString text = valueText(v);
    // An empty non-number leaves no cell at all, while a number such as 0 is always written.
    if (text.isEmpty() && !isNumber) continue;
    if (isNumber) writer.number(row, c, static_cast<double>(v.toLongLong()), style);
    else writer.text(row, c, text, style);
    widths.see(c, text);
  }
}

// Writes the rows from `firstRow` with the wait text after each; the number of rows written.
int writeRows(sheet::SheetWriter& writer, int firstRow, const RowFeed& rows, const QList<int>& numberColumns, int numberStyle,
              ColumnWidths& widths, Messages& messages) {
  ConvertingText progress(messages);
  int written = 0;
  // The sink returns false as soon as the writer has an error, which tells the feed to stop. The
  // count then includes the row that failed.
  rows([&](const QVariantList& values) {
    writeRow(writer, firstRow + written, values, numberColumns, numberStyle, widths);
    progress.show(written);  // the rows written before this one
    ++written;
    return writer.error().isEmpty();
  });
  return written;
}

sheet::CellStyle numberStyle() {
  sheet::CellStyle s;
  s.numberFormat = kNumberFormat;
  return s;
}

}  // namespace

// For example, counts 0 to 99 each update the text, then only 100, 200, and so on.
void ConvertingText::show(int count) {
  if (count < 100 || count % 100 == 0) messages_.showWait(QStringLiteral("자료 변환 중...현재 %1건 처리").arg(count));
}

// The rows are moved into the returned function, which stops as soon as the sink answers false.
RowFeed listFeed(QList<QVariantList> rows) {
  return [rows = std::move(rows)](const RowSink& take) {
    for (const QVariantList& row : rows)
      if (!take(row)) return;
  };
}

bool writeListExport(sheet::SheetWriter& writer, const ListLayout& kind, const RowFeed& rows, Messages& messages) {
  // The number style is registered once, and its index is reused for headings, rows and columns.
  const int digits = writer.style(numberStyle());
  ColumnWidths widths;
  for (int c = 0; c < kind.headings.size(); ++c) {
    writer.text(0, c, kind.headings[c], kind.numberColumns.contains(c) ? digits : -1);
    widths.see(c, kind.headings[c]);
  }
  // The data rows start below the heading row. Its count is not used, and any failure shows up in
  // writer.error() at the end.
  writeRows(writer, 1, rows, kind.numberColumns, digits, widths, messages);
  messages.closeWait();
  // Column A keeps the standard width (the register's two characters wider); B onward are
  // fitted to what they hold.
  writer.columns(0, 0, kStandardWidth + (kind.widenFirstColumn ? 2 : 0), kind.numberColumns.contains(0) ? digits : -1);
  // Only the columns that have a heading are sized, so values beyond the headings keep the sheet's
  // default width.
  for (int c = 1; c < kind.headings.size(); ++c) writer.columns(c, c, widths.fitted(c), kind.numberColumns.contains(c) ? digits : -1);
  writer.select(0, 0);
  return writer.error().isEmpty();
}

bool writeTitledExport(sheet::SheetWriter& writer, bool form, const QString& title, const QStringList& headings,
                       const RowFeed& rows, Messages& messages) {
  const QList<int> numberColumns{4, 6};  // E and G
  const int digits = writer.style(numberStyle());
  // Without the form, row 2 is always the four-column list and `headings` only sets lastColumn.
  const QStringList& row2 = form ? headings : withoutConsentHeadings();
  // For example, ten headings give lastColumn 9, and no headings give 0.
  const int lastColumn = std::max<int>(0, static_cast<int>(headings.size()) - 1);
  ColumnWidths widths;
  if (form) {
    sheet::CellStyle titleStyle;
    titleStyle.bold = true;
    titleStyle.fontSize = 8;
    titleStyle.interiorColour = 36;
    titleStyle.wrap = true;
    titleStyle.top = true;
    writer.rowHeight(0, 300);
    // The title cell spans row 0 from A to the last heading column.
    writer.merge(0, 0, lastColumn, writer.style(titleStyle));
    // "<주의 사항>" and "<자료 작성 방법>" in blue, "  ※ 필수입력란 :" with the line break
    // before it in red.
    writer.richText(0, 0, title, {{1, 8, 5}, {82, 91, 5}, {92, 103, 3}}, titleStyle);
    sheet::CellStyle grey;
    grey.interiorColour = 15;
    const int greyStyle = writer.style(grey);
    sheet::CellStyle greyDigits = grey;
    greyDigits.numberFormat = kNumberFormat;
    const int greyDigitStyle = writer.style(greyDigits);
    // The form always writes ten grey cells. Past the end of row2, value() gives an empty heading,
    // so the cell still gets its grey style.
    for (int c = 0; c < 10; ++c) {
      const QString heading = row2.value(c);
      const int style = numberColumns.contains(c) ? greyDigitStyle : greyStyle;
      if (heading.isEmpty()) writer.text(1, c, QString(), style);
      else writer.text(1, c, heading, style);
      widths.see(c, heading);
    }
  } else {
    writer.text(0, 0, title);
    for (int c = 0; c < row2.size(); ++c) {
      writer.text(1, c, row2[c], numberColumns.contains(c) ? digits : -1);
      widths.see(c, row2[c]);
    }
  }
  writeRows(writer, 2, rows, numberColumns, digits, widths, messages);
  messages.closeWait();
  // A keeps the standard width (with the form two characters wider); B to the last column are
  // fitted; E and G are fitted and carry the number format whether or not the query reaches them.
  const int fittedTo = std::max(lastColumn, 6);
  writer.columns(0, 0, kStandardWidth + (form ? 2 : 0));
  for (int c = 1; c <= fittedTo; ++c)
    if (c <= lastColumn || numberColumns.contains(c)) writer.columns(c, c, widths.fitted(c), numberColumns.contains(c) ? digits : -1);
  writer.select(0, 0);
  return writer.error().isEmpty();
}

// The instruction lines joined with line feeds into one text.
QString consentInstructions() {
  static const QStringList lines{
      QStringLiteral("<주의 사항>"),
      QStringLiteral("     이 엑셀파일 1행과 2행의 항목을 변경/삭제하지 마십시오. (3행은 예시이므로 삭제후, 실제 자료를 입력하여 주십시오.)"),
      QStringLiteral("<자료 작성 방법>"),
      QStringLiteral("  ※ 필수입력란 : 1.이름, 2.기관코드(고객코드), 3.은행코드, 4.계좌번호, 5.납부자번호, 6.주민등록번호, 7.고객신청일자(공란시 현재일자로 인식)"),
      QStringLiteral("      (입력하지 않거나, 잘못 입력시, 출금 신청 오류 발생)"),
      QStringLiteral("      ☞ 중복오류 예시: 기관코드(고객코드),은행코드,계좌번호,납부자번호 이상 4가지가 동일한 자료를 신청할 경우,"),
      QStringLiteral("                              중복오류가 발생합니다. (단, 4가지 중 하나라도 다르면 중복오류가 발생하지 않습니다.)"),
      QStringLiteral("   1. 이름:"),
      QStringLiteral("       ▶ 출금 대상자(예금주)의 이름을 한글로 작성한다."),
      QStringLiteral("   2. 기관코드(고객코드):"),
      QStringLiteral("       ▶ 은행에서 부여한 코드입니다."),
      QStringLiteral("   3. 은행코드:"),
      QStringLiteral("       ▶ 은행별 식별 번호임, 아래 은행별 코드표를 참고하여 거래은행의 코드를 입력한다."),
      QStringLiteral("           [은행별 코드표]"),
      QStringLiteral("            기업(03),국민(04),외환(05),수협(07),가온중앙회(11),단위가온(12),우리(20),조흥(21),"),
      QStringLiteral("            제일(23),신한(26),씨티(27),대구(31),부산(32),제주(35),전북(37),경남(39),신협(48),우체국(71), 하나(81)"),
      QStringLiteral("   4. 계좌번호:"),
      QStringLiteral("       ▶ 출금 대상자(예금주)의 계좌번호를 입력한다.('-'생략)"),
      QStringLiteral("   5. 납부자번호:"),
      QStringLiteral("       ▶ 고객이 직접 임의로 출금대상자(예금주)에게 부여하는 식별 번호이다.(숫자,영문자만 입력)(은행별 최대 길이 제한)"),
      QStringLiteral("         (입력 예) 가온 대량출금:최대13자리, 가온 아파트(동+호수):최대8자리"),
      QStringLiteral("   6. 주민_사업번호(주민등록번호,사업자등록번호):"),
      QStringLiteral("       ▶ 출금대상자(예금주)의 주민등록번호(사업자등록번호)를 입력한다. ('-'생략)"),
      QStringLiteral("   7. 고객신청일자:"),
      QStringLiteral("       ▶ 출금동의/해지 신청 일자 입력"),
      QStringLiteral("         (입력 예) 2008-11-21 (다른형식으로 입력 불가 - 071121(X), 20071121(X) )"),
      QStringLiteral("   그 이외:"),
      QStringLiteral("       ▶ 나머지 입력란은 비워두어도 무방함"),
  };
  return lines.join(u'\n');
}

// The ten consent headings. The first nine are in the cell order importConsentRows reads, from
// name to branch.
const QStringList& consentHeadings() {
  static const QStringList h{"이름",       "기관업체코드", "은행코드",     "계좌번호", "납부자번호",
                             "주민_사업번호", "고객신청일자", "자동납부일자", "지점코드", "주민번호검사"};
  return h;
}

// The four-heading row written in row 2 of the titled export when it is not the form.
const QStringList& withoutConsentHeadings() {
  static const QStringList h{"업체기관코드", "은행코드", "계좌번호", "납부자번호"};
  return h;
}

}  // namespace imports
