// fbtarn-cli payroll and register import|export|template as a script sees them.
#include <gtest/gtest.h>

#include <QFile>

#include "client/db/TDM1.h"
#include "client/import/WorkbookExport.h"
#include "common/Cp949.h"
#include "platform/spreadsheet/SheetWriter.h"
#include "platform/spreadsheet/WorkbookReader.h"
#include "tests/support/CliRunner.h"
#include "tests/support/DbRows.h"
#include "tests/support/TempHome.h"

namespace {

// Creates the program folder's database and runs `sql` on it.
void prepare(const TempHome& home, const QStringList& sql) {
  // "db upgrade" creates the database before `sql` runs on it directly.
  ASSERT_EQ(runFbtarnCli({"db", "upgrade"}).code, 0);
  db::TDM1 data(home.program() + "Data/", binFolder() + "/BlankDB.bin");
  ASSERT_TRUE(data.openAndUpgrade(data.dataFolder()));
  for (const QString& s : sql) ASSERT_TRUE(data.connection().exec(s)) << s.toStdString();
}

// Ordered by NAME, so the comparison does not depend on insertion order.
QStringList registerRows(const TempHome& home) {
  db::TDM1 data(home.program() + "Data/", binFolder() + "/BlankDB.bin");
  EXPECT_TRUE(data.openAndUpgrade(data.dataFolder()));
  return rows(data.connection(), "SELECT NAME, Giganid, Bankcd, Bankno, NapbuNO, Status FROM TongRegister ORDER BY NAME");
}

// An 80-byte record: "22", the number, "11", the name in CP949, the account padded to 15, and the
// amount "00010000", with spaces padding the whole to 80.
QByteArray payrollRecord(const QByteArray& number, const QByteArray& account) {
  return ("22" + number + "11" + QByteArray(4, ' ') + cp949::encode("홍길동").value() + "  " + QByteArray(9, ' ') +
          account.leftJustified(15, ' ') + "   " + "00010000")
      .leftJustified(80, ' ');
}

void writeWorkbook(const QString& path, const QList<QStringList>& payers) {
  sheet::SheetWriter writer(path, "ORINTAVIR");
  const QStringList& headings = imports::consentHeadings();
  // The headings fill row 0 and the payers start at row 1, so the first payer is the workbook's
  // row 2, as the reports number it.
  for (int c = 0; c < headings.size(); ++c) writer.text(0, c, headings[c]);
  for (int r = 0; r < payers.size(); ++r)
    for (int c = 0; c < payers[r].size(); ++c) writer.text(r + 1, c, payers[r][c]);
  ASSERT_TRUE(writer.save(true));
}

}  // namespace

TEST(CliPayroll, ConvertsWithTheGivenFundKind) {
  TempHome home;
  prepare(home, {"INSERT OR REPLACE INTO CodeV (Id, Name) VALUES ('01', '급여')"});
  // A blank 80-byte first line comes before two records, whose accounts have 11 and 12 digits.
  home.write("FJiro.dat", QByteArray(80, ' ') + payrollRecord("0000001", "12345678901") + payrollRecord("0000002", "123456789012"));
  const CliRun ok = runFbtarnCli({"payroll", home.path("FJiro.dat"), home.path("FJiro.txt"), "--fund", "01"});
  EXPECT_EQ(ok.code, 0) << ok.err.toStdString();
  EXPECT_TRUE(ok.err.contains("공무원 급여 파일의 변환이 완료되었습니다."));
  // The output ends in a newline, so splitting gives two records and an empty last part.
  const QList<QByteArray> lines = home.read("FJiro.txt").split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("11 0000001"));
  EXPECT_TRUE(lines[1].startsWith("10 0000002"));

  // "kept" is written first, so the later failures can be shown to leave the output file
  // untouched.
  home.write("FJiro.txt", "kept");
  const CliRun unknown = runFbtarnCli({"payroll", home.path("FJiro.dat"), home.path("FJiro.txt"), "--fund", "07"});
  EXPECT_EQ(unknown.code, 1);
  EXPECT_TRUE(unknown.err.contains("대량입금 자금구분 코드 [07]이(가) 등록되어 있지 않습니다.")) << unknown.err.toStdString();
  home.write("Bad.dat", "not a payroll file at all");
  const CliRun bad = runFbtarnCli({"payroll", home.path("Bad.dat"), home.path("FJiro.txt"), "--fund", "01"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_TRUE(bad.err.contains("의 형식이 적절하지 않습니다."));
  EXPECT_EQ(home.read("FJiro.txt"), "kept");
  // Without the output path and --fund, this is a usage error and exits with 2.
  EXPECT_EQ(runFbtarnCli({"payroll", home.path("FJiro.dat")}).code, 2);
}

TEST(CliRegister, ImportsCheckedWorkbooksAndExportsTheRegister) {
  TempHome home;
  prepare(home, {"INSERT INTO UserCode (Name, TOID210) VALUES ('가온상사', 'ORG1')",
                 "INSERT OR REPLACE INTO BankCode (Id, Name) VALUES ('11', '가온중앙회'), ('04', '국민')"});
  // A workbook with an unknown institution: refused whole, nothing stored.
  writeWorkbook(home.path("bad.xlsx"), {{"홍길동", "ORG1", "11", "1234567890", "p1", "7903121923456"},
                                        {"김철수", "ORG9", "4", "1002003004", "P2", "7903121923457"}});
  const CliRun refused = runFbtarnCli({"register", "import", home.path("bad.xlsx")});
  EXPECT_EQ(refused.code, 1);
  // ORG9 is not in UserCode, so the second payer's row 3 fails at column 2, and one bad row
  // refuses the whole workbook.
  EXPECT_TRUE(refused.err.contains("오류 내용: [3행[김철수]: 2열]")) << refused.err.toStdString();
  EXPECT_TRUE(refused.err.contains("전체=[2],오류=[1]"));
  EXPECT_EQ(registerRows(home), QStringList{});

  // The bank "4" is stored as "04" and the payer "p1" as "P1", both with status 0, as registerRows
  // shows.
  writeWorkbook(home.path("good.xlsx"), {{"홍길동", "ORG1", "11", "1234567890", "p1", "7903121923456"},
                                         {"김철수", "ORG1", "4", "1002003004", "P2", "7903121923457"}});
  const CliRun imported = runFbtarnCli({"register", "import", home.path("good.xlsx")});
  EXPECT_EQ(imported.code, 0) << imported.err.toStdString();
  // The report numbers the rows as the preview's messages do: by the workbook's rows.
  EXPECT_EQ(imported.out, "= 기관:ORG1, 은행:11, 계좌:1234567890, 납부자:P1[신규]행번호:[2]\n"
                          "= 기관:ORG1, 은행:04, 계좌:1002003004, 납부자:P2[신규]행번호:[3]\n");
  EXPECT_TRUE(imported.err.contains("2 건의 자료가 변환되었습니다."));
  EXPECT_TRUE(QFile::exists(home.path("Temp/출금동의신청.txt")));
  EXPECT_EQ(registerRows(home), (QStringList{"김철수|ORG1|04|1002003004|P2|0", "홍길동|ORG1|11|1234567890|P1|0"}));

  const CliRun exported = runFbtarnCli({"register", "export", home.path("list.xlsx")});
  EXPECT_EQ(exported.code, 0) << exported.err.toStdString();
  QStringList names;
  sheet::readWorkbook(home.path("list.xlsx"), 2, [&](int, const QStringList& cells) {
    names << cells.join('|');
    return true;
  });
  // The first row holds the headings; the two payers follow, which makes three rows.
  EXPECT_EQ(names.value(0), "상태|이름");
  EXPECT_EQ(names.size(), 3);
  EXPECT_TRUE(names.contains("등록대기|김철수") && names.contains("등록대기|홍길동")) << names.join(", ").toStdString();
  // An .xls target is refused as a usage error.
  EXPECT_EQ(runFbtarnCli({"register", "export", home.path("list.xls")}).code, 2);

  const CliRun form = runFbtarnCli({"register", "template", home.path("form.xlsx")});
  EXPECT_EQ(form.code, 0) << form.err.toStdString();
  int rowsRead = 0;
  // The callback always returns true, so every row is counted.
  sheet::readWorkbook(home.path("form.xlsx"), 1, [&](int, const QStringList&) { return ++rowsRead > 0; });
  EXPECT_EQ(rowsRead, 3);  // the instructions, the headings and the sample row
}
