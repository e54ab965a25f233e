/*
 * Checks the spreadsheet layer end to end: how cell values turn into text, how `SheetWriter` lays
 * out and saves a workbook, how `readWorkbook` reads `.xlsx` and `.xls` files or classifies why it
 * cannot, and how `SpreadsheetProgram` picks a way to open a file. Workbooks for reading come from
 * two sources: ones built part by part with `package` and zipped by `testxlsx::writeZip`, and ones
 * written by `SheetWriter` and read back to test the round trip. Rows reach the test through a
 * callback whose boolean return says whether reading goes on. `RecordingShell` stands in for the
 * desktop so that program choice is seen as recorded calls rather than launches.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/support/TempHome.h"
#include "tests/support/XlsxParts.h"
#include "platform/shell/Shell.h"
#include "platform/spreadsheet/CellText.h"
#include "platform/spreadsheet/SheetWriter.h"
#include "platform/spreadsheet/SpreadsheetProgram.h"
#include "platform/spreadsheet/WorkbookReader.h"

using sheet::ReadFailure;

namespace {

// Parallel lists: entry i of `numbers` and entry i of `cells` describe the same delivered row.
struct Rows {
  QList<int> numbers;
  QList<QStringList> cells;
};

// The callback always returns true, so the whole sheet is read and only a failure ends it early.
sheet::ReadResult readAll(const QString& path, int columns, Rows* rows) {
  return sheet::readWorkbook(path, columns, [rows](int number, const QStringList& cells) {
    rows->numbers << number;
    rows->cells << cells;
    return true;
  });
}

// An unopenable file yields empty bytes, so a missing file compares equal to an empty one.
QByteArray file(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT here only returns from this helper; the calling test carries on after a failed open.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The smallest package a spreadsheet program writes, with the given sheet data and styles.
QMap<QString, QByteArray> package(const QByteArray& sheetData, const QByteArray& sharedStrings = {},
                                  const QByteArray& styles = {}, const QByteArray& workbookExtra = {}) {
  // The map key is the path inside the zip. Two sheets are declared: the first always holds "first
  // sheet" in A1, and the second holds `sheetData`, so a reader that finds the given data must
  // have honoured the active sheet.
  QMap<QString, QByteArray> parts;
  parts["[Content_Types].xml"] = "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
  parts["_rels/.rels"] =
      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"xl/workbook.xml\"/></Relationships>";
  parts["xl/workbook.xml"] =
      "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
      workbookExtra +
      "<sheets><sheet name=\"first\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"second\" sheetId=\"2\" r:id=\"rId2\"/></sheets>"
      "</workbook>";
  // sheet2's target is absolute while sheet1's is relative to `xl/`, so the reader must resolve
  // both forms. The sharedStrings and styles relationships are listed even when those parts are
  // left out.
  parts["xl/_rels/workbook.xml.rels"] =
      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
      "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
      "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
      "</Relationships>";
  // Shared opening for both sheets; each sheet appends its rows and the closing tags.
  const QByteArray head = "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  parts["xl/worksheets/sheet1.xml"] = head + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>first sheet</t></is></c></row></sheetData></worksheet>";
  parts["xl/worksheets/sheet2.xml"] = head + sheetData + "</sheetData></worksheet>";
  // Parts are added only when given, which tests a workbook without shared strings or styles.
  if (!sharedStrings.isEmpty())
    parts["xl/sharedStrings.xml"] = "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                                   sharedStrings + "</sst>";
  if (!styles.isEmpty())
    parts["xl/styles.xml"] = "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                             styles + "</styleSheet>";
  return parts;
}

}  // namespace

// Each case is a value, a style's number format id, that format's code (empty for built-in ids),
// and the expected text; the last argument false selects the 1900 date system.
TEST(CellText, NumbersReadAsTheDigitsAndDatesTheirFormatsShow) {
  struct Case {
    double value;
    int id;
    QString code;
    QString text;
  };
  // Example for id 165: the code has 3+6+5 = 14 zeros, so 123456789 (9 digits) is padded with 5
  // leading zeros and the hyphens are dropped.
  const Case cases[] = {
      {7903121923456, 0, {}, "7903121923456"},                   // a resident number typed as a number
      {1234567890, 164, "0_ ", "1234567890"},                    // the exports' own number format
      {123, 164, "000000", "000123"},                            // zeros the format shows stay
      {123456789, 165, "000-000000-00000", "00000123456789"},    // hyphens of the format are not digits
      {12345, 3, {}, "12345"},                                   // "#,##0": the digits, not "12,345"
      {1e20, 0, {}, "100000000000000000000"},                    // never an exponent
      {12.5, 0, {}, "12.5"},
      {-7, 1, {}, "-7"},
      {39773, 14, {}, "2008-11-21"},                             // the system's date form
      {39773, 166, "yyyy\\-mm\\-dd", "2008-11-21"},
      {39773, 167, "[$-412]yyyy\"년\" m\"월\" d\"일\"", "2008-11-21"},
      {39773.5, 22, {}, "2008-11-21 12:00:00"},
      {0.75, 168, "hh:mm:ss", "18:00:00"},
      {61, 14, {}, "1900-03-01"},
      {1, 49, {}, "1"},                                          // a number in a text-formatted cell
      {0.125, 10, {}, "0.125"},                                  // a percentage is no whole number
  };
  // The streamed values name the failing case, because the loop otherwise gives no clue which row
  // failed.
  for (const Case& c : cases)
    EXPECT_EQ(sheet::numberText(c.value, c.id, c.code, false), c.text) << c.value << " " << c.id << " " << c.code.toStdString();
  // With the 1904 system, serial 0 is the first day of 1904.
  EXPECT_EQ(sheet::numberText(0, 14, {}, true), "1904-01-01");
  // `_x000D_` becomes a carriage return and `_x0041_` becomes "A".
  EXPECT_EQ(sheet::decodeEscapes("a_x000D_b_x0041_"), "a\rbA");
  // Two Hangul syllables count 2 each, plus a space and two digits: 4+1+2 = 7.
  EXPECT_EQ(sheet::displayWidth("가온 12"), 7);
  // Only the widest line counts: "ab" is 2 and four syllables are 8, so the result is 8 rather
  // than a sum over both lines.
  EXPECT_EQ(sheet::displayWidth("ab\n가나다라"), 8);
}

TEST(SheetWriter, WritesTheSheetItWasToldAndReadsBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath("book.xlsx");
  // The second argument becomes the sheet's name in workbook.xml.
  sheet::SheetWriter writer(path, QStringLiteral("ORINTAVIR"));
  sheet::CellStyle title;
  title.bold = true;
  title.fontSize = 8;
  title.interiorColour = 36;
  title.wrap = true;
  title.top = true;
  sheet::CellStyle grey;
  grey.interiorColour = 15;
  sheet::CellStyle digits;
  digits.numberFormat = QStringLiteral("0_ ");
  // `style` returns the index that later cell calls take, so styles are registered before they are
  // used.
  const int titleStyle = writer.style(title);
  const int greyStyle = writer.style(grey);
  const int digitStyle = writer.style(digits);
  // Rows and columns are 0-based here; row 0 appears as `r="1"` in the XML.
  writer.rowHeight(0, 300);
  // Merges row 0 across columns 0 to 9, which the XML check expects as A1:J1.
  writer.merge(0, 0, 9, titleStyle);
  // The runs are 1-based inclusive character positions: 1..4 covers "<주의>" and 9..12 covers
  // "<방법>", and the third member picks the colour the XML checks look for.
  writer.richText(0, 0, QStringLiteral("<주의>\n본문\n<방법>"), {{1, 4, 5}, {9, 12, 3}}, title);
  for (int c = 0; c < 10; ++c) writer.text(1, c, QStringLiteral("제목%1").arg(c), greyStyle);
  writer.text(2, 0, QStringLiteral("홍길동"));
  writer.text(2, 1, QStringLiteral("000001"));
  // Text in a numeric format still keeps its leading zero, as the read-back below shows.
  writer.text(2, 4, QStringLiteral("0123456789"), digitStyle);
  writer.number(2, 7, 1500000);
  // Asks for width 14.5 on column 4 (E, `min="5"`); the check accepts a stored width of 15.x, so
  // the writer does not store the figure unchanged.
  writer.columns(4, 4, 14.5, digitStyle);
  writer.select(0, 0);
  // false means an existing file at the path is not replaced.
  ASSERT_TRUE(writer.save(false)) << writer.error().toStdString();

  const QString book = testxlsx::part(path, "xl/workbook.xml");
  EXPECT_TRUE(book.contains("name=\"ORINTAVIR\"")) << book.toStdString();
  const QString data = testxlsx::part(path, "xl/worksheets/sheet1.xml");
  EXPECT_TRUE(data.contains("<mergeCell ref=\"A1:J1\"/>")) << data.toStdString();
  EXPECT_TRUE(data.contains(QRegularExpression("<row r=\"1\"[^>]* ht=\"300\" customHeight=\"1\""))) << data.toStdString();
  EXPECT_TRUE(data.contains(QRegularExpression("<col min=\"5\" max=\"5\" width=\"15.\\d+\" style=\"\\d+\" customWidth=\"1\"/>")))
      << data.toStdString();
  // Either an explicit A1 selection or no selection element at all is accepted.
  EXPECT_TRUE(data.contains("<selection activeCell=\"A1\" sqref=\"A1\"/>") || !data.contains("<selection"));
  // The coloured runs of A1: blue on "<주의>", red on "<방법>", the rest in the cell's font.
  EXPECT_TRUE(data.contains(QRegularExpression("<r><rPr><b/><sz val=\"8\"/><color rgb=\"FF0000FF\"/>.*<t>&lt;주의&gt;</t></r>")))
      << data.toStdString();
  EXPECT_TRUE(data.contains(QRegularExpression("<color rgb=\"FFFF0000\"/>.*<t>&lt;방법&gt;</t></r>")));
  const QString styles = testxlsx::part(path, "xl/styles.xml");
  EXPECT_TRUE(styles.contains("<fgColor rgb=\"FFFFFF99\"/>")) << styles.toStdString();
  EXPECT_TRUE(styles.contains("<fgColor rgb=\"FFC0C0C0\"/>"));
  EXPECT_TRUE(styles.contains("formatCode=\"0_ \""));

  // Reading 10 columns pads short rows with empty strings, as the third row's expected list shows.
  Rows rows;
  ASSERT_TRUE(readAll(path, 10, &rows));
  ASSERT_EQ(rows.cells.size(), 3);
  EXPECT_EQ(rows.cells[0][0], QStringLiteral("<주의>\n본문\n<방법>"));
  EXPECT_EQ(rows.cells[1][9], QStringLiteral("제목9"));
  EXPECT_EQ(rows.cells[2], (QStringList{"홍길동", "000001", "", "", "0123456789", "", "", "1500000", "", ""}));
  // `QDir::Hidden` is needed because the temporary `.part` files start with a dot.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".part").isEmpty());
}

TEST(SheetWriter, NeverOverwritesAWorkbookUnlessToldToReplaceIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("list.xlsx");
  writeFile(path, "the user's own file");
  sheet::SheetWriter second(path, "S");
  second.text(0, 0, "new");
  // Without replacing, the writer saves beside the user's file under a numbered name and reports
  // it through `path()`.
  ASSERT_TRUE(second.save(false));
  EXPECT_EQ(second.path(), dir.filePath("list_2.xlsx"));
  EXPECT_EQ(file(path), "the user's own file");

  sheet::SheetWriter replacing(path, "S");
  replacing.text(0, 0, "replaced");
  ASSERT_TRUE(replacing.save(true));
  Rows rows;
  ASSERT_TRUE(readAll(path, 1, &rows));
  EXPECT_EQ(rows.cells.value(0).value(0), "replaced");

  // Rows go top to bottom; a row above the current one is refused, and nothing is saved.
  sheet::SheetWriter backwards(dir.filePath("back.xlsx"), "S");
  // Row 3 and then row 1: a write to an earlier row makes `save` fail.
  backwards.text(3, 0, "x");
  backwards.text(1, 0, "y");
  EXPECT_FALSE(backwards.save(true));
  // The message names 0-based row 1 as row 2.
  EXPECT_TRUE(backwards.error().contains("2행")) << backwards.error().toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("back.xlsx")));
  // No `back.xlsx` and no leftover `.part` files remain; the only files are the two workbooks.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // list.xlsx, list_2.xlsx

  // What a writer killed at work left behind goes with the next writer, once it is an hour old;
  // finished workbooks are public documents.
  writeFile(dir.filePath(".old.xlsx.AbCdEf.part"), "");
  writeFile(dir.filePath(".young.xlsx.AbCdEf.part"), "");
  QFile old(dir.filePath(".old.xlsx.AbCdEf.part"));
  ASSERT_TRUE(old.open(QIODevice::ReadWrite));
  // Backdated by two hours, past the one-hour threshold; the young file keeps its current time and
  // must survive.
  ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
  old.close();
  sheet::SheetWriter next(dir.filePath("next.xlsx"), "S");
  ASSERT_TRUE(next.save(false));
  EXPECT_FALSE(QFile::exists(dir.filePath(".old.xlsx.AbCdEf.part")));
  EXPECT_TRUE(QFile::exists(dir.filePath(".young.xlsx.AbCdEf.part")));
  // The saved workbook is readable by other users.
  EXPECT_TRUE(QFile::permissions(dir.filePath("next.xlsx")) & QFileDevice::ReadOther);
}

TEST(WorkbookReader, ReadsTheActiveSheetAsAUserSeesIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("typed.xlsx");
  // The second shared string is split into runs and carries a phonetic guide (`rPh`); only the
  // runs' text "홍" + "길동" may come through.
  const QByteArray shared = "<si><t>이름</t></si><si><r><t>홍</t></r><r><rPr><b/></rPr><t>길동</t></r><rPh><t>ホン</t></rPh></si>";
  // The cellXfs entries 0, 1 and 2 map to formats 0, 164 ("000000") and 14, so `s="1"` pads 1 to
  // "000001" and `s="2"` shows 39773 as a date.
  const QByteArray styles =
      "<numFmts><numFmt numFmtId=\"164\" formatCode=\"000000\"/></numFmts>"
      "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/></cellXfs>";
  // The row without `r` follows row 4 and so becomes row 5, and its cells without `r` take
  // successive columns. Row 9 holds only an empty styled cell and is neither delivered nor counted
  // in `lastRow`.
  const QByteArray data =
      "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"C2\" t=\"inlineStr\"><is><t>은행코드</t></is></c></row>"
      "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>1</v></c><c r=\"B4\" s=\"1\"><v>1</v></c><c r=\"C4\"><v>11</v></c>"
      "<c r=\"D4\"><f>1+1</f><v>7903121923456</v></c><c r=\"E4\" t=\"str\"><f>\"A\"&amp;\"B\"</f><v>AB</v></c>"
      "<c r=\"F4\" s=\"2\"><v>39773</v></c><c r=\"G4\" t=\"b\"><v>1</v></c><c r=\"H4\"><f>NOW()</f></c>"
      "<c r=\"K4\"><v>99</v></c></row>"
      "<row><c t=\"inlineStr\"><is><t>next_x000D_line</t></is></c><c><v>5</v></c></row>"
      "<row r=\"9\"><c r=\"B9\" s=\"1\"/></row>";
  // `activeTab` is 0-based, so 1 selects the second sheet, which holds the data.
  ASSERT_TRUE(testxlsx::writeZip(path, package(data, shared, styles, "<bookViews><workbookView activeTab=\"1\"/></bookViews>")));
  Rows rows;
  const sheet::ReadResult r = readAll(path, 10, &rows);
  ASSERT_TRUE(r) << r.message.toStdString();
  // Row 3 has no element and is skipped, not delivered empty.
  EXPECT_EQ(rows.numbers, (QList<int>{2, 4, 5}));
  EXPECT_EQ(rows.cells[0], (QStringList{"이름", "", "은행코드", "", "", "", "", "", "", ""}));
  // Shared rich text without its phonetic guide, zeros its format shows, a formula's last
  // value, a date, a formula never computed left empty; column K lies beyond the ten read.
  EXPECT_EQ(rows.cells[1], (QStringList{"홍길동", "000001", "11", "7903121923456", "AB", "2008-11-21", "TRUE", "", "", ""}));
  EXPECT_EQ(rows.cells[2].mid(0, 2), (QStringList{"next\rline", "5"}));
  EXPECT_EQ(r.lastRow, 5);

  // The 1904 date system; the first sheet when the active one is not given.
  ASSERT_TRUE(testxlsx::writeZip(path, package(data, shared, styles, "<workbookPr date1904=\"1\"/>")));
  rows = {};
  ASSERT_TRUE(readAll(path, 10, &rows));
  EXPECT_EQ(rows.cells.value(0).value(0), "first sheet");

  // A reader that has seen enough stops the reading.
  ASSERT_TRUE(testxlsx::writeZip(path, package(data, shared, styles, "<bookViews><workbookView activeTab=\"1\"/></bookViews>")));
  int seen = 0;
  // The callback returns false on the second row; the result is `Stopped` with no message, and no
  // third row is delivered.
  const sheet::ReadResult stopped = sheet::readWorkbook(path, 3, [&](int, const QStringList&) { return ++seen < 2; });
  EXPECT_EQ(stopped.failure, ReadFailure::Stopped);
  EXPECT_TRUE(stopped.message.isEmpty());
  EXPECT_EQ(seen, 2);
}

TEST(WorkbookReader, RefusesWhatIsNoReadableWorkbookWithAMessage) {
  QTemporaryDir dir;
  // A complete workbook to damage.
  const QString good = dir.filePath("good.xlsx");
  {
    // 2000 rows make the file large enough that cutting it in half lands inside compressed data.
    sheet::SheetWriter w(good, "S");
    for (int r = 0; r < 2000; ++r) w.text(r, 0, QStringLiteral("이름%1").arg(r));
    ASSERT_TRUE(w.save(true));
  }
  const QByteArray goodBytes = file(good);
  QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  // The header plus 504 zero bytes fill a 512-byte block.
  compound += QByteArray(504, '\0');
  QByteArray encrypted = compound;
  const QString streamName = QStringLiteral("EncryptedPackage");
  // The UTF-16 stream name is appended in host byte order; its presence is what separates
  // `Encrypted` from a bare compound header, which is `Damaged`.
  encrypted += QByteArray(reinterpret_cast<const char*>(streamName.utf16()), streamName.size() * 2) + QByteArray(1000, '\0');

  struct Case {
    const char* name;
    QByteArray bytes;
    ReadFailure failure;
  };
  const QByteArray sheetOfBadXml = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c>";
  const QByteArray second = "<bookViews><workbookView activeTab=\"1\"/></bookViews>";
  // The `</row>` is missing and a stray `</oops>` follows, so the sheet XML is malformed.
  QMap<QString, QByteArray> badXml = package(sheetOfBadXml + "</oops>", {}, {}, second);
  const QString badXmlPath = dir.filePath("badxml.xlsx");
  ASSERT_TRUE(testxlsx::writeZip(badXmlPath, badXml));
  const QString otherZip = dir.filePath("other.zip");
  ASSERT_TRUE(testxlsx::writeZip(otherZip, {{"readme.txt", "hello"}, {"word/document.xml", "<w/>"}}));
  // "1A" puts the digits before the letters, which is not a cell reference.
  QMap<QString, QByteArray> badReference = package("<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>", {}, {}, second);
  const QString badReferencePath = dir.filePath("badref.xlsx");
  ASSERT_TRUE(testxlsx::writeZip(badReferencePath, badReference));

  // A valid zip that is not a workbook, CSV text renamed to .xlsx, and an empty file all count as
  // `NotWorkbook` whatever the extension.
  const Case cases[] = {
      {"renamed.xlsx", "이름,은행코드\r\n홍길동,11\r\n", ReadFailure::NotWorkbook},
      {"empty.xls", "", ReadFailure::NotWorkbook},
      {"other.xlsx", file(otherZip), ReadFailure::NotWorkbook},
      {"truncated.xlsx", goodBytes.left(goodBytes.size() / 2), ReadFailure::Damaged},
      {"badxml.xlsx", file(badXmlPath), ReadFailure::Damaged},
      {"badref.xlsx", file(badReferencePath), ReadFailure::Damaged},
      {"encrypted.xlsx", encrypted, ReadFailure::Encrypted},
      {"broken.xls", compound, ReadFailure::Damaged},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(c.name);
    writeFile(path, c.bytes);
    Rows rows;
    const sheet::ReadResult r = readAll(path, 10, &rows);
    EXPECT_EQ(r.failure, c.failure) << c.name << ": " << r.message.toStdString();
    // Every failure message names the file with native separators.
    EXPECT_TRUE(r.message.contains(QDir::toNativeSeparators(path))) << c.name;
  }
  Rows rows;
  EXPECT_EQ(readAll(dir.filePath("missing.xlsx"), 10, &rows).failure, ReadFailure::CannotOpen);
}

// The .xls reading runs freexl in a child process: rows come over, and a file whose lengths
// freexl trusts into a read past its buffer ends as damaged while the program goes on.
TEST(WorkbookReader, XlsRowsAndAnXlsThatUpsetsTheLibrary) {
  const QString seeds = sourceFolder() + QStringLiteral("/bench/fuzz/corpus/workbook/");
  Rows xls;
  // A seed from the fuzz corpus, read with 12 columns.
  ASSERT_TRUE(readAll(seeds + QStringLiteral("book.xls"), 12, &xls));
  EXPECT_EQ(xls.numbers, QList<int>({1, 2}));
  ASSERT_EQ(xls.cells.size(), 2);
  EXPECT_EQ(xls.cells[0].mid(0, 3), QStringList({"이름", "은행", "금액"}));
  // A fractional number keeps its decimals.
  EXPECT_EQ(xls.cells[1].mid(0, 3), QStringList({"홍길동", "11", "150000.5"}));

  Rows damaged;
  const sheet::ReadResult r = readAll(seeds + QStringLiteral("overlong_string.xls"), 12, &damaged);
  // Either a clean read or `Damaged` passes; what matters is that the test process is still
  // running to check it.
  EXPECT_TRUE(r || r.failure == ReadFailure::Damaged) << r.message.toStdString();
  if (!r) EXPECT_TRUE(r.message.contains(QStringLiteral("손상"))) << r.message.toStdString();

  // A reader that stops early stops the child too.
  int seen = 0;
  // Returning false on the first row must end the read with `Stopped` after exactly one row.
  const sheet::ReadResult stopped = sheet::readWorkbook(seeds + QStringLiteral("book.xls"), 12, [&](int, const QStringList&) {
    ++seen;
    return false;
  });
  EXPECT_EQ(stopped.failure, ReadFailure::Stopped);
  EXPECT_EQ(seen, 1);
}

TEST(WorkbookReader, ReadsSeventyThousandRows) {
  QTemporaryDir dir;
  const QString path = dir.filePath("big.xlsx");
  sheet::SheetWriter w(path, "S");
  constexpr int kRows = 70000;
  // Only column 3 (D) is filled, with zero-padded ten-digit numbers, so the last row reads
  // "0000069999".
  for (int r = 0; r < kRows; ++r) w.text(r, 3, QStringLiteral("%1").arg(r, 10, 10, QLatin1Char('0')));
  ASSERT_TRUE(w.save(true));
  int count = 0;
  QStringList last;
  const sheet::ReadResult r = sheet::readWorkbook(path, 4, [&](int, const QStringList& cells) {
    ++count;
    last = cells;
    return true;
  });
  ASSERT_TRUE(r) << r.message.toStdString();
  EXPECT_EQ(count, kRows);
  // `lastRow` is 1-based, so 0-based row 69999 reports 70000.
  EXPECT_EQ(r.lastRow, kRows);
  EXPECT_EQ(last, (QStringList{"", "", "", "0000069999"}));
}

namespace {

// Records each request as text instead of acting on it; it reports no processes and a fixed pid.
class RecordingShell final : public Shell {
 public:
  bool openDocument(const QString& path) override {
    calls << "open " + path;
    return true;
  }
  bool startProgram(const QString& program, const QStringList& arguments) override {
    calls << "start " + program + " " + arguments.join(' ');
    return true;
  }
  QList<ProcessInfo> processes() const override { return {}; }
  qint64 currentPid() const override { return 1; }
  QStringList calls;
};

}  // namespace

TEST(SpreadsheetProgram, PrefersTheDesktopsChoiceThenCalc) {
  struct Case {
    QStringList installed;
    QString desktopDefault;
    QString call;  // empty: nothing could open it
  };
  // The cases show the order: a desktop default, when set, goes through `openDocument`; otherwise
  // a found `localc` is preferred over `soffice` and started directly; otherwise xdg-open alone
  // opens it; with nothing installed there is no call.
  const Case cases[] = {
      {{"xdg-open", "soffice"}, "libreoffice-calc.desktop", "open /t/a.xlsx"},
      {{"xdg-open", "soffice"}, "", "start /usr/bin/soffice /t/a.xlsx"},
      {{"localc", "soffice"}, "", "start /usr/bin/localc /t/a.xlsx"},
      {{"xdg-open"}, "", "open /t/a.xlsx"},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    RecordingShell shell;
    sheet::SpreadsheetProgram program(
        shell, [&](const QString& name) { return c.installed.contains(name) ? "/usr/bin/" + name : QString(); },
        [&](const QString&) { return c.desktopDefault; });
    // `open` returns true exactly when some call was expected.
    EXPECT_EQ(program.open("/t/a.xlsx"), !c.call.isEmpty());
    // `value(0)` gives an empty string when nothing was called, which matches the empty
    // expectation.
    EXPECT_EQ(shell.calls.value(0), c.call);
  }
  // The message quotes the path.
  EXPECT_TRUE(sheet::SpreadsheetProgram::notOpenedMessage("/t/a.xlsx").contains("\"/t/a.xlsx\""));
}
