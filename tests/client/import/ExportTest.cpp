/*
 * Checks each workbook export: the blank consent form with instructions, headings and a sample
 * built from bank 11's row, the consent register as its screen lists it, a detail screen's sheet,
 * and the list of withdrawals that lack consent. Each one is written as a timestamped .xlsx in the
 * Temp folder and handed to the shell to open. The checks read the file back with readWorkbook and
 * look into the raw sheet XML and cell styles through the testxlsx helpers. The last test covers a
 * missing spreadsheet program and an unwritable Temp folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "client/batches/BatchHooks.h"
#include "client/consent/ConsentRegister.h"
#include "client/consent/RegisterPreview.h"
#include "client/consent/RegisterRows.h"
#include "client/import/Exports.h"
#include "client/import/WorkbookExport.h"
#include "platform/spreadsheet/WorkbookReader.h"
#include "tests/client/import/ImportFixture.h"
#include "tests/support/XlsxParts.h"

namespace {

// Every row of the first sheet as its texts, keyed by row number.
QMap<int, QStringList> sheetRows(const QString& path, int columns = 11) {
  QMap<int, QStringList> out;
  // Each row reported by the reader is stored under its row number, which starts at 1 as the later
  // checks use it.
  const sheet::ReadResult r = sheet::readWorkbook(path, columns, [&](int row, const QStringList& cells) {
    out.insert(row, cells);
    return true;
  });
  // A failed read fails the test with the reader's message and returns whatever rows were
  // gathered.
  EXPECT_TRUE(r) << r.message.toStdString();
  return out;
}

// The only workbook of the Temp folder.
QString onlyWorkbook(const ImportFixture& f) {
  // More or fewer than one file fails the check, and the path then points at the first file or at
  // the folder itself.
  const QStringList files = f.tempFiles();
  EXPECT_EQ(files.size(), 1) << files.join(", ").toStdString();
  return QDir(f.folders.temp).filePath(files.value(0));
}

void addRegisterRow(ImportFixture& f, const QString& name, const QString& bank, const QString& account, const QString& payer,
                    int status, const QVariant& result = {}) {
  // Institution, resident number and send date are fixed. A default `result` writes ResultCD as
  // NULL.
  f.exec("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, Status, NAME, JuminNO, Senddate, ResultCD, DisplayBankno) "
         "VALUES ('000001', :bank, :account, :payer, :status, :name, '7903121923456', '2024-03-12 09:00:00', :result, '')",
         {{":bank", bank}, {":account", account}, {":payer", payer}, {":status", status}, {":name", name}, {":result", result}});
}

}  // namespace

TEST(ConsentWorkbook, HoldsTheInstructionsHeadingsAndSampleAsDescribed) {
  ImportFixture f;
  // The name carries the fixture's fixed time, 20240313_100000.
  ASSERT_TRUE(imports::exportConsentWorkbook(f.context, f.connection()));
  const QString path = onlyWorkbook(f);
  EXPECT_TRUE(path.endsWith("/Temp/출금동의신청_20240313_100000.xlsx")) << path.toStdString();
  EXPECT_EQ(f.shell.opened, QStringList{path});  // handed to the spreadsheet program
  // Only information and error messages count here, so wait messages during the export are
  // allowed.
  EXPECT_EQ(f.messages.log().filter(QRegularExpression("^(information|error)")), QStringList{});

  EXPECT_TRUE(testxlsx::part(path, "xl/workbook.xml").contains("<sheet name=\"ORINTAVIR\""));
  const QString sheet = testxlsx::part(path, "xl/worksheets/sheet1.xml");
  // The title spans A1 to J1 in a row with a custom height of 300.
  EXPECT_TRUE(sheet.contains("<mergeCell ref=\"A1:J1\"/>"));
  EXPECT_TRUE(sheet.contains(QRegularExpression("<row r=\"1\"[^>]* ht=\"300\" customHeight=\"1\"")));
  // A1: bold 8 points on colour 36; characters 1-8 and 82-91 in colour 5, 92-103 in colour 3.
  EXPECT_EQ(testxlsx::describeCell(path, "A1"), "type=inlineStr bold size=8 fill=FFFFFF99 wrap top");
  // Rich-text runs are matched with their font, family and scheme tags removed, so only bold, size
  // and colour are compared.
  const QRegularExpression run("<r><rPr>(.*?)</rPr><t[^>]*>(.*?)</t></r>", QRegularExpression::DotMatchesEverythingOption);
  QStringList runs;
  for (auto it = run.globalMatch(sheet); it.hasNext();) {
    const auto m = it.next();
    runs << m.captured(1).replace(QRegularExpression("<rFont[^>]*/>|<family[^>]*/>|<scheme[^>]*/>"), "") + "|" +
                m.captured(2);
  }
  ASSERT_EQ(runs.size(), 5) << runs.join("\n").toStdString();
  EXPECT_EQ(runs[0], "<b/><sz val=\"8\"/><color rgb=\"FF0000FF\"/>|&lt;주의 사항&gt;\n");
  EXPECT_TRUE(runs[1].startsWith("<b/><sz val=\"8\"/><color theme=\"1\"/>|     이 엑셀파일")) << runs[1].toStdString();
  EXPECT_EQ(runs[2], "<b/><sz val=\"8\"/><color rgb=\"FF0000FF\"/>|&lt;자료 작성 방법&gt;");
  EXPECT_EQ(runs[3], "<b/><sz val=\"8\"/><color rgb=\"FFFF0000\"/>|\n  ※ 필수입력란 :");
  EXPECT_TRUE(runs[4].startsWith("<b/><sz val=\"8\"/><color theme=\"1\"/>| 1.이름")) << runs[4].toStdString();
  // Row 2 on grey from A to J, E and G also in the number format; row 3 texts as texts.
  EXPECT_EQ(testxlsx::describeCell(path, "A2"), "type=inlineStr fill=FFC0C0C0");
  EXPECT_EQ(testxlsx::describeCell(path, "E2"), "type=inlineStr fill=FFC0C0C0 format=0_ ");
  EXPECT_EQ(testxlsx::describeCell(path, "J2"), "type=inlineStr fill=FFC0C0C0");
  EXPECT_EQ(testxlsx::describeCell(path, "B3"), "type=inlineStr");
  EXPECT_EQ(testxlsx::describeCell(path, "E3"), "type=inlineStr format=0_ ");
  EXPECT_DOUBLE_EQ(testxlsx::columnWidth(path, "A"), 10.43);
  EXPECT_GT(testxlsx::columnWidth(path, "D"), 8.43);

  // Ten columns are read, and the form has exactly three rows: instructions, headings and sample.
  const auto rows = sheetRows(path, 10);
  ASSERT_EQ(rows.keys(), (QList<int>{1, 2, 3}));
  const QStringList lines = rows[1][0].split('\n');
  // The instruction cell holds 28 lines.
  ASSERT_EQ(lines.size(), 28);
  EXPECT_EQ(lines[0], "<주의 사항>");
  EXPECT_EQ(lines[27], "       ▶ 나머지 입력란은 비워두어도 무방함");
  EXPECT_EQ(rows[2], imports::consentHeadings());
  EXPECT_EQ(rows[3], (QStringList{"홍길동", "000001", "11", "1234567890", "790312", "7903121923XXX", "2008-11-21", "", "", "Y"}));

  // Without the bank's row "11" the workbook has no sample row; a second workbook in the same
  // second takes a name of its own.
  f.exec("DELETE FROM BankCode WHERE Id = '11'");
  ASSERT_TRUE(imports::exportConsentWorkbook(f.context, f.connection()));
  EXPECT_EQ(f.tempFiles(), (QStringList{"출금동의신청_20240313_100000.xlsx", "출금동의신청_20240313_100000_2.xlsx"}));
  EXPECT_EQ(sheetRows(QDir(f.folders.temp).filePath(f.tempFiles()[1]), 10).keys(), (QList<int>{1, 2}));
}

TEST(RegisterExport, WritesTheRegisterAsTheScreenShowsIt) {
  ImportFixture f;
  // The three rows have statuses 2, 5 and 0, and results 0, 2005 and NULL.
  addRegisterRow(f, "홍길동", "11", "0123456789", "P1", 2, 0);
  addRegisterRow(f, "김철수", "04", "1002003004", "P2", 5, 2005);
  addRegisterRow(f, "이영희", "20", "5556667778", "P3", 0);
  consent::ConsentRegister screen(f.registerContext);
  ASSERT_TRUE(screen.open().ok);
  ASSERT_TRUE(imports::exportConsentRegister(f.context, screen));
  const QString path = onlyWorkbook(f);
  EXPECT_TRUE(QFileInfo(path).fileName().startsWith("출금동의등록_20240313_100000"));
  const auto rows = sheetRows(path, 10);
  // The sheet holds the heading row plus the three register rows.
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[1], consent::exportHeadings());
  // The register screen's rows and display values, in its order.
  QStringList shown;
  // The screen's own export rows are the reference, so the workbook must match its order and
  // display texts cell for cell.
  screen.forEachExportRow([&](const QStringList& cells) {
    shown << cells.join('|');
    return true;
  });
  ASSERT_EQ(shown.size(), 3);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(rows[r + 2].join('|'), shown[r]);
  // Result 2005 is written with its bracketed code and its text.
  EXPECT_TRUE(shown.join('\n').contains("[2005]이중신청(동일 납부자번호&동일계좌)"));
  EXPECT_EQ(testxlsx::describeCell(path, "E3"), "type=inlineStr format=0_ ");
  EXPECT_EQ(testxlsx::describeCell(path, "G2"), "type=inlineStr format=0_ ");
  EXPECT_EQ(testxlsx::describeCell(path, "F2"), "type=inlineStr");
  EXPECT_DOUBLE_EQ(testxlsx::columnWidth(path, "A"), 10.43);
  // Unlike the fixed width of A, column J is sized to its longest text.
  EXPECT_DOUBLE_EQ(testxlsx::columnWidth(path, "J"), 41);  // fitted to the longest result text
  EXPECT_FALSE(testxlsx::part(path, "xl/worksheets/sheet1.xml").contains("mergeCell"));
  // The wait text counted the rows.
  EXPECT_EQ(f.messages.log().filter("wait:").last(), "wait: 자료 변환 중...현재 2건 처리");

  // One status only, as the screen's filter shows it.
  QTemporaryDir dir;
  // Filtering on status 0 leaves only 이영희 under the headings, and this writer uses the given path
  // instead of a name in Temp.
  screen.setStatusFilter(0);
  ASSERT_TRUE(imports::writeConsentRegisterFile(dir.filePath("r.xlsx"), screen, f.messages));
  const auto filtered = sheetRows(dir.filePath("r.xlsx"), 10);
  ASSERT_EQ(filtered.size(), 2);
  EXPECT_TRUE(filtered.last().contains("이영희"));
}

TEST(DetailExport, WritesTheSheetADetailScreenDescribes) {
  ImportFixture f;
  // The sheet is described only by headings, number columns, a row count and a row callback.
  // Column index 2 is the third column, C.
  batches::SheetExport sheet;
  sheet.headings = {"출금동의", "성명", "계좌번호", "이체금액"};
  sheet.numberColumns = {2};
  sheet.rowCount = 2;
  sheet.row = [](int row) {
    return row == 0 ? QStringList{"등록완료", "홍길동", "0123456789", "150000"} : QStringList{"미등록", "김철수", "", "2000000000"};
  };
  ASSERT_TRUE(imports::exportBatchDetails(f.context, sheet, "대량출금"));
  const QString path = onlyWorkbook(f);
  EXPECT_TRUE(QFileInfo(path).fileName().startsWith("대량출금_20240313_100000"));
  const auto rows = sheetRows(path, 4);
  EXPECT_EQ(rows.values(), (QList<QStringList>{sheet.headings, sheet.row(0), sheet.row(1)}));
  // C2 gets the "0_ " format while staying a text cell, so the leading zero is kept. D2 is left
  // unformatted because its column is not listed.
  EXPECT_EQ(testxlsx::describeCell(path, "C2"), "type=inlineStr format=0_ ");  // "0123..." stays text
  EXPECT_EQ(testxlsx::describeCell(path, "D2"), "type=inlineStr");
  // Column A keeps the default 8.43, while column C is widened to 11.
  EXPECT_DOUBLE_EQ(testxlsx::columnWidth(path, "A"), 8.43);
  EXPECT_DOUBLE_EQ(testxlsx::columnWidth(path, "C"), 11);
}

TEST(WithoutConsentExport, TitledListWithoutTheForm) {
  ImportFixture f;
  // A waiting withdrawal batch has one detail and no TongRegister row, so the preview lists that
  // detail as lacking consent.
  f.exec("INSERT INTO Tong21 (TongID, GiganID10, State) VALUES (7, '000001', 1)");
  f.exec("INSERT INTO Tong22 (TongID, BankCode, BankNo, NapbuNo, State) VALUES (7, '11', '0123456789', 'P1', 1)");
  const consent::RegisterPreview preview = consent::RegisterPreview::load(f.connection());
  ASSERT_TRUE(imports::exportWithoutConsent(f.context, preview));
  const QString path = onlyWorkbook(f);
  const auto rows = sheetRows(path, 4);
  // The title sits in A1 with three empty cells beside it, without the form's merge, fill or
  // widths.
  EXPECT_EQ(rows[1], (QStringList{"<출금동의등록이 안된 목록>", "", "", ""}));
  EXPECT_EQ(rows[2], (QStringList{"업체기관코드", "은행코드", "계좌번호", "납부자번호"}));
  EXPECT_EQ(rows[3], (QStringList{"000001", "11", "0123456789", "P1"}));
  EXPECT_EQ(testxlsx::describeCell(path, "A1"), "type=inlineStr");
  EXPECT_FALSE(testxlsx::part(path, "xl/worksheets/sheet1.xml").contains("mergeCell"));
  EXPECT_DOUBLE_EQ(testxlsx::columnWidth(path, "A"), 8.43);
}

TEST(Exports, SayWhereTheWorkbookIsWhenNoProgramOpensIt) {
  ImportFixture f;
  QTemporaryDir empty;
  // PATH is pointed at an empty folder so that no spreadsheet program can be found. It is restored
  // before any assertion, so a failed assertion cannot leave it changed.
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(empty.path()));
  const bool written = imports::exportConsentWorkbook(f.context, f.connection());
  qputenv("PATH", path);
  ASSERT_TRUE(written);
  EXPECT_EQ(f.shell.opened, QStringList{});
  // The information message gives the full path of the saved workbook.
  EXPECT_EQ(f.messages.last(), "information: 엑셀 파일을 열 수 있는 스프레드시트 프로그램이 없습니다.\r"
                               "파일은 \"" + onlyWorkbook(f) + "\"에 저장되어 있습니다.");

  // A Temp folder that cannot be written: the error, and nothing half-made left anywhere.
  ImportFixture g;
  // A plain file named Temp keeps the folder from being created, so the export fails with an error
  // and opens nothing.
  g.home.write("Temp", "a file where the folder should be");
  EXPECT_FALSE(imports::exportConsentWorkbook(g.context, g.connection()));
  EXPECT_TRUE(g.messages.last().startsWith("error: 파일 \"")) << g.messages.last().toStdString();
  EXPECT_EQ(g.shell.opened, QStringList{});
}
