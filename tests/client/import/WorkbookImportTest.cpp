/*
 * Checks reading the consent workbook into an ImportGrid, checking it through ConsentPreview and
 * applying it to the TongRegister table. A workbook is written with the export's own titled layout
 * or a plain SheetWriter, then read back with readWorkbookGrid. A preview then cleans each row and
 * collects errors and account notes, and its canApply decides whether importPreview may append the
 * rows. Further cases cover a sheet without headings, a file that is no workbook, and workbooks
 * produced by LibreOffice from CSV.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "client/import/ConsentPreview.h"
#include "client/consent/ConsentRegister.h"
#include "client/import/ImportActions.h"
#include "client/import/WorkbookExport.h"
#include "client/import/WorkbookGrid.h"
#include "common/Cp949.h"
#include "platform/spreadsheet/SheetWriter.h"
#include "tests/client/import/ImportFixture.h"
#include "tests/support/DbRows.h"

namespace {

using imports::ImportGrid;

// Written as the heading row of the export and expected back as the grid's titles.
const QStringList kHeadings = imports::consentHeadings();

// Ten cells in heading order: name, institution code 000001, bank 11, account, payer number,
// resident number, application date, an empty cell, branch 001 and the check flag y.
QVariantList payer(const QString& name, const QString& account, const QString& payerNumber, const QString& date = "2024-03-01") {
  return {name, QStringLiteral("000001"), QStringLiteral("11"), account, payerNumber, QStringLiteral("7903121923456"), date,
          QString(), QString("001"), QStringLiteral("y")};
}

// The consent workbook as the export writes it, filled with `rows` the way a user fills it.
void writeFilledWorkbook(const QString& path, const QList<QVariantList>& rows, ScriptedMessages& messages) {
  // Uses the same titled layout as the real export, so the rows sit where a user of the exported
  // workbook would type them.
  sheet::SheetWriter writer(path, imports::kSheetName);
  ASSERT_TRUE(imports::writeTitledExport(writer, true, imports::consentInstructions(), kHeadings, imports::listFeed(rows), messages));
  ASSERT_TRUE(writer.save(true)) << writer.error().toStdString();
}

// Titles are preset to the consent column titles, because readWorkbookGrid replaces them only when
// it finds a heading row. EXPECT is used rather than ASSERT because the helper returns a value.
ImportGrid read(const QString& path, ScriptedMessages& messages) {
  ImportGrid grid;
  grid.titles = imports::consentColumnTitles();
  EXPECT_TRUE(imports::readWorkbookGrid(path, 10, messages, &grid)) << messages.log().join("\n").toStdString();
  return grid;
}

}  // namespace

TEST(WorkbookImport, ConsentWorkbookRoundTripsIntoTheRegister) {
  ImportFixture f;
  const QString path = f.home.path("filled.xlsx");
  writeFilledWorkbook(path,
                      {payer("홍길동", "123-456-789", "p1"), payer("김철수", "1002003004", "P2", ""),
                       QVariantList{"", "000001", "11", "999", "X"},  // no name: skipped without a gap
                       payer("이영희", "5556667778", "P3"), payer("박민수", "1112223334", "P4"), payer("최지우", "4445556667", "P5")},
                      f.messages);
  const ImportGrid grid = read(path, f.messages);
  EXPECT_EQ(grid.titles, kHeadings);
  ASSERT_EQ(grid.rows.size(), 5);
  // Sheet rows are 1-based and count the rows above the data, so the first payer is row 3 and the
  // nameless row 5 leaves a gap.
  EXPECT_EQ(grid.sheetRows, (QList<int>{3, 4, 6, 7, 8}));
  // The reader keeps values as typed; the hyphens and the lower-case flag are cleaned only by the
  // preview.
  EXPECT_EQ(grid.rows[0], (QStringList{"홍길동", "000001", "11", "123-456-789", "p1", "7903121923456", "2024-03-01", "", "001", "y"}));
  EXPECT_EQ(f.messages.waitText(), "자료 변환 중...현재 7건 처리");  // sheet rows before the last payer

  // The fixture clock's today is 2024-03-13, and an empty application date takes that value.
  const imports::ConsentPreview preview(grid, imports::consentFieldCheck(f.connection(), nullptr), f.clock.today());
  EXPECT_EQ(preview.errors(), QStringList{});
  EXPECT_EQ(preview.statusText(), " 전체=[5],오류=[0]");
  EXPECT_TRUE(preview.canApply());
  // Cleaned: the account without hyphens, an empty date as today, the flag upper-cased.
  EXPECT_EQ(preview.grid().rows[0], (QStringList{"홍길동", "000001", "11", "123456789", "p1", "7903121923456", "2024-03-01", "", "001", "Y"}));
  EXPECT_EQ(preview.grid().rows[1][6], "2024-03-13");

  // Into the register through its screen's import.
  consent::ConsentRegister screen(f.registerContext);
  ASSERT_TRUE(screen.open().ok);
  // Cleared after opening, so that last() sees only the import's messages.
  f.messages.clear();
  const consent::ImportOutcome outcome = imports::importPreview(screen, preview);
  EXPECT_EQ(outcome.appended, 5);
  // The register stores the payer number upper-cased ("p1" becomes "P1") and the cleaned account.
  // DisplayBankno is zero-padded to 14 digits ("123456789" gives "00000123456789"), the date gets
  // a midnight time, and the Y flag becomes CheckJumin 1.
  EXPECT_EQ(f.rows("SELECT NAME, Giganid, Bankcd, Bankno, DisplayBankno, NapbuNO, JuminNO, Status, RequestDate, CheckJumin "
                   "FROM TongRegister WHERE NAME IN ('홍길동', '김철수') ORDER BY NAME"),
            (QStringList{"김철수|000001|11|1002003004|00001002003004|P2|7903121923456|0|2024-03-13 00:00:00|1",
                         "홍길동|000001|11|123456789|00000123456789|P1|7903121923456|0|2024-03-01 00:00:00|1"}));
  EXPECT_EQ(f.messages.last(), "information: 5 건의 자료가 변환되었습니다.");
  EXPECT_EQ(f.logLines().last(), "출금동의 등록/해지 자료변환, Name 출금동의, Cnt 5, Error 0");

  // The same workbook again: every payer is already registered. The report names each row by
  // its workbook row, as the preview showed it (the row without a name leaves a gap).
  EXPECT_EQ(imports::importPreview(screen, preview).appended, 0);
  // Still five rows: the duplicates are reported, not appended.
  EXPECT_EQ(f.rows("SELECT COUNT(*) FROM TongRegister"), QStringList{"5"});
  // The duplicate lines read here come from the second import through the path the first import
  // returned, so both imports write the same report file.
  QFile report(outcome.reportFile);
  ASSERT_TRUE(report.open(QIODevice::ReadOnly));
  QStringList numbers;
  // The report is CP949 text with CRLF lines; each number is whatever follows the duplicate
  // marker.
  for (const QString& line : cp949::decode(report.readAll()).value_or(QString()).split("\r\n", Qt::SkipEmptyParts))
    numbers << line.section(QStringLiteral("-->[중복]행번호:"), 1);
  EXPECT_EQ(numbers, (QStringList{"[3]", "[4]", "[6]", "[7]", "[8]"}));
}

TEST(WorkbookImport, HeadingsInTheFirstRowReadTheSame) {
  ImportFixture f;
  const QString path = f.home.path("plain.xlsx");
  {
    sheet::SheetWriter writer(path, "Sheet1");
    // Headings go in writer row 0, which is sheet row 1.
    for (int c = 0; c < kHeadings.size(); ++c) writer.text(0, c, kHeadings[c]);
    writer.text(1, 0, " 홍길동 ");
    writer.number(1, 2, 11);           // typed as numbers, read as their digits
    writer.number(1, 3, 1002003004);
    // A 13-digit number also comes back as plain digits.
    writer.number(1, 5, 7903121923456);
    ASSERT_TRUE(writer.save(true));
  }
  const ImportGrid grid = read(path, f.messages);
  EXPECT_EQ(grid.titles, kHeadings);
  ASSERT_EQ(grid.rows.size(), 1);
  // The payer in writer row 1 is reported as sheet row 2.
  EXPECT_EQ(grid.sheetRows, QList<int>{2});
  // The reader keeps the blanks around the name, and unwritten cells read as empty strings.
  EXPECT_EQ(grid.rows[0].mid(0, 6), (QStringList{" 홍길동 ", "", "11", "1002003004", "", "7903121923456"}));

  // Without any heading every named row is a payer and the titles stay.
  const QString bare = f.home.path("bare.xlsx");
  {
    sheet::SheetWriter writer(bare, "Sheet1");
    // Rows 0 and 2 hold names with an empty row between them, so the payers are sheet rows 1 and
    // 3.
    writer.text(0, 0, "홍길동");
    writer.text(2, 0, "김철수");
    ASSERT_TRUE(writer.save(true));
  }
  const ImportGrid noHeading = read(bare, f.messages);
  EXPECT_EQ(noHeading.titles, imports::consentColumnTitles());
  EXPECT_EQ(noHeading.sheetRows, (QList<int>{1, 3}));
}

TEST(WorkbookImport, PreviewListsEveryBadCellAndHoldsBackOnlyRealErrors) {
  ImportFixture f;
  ImportGrid grid;
  grid.rows = {
      QStringList{"홍길동", "000001", "13", "1234567890", "P1", "790312-1923456", "2008-11-21", "15", "", "n"},  // fine; bank 13 -> 12
      QStringList{"김철수", "000001", "11", "9999", "P2", "7903121923456", "", "", "", ""},                       // account to re-check
      QStringList{"이영희", "NOSUCH", "11", "1234567890", "P3", "7903121923456", "", "", "", ""},                 // unknown institution
      QStringList{"박민수", "000001", "11", "1234567890", "P4", "79031219234567", "2008/11/21", "40", "", ""},    // resident, date, day
      QStringList{"최😀", "000001", "11", "1234567890", "P5", "7903121923456", "", "", "", ""},                   // not in CP949
      QStringList{"정수", "", "99", "12-34", "가나", "", "bad", "", "", ""},  // no institution: four columns checked
  };
  // Sheet row 7 is left out of the list, so messages name rows by these numbers, not by position:
  // the sixth row is 9행.
  grid.sheetRows = {3, 4, 5, 6, 8, 9};
  // Institution 000001 and banks 11 to 13 are known; the account check rejects only 9999.
  ConsentFieldCheck check(QStringList{"000001"}, QStringList{"11", "12", "13"},
                          [](const QString&, const QString& account) { return account != "9999"; });
  const imports::ConsentPreview preview(grid, check, f.clock.today());
  // Cleaning removes the resident number's hyphen, turns bank 13 into 12 and upper-cases the flag;
  // the date and the day 15 are kept.
  EXPECT_EQ(preview.grid().rows[0], (QStringList{"홍길동", "000001", "12", "1234567890", "P1", "7903121923456", "2008-11-21", "15", "", "N"}));
  // An account that fails the check becomes a note with the sheet row, the name and the 1-based
  // column, not an error.
  EXPECT_EQ(preview.accountNotes(), QStringList{"[4행[김철수]: 4열]=9999"});
  // The place and the failing columns, padded to 30 characters, then the cleaned values.
  auto line = [](const QString& where, const QString& values) { return where.leftJustified(30) + "= " + values; };
  // Error lines list 1-based failing columns and the cleaned values. An empty date becomes
  // 2024-03-13 and 12-34 loses its hyphen, while 2008/11/21 and bad stay as written; the 김철수 row
  // is absent because its account alone is only a note.
  EXPECT_EQ(preview.errors(),
            (QStringList{line("[5행[이영희]: 2열]", "이영희,NOSUCH,11,1234567890,P3,7903121923456,2024-03-13,,,"),
                         line("[6행[박민수]: 6,7,8열]", "박민수,000001,11,1234567890,P4,79031219234567,2008/11/21,40,,"),
                         line("[8행[최😀]: 1열]", "최😀,000001,11,1234567890,P5,7903121923456,2024-03-13,,,"),
                         line("[9행[정수]: 2,3,5열]", "정수,,99,1234,가나,,bad,,,")}));
  // leftJustified(30) pads each place to 30 characters, so "= " starts at index 30 for places
  // shorter than that.
  EXPECT_EQ(preview.errors()[0].indexOf("= "), 30);
  EXPECT_EQ(preview.statusText(), " 전체=[6],오류=[4]");
  // Any error disables applying.
  EXPECT_FALSE(preview.canApply());

  // An account to re-check alone does not hold the rows back.
  ImportGrid accountOnly;
  accountOnly.rows = {grid.rows[1]};
  accountOnly.sheetRows = {4};
  // A row whose only problem is the account check can still be applied.
  EXPECT_TRUE(imports::ConsentPreview(accountOnly, check, f.clock.today()).canApply());
}

TEST(WorkbookImport, AFileThatIsNoWorkbookLeavesTheGridAsItWas) {
  ImportFixture f;
  // Comma-separated text under an .xls name, which the reader has to refuse.
  f.home.write("list.xls", "이름,은행코드\r\n홍길동,11\r\n");
  ImportGrid grid;
  grid.titles = {"before"};
  grid.rows = {QStringList{"kept"}};
  EXPECT_FALSE(imports::readWorkbookGrid(f.home.path("list.xls"), 10, f.messages, &grid));
  EXPECT_EQ(f.messages.log().last(),
            "error: 파일 \"" + f.home.path("list.xls") + "\"은 엑셀 파일(*.xls, *.xlsx)이 아닙니다.");
  // On failure the grid keeps its earlier rows.
  EXPECT_EQ(grid.rows, QList<QStringList>{QStringList{"kept"}});
  EXPECT_FALSE(f.messages.waitVisible());
  f.messages.clear();
  // A blank path fails without any message.
  EXPECT_FALSE(imports::readWorkbookGrid("  ", 10, f.messages, &grid));  // no file: nothing at all
  EXPECT_EQ(f.messages.log(), QStringList{});
}

// A workbook made by another program: LibreOffice converts a CSV file into .xls and .xlsx.
TEST(WorkbookImport, ReadsWorkbooksMadeByLibreOffice) {
  const QString soffice = QStandardPaths::findExecutable("soffice");
  // Skipped where soffice is not found on the search path.
  if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
  ImportFixture f;
  // A separate user profile folder, so the headless conversion runs with its own settings.
  QTemporaryDir profile;
  // A heading row, then two payers with an empty row between them.
  f.home.write("list.csv", "이름,기관업체코드,은행코드,계좌번호,납부자번호,주민_사업번호,고객신청일자\n"
                           "홍길동,ORG1,11,1234567890,P1,7903121923456,2008-11-21\n"
                           ",,,,,,\n"
                           "김철수,ORG1,4,1002003004,P2,7903121923457,2024-03-01\n");
  for (const QString format : {"xls", "xlsx"}) {
    QProcess convert;
    convert.start(soffice, {"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(), "--headless",
                            "--infilter=CSV:44,34,76,1", "--convert-to", format, "--outdir", f.home.program(),
                            f.home.path("list.csv")});
    ASSERT_TRUE(convert.waitForFinished(180000)) << format.toStdString();
    // If the converted file is missing, soffice's error output is shown.
    ASSERT_TRUE(QFile::exists(f.home.path("list." + format))) << convert.readAllStandardError().toStdString();
    const ImportGrid grid = read(f.home.path("list." + format), f.messages);
    ASSERT_EQ(grid.rows.size(), 2) << format.toStdString();
    EXPECT_EQ(grid.rows[0].mid(0, 7), (QStringList{"홍길동", "ORG1", "11", "1234567890", "P1", "7903121923456", "2008-11-21"}))
        << format.toStdString();
    // The empty CSV row is sheet row 3 and is skipped, so the payers are rows 2 and 4.
    EXPECT_EQ(grid.sheetRows, (QList<int>{2, 4})) << format.toStdString();
    // The bank code is read as typed, without padding to two digits.
    EXPECT_EQ(grid.rows[1][2], "4") << format.toStdString();
  }
}
