// The import of payers from the import preview's grid (데이타 읽기): which rows are added, which
// are left out and why, the report file, the log line, and the hooks of 자료변환 while the
// spreadsheet functions are not plugged in.
#include <gtest/gtest.h>

#include <QFile>

#include "client/consent/ConsentRegister.h"
#include "common/Cp949.h"
#include "tests/client/consent/RegisterFixture.h"

namespace {

class Import : public ::testing::Test, protected RegisterFixture {};

// The first grid row is taken as headings. The report numbers the data rows from 1 after it.
const QStringList kHeadings{"이름", "기관업체코드", "은행코드", "계좌번호", "납부자번호", "주민/사업번호", "고객신청일자", "자동납부일자", "지점코드"};

TEST_F(Import, RowsAreAddedOrLeftOutWithTheirReasonInTheReport) {
  addRow(QStringLiteral("P1"), 2);  // the register holds OUT001/11/30112345678/P1
  consent::ConsentRegister r(context);
  ASSERT_TRUE(r.open());
  // There are eight data rows. Two are added and five are left out, and the blank row counts as
  // neither, so the total message says 7.
  const QList<QStringList> grid{
      kHeadings,
      {"김가온", "OUT001", "11", "301-12-345679", "p2", "8001011234567", "2008-11-21", "15", "012"},
      {"이중복", "OUT001", "11", "30112345678", "p1", "8001011234567", "", "", ""},
      {"박누락", "OUT001", "11", "30112345670", "P3", " ", "", "", ""},
      {"최아파트", "APT001", "04", "12345678901", "1011203", "1234567890", "", "", ""},
      {"정잘못", "OUT001", "11", "30112345671", "P4", "80010112345", "", "", ""},
      {"", "", "", "", "", "", "", "", ""},
      {"강반복", "OUT001", "11", "30112345679", "P2", "8001011234567", "", "", ""},
      {"조날짜", "NOPE01", "11", "30112345672", "P5", "8001011234567", "", "", ""},
  };
  // The label given here names both the report file and the entry in the log line.
  const consent::ImportOutcome out = r.importRows(grid, QStringLiteral("출금동의"));
  EXPECT_EQ(out.appended, 2);
  EXPECT_EQ(out.skipped, 5);
  // Accounts lose their hyphens and DisplayBankno is zero-padded to 14 digits, for example
  // 30112345679 becomes 00030112345679. Payers are upper-cased, and the application date
  // 2008-11-21 gets midnight. The apartment row had no date, so it gets the fixed clock's
  // 2024-05-16 10:00:00, and its blank branch code stays null. Its 10-digit number is accepted as
  // a business number.
  EXPECT_EQ(rows(QStringLiteral("SELECT NAME, Giganid, Bankcd, Bankno, DisplayBankno, NapbuNO, Status, RequestDate, Autoichedate, "
                                "BanksubCD, CheckJumin, JuminNO FROM TongRegister WHERE Status = 0 ORDER BY rowid")),
            (QStringList{"김가온|OUT001|11|30112345679|00030112345679|P2|0|2008-11-21 00:00:00|0|012|1|8001011234567",
                         "최아파트|APT001|04|12345678901|00012345678901|1011203|0|2024-05-16 10:00:00|<null>|<null>|1|1234567890"}));
  // The screen shows them at once.
  EXPECT_EQ(r.rowCount(), 3);
  // P1 was completed (status 2), so the waiting count holds only the two imported rows.
  EXPECT_EQ(r.statusItemText(0), QStringLiteral("등록대기(2)"));

  // The report goes to the program folder's Temp, named from the label with 신청.txt appended.
  ASSERT_EQ(out.reportFile, home.program() + QStringLiteral("Temp/출금동의신청.txt"));
  QFile file(out.reportFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // The report is CP949 text with CRLF line ends, the last line included.
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  // Rows judged by key use the "= 기관:" form, and rows failing a field check repeat their raw cells
  // joined with commas. Row 7 has the same account and payer as row 1 once normalised, so rows
  // added earlier in the same import count as duplicates too. A blank resident number, as in row
  // 3, counts as missing.
  EXPECT_EQ(cp949::decode(bytes).value_or(QString()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
            (QStringList{"= 기관:OUT001, 은행:11, 계좌:30112345679, 납부자:P2[신규]행번호:[1]",
                         "= 기관:OUT001, 은행:11, 계좌:30112345678, 납부자:P1-->[중복]행번호:[2]",
                         "= 기관:OUT001, 은행:11, 계좌:30112345670, 납부자:P3-->[주민번호 누락]행번호:[3]",
                         "= 기관:APT001, 은행:04, 계좌:12345678901, 납부자:1011203[신규]행번호:[4]",
                         "정잘못,OUT001,11,30112345671,P4,80010112345,,,-->[주민번호는 13자리, 사업자번호는 10자리 숫자로 입력하세요.]행:[5]",
                         "= 기관:OUT001, 은행:11, 계좌:30112345679, 납부자:P2-->[중복]행번호:[7]",
                         "조날짜,NOPE01,11,30112345672,P5,8001011234567,,,-->[기관업체를 선택하세요]행:[8]"}));
  EXPECT_EQ(shell.opened, QStringList{out.reportFile});
  // Two information boxes appear: the total with the report's path, then the number converted.
  EXPECT_EQ(messages.texts(QStringLiteral("information")),
            (QStringList{QStringLiteral("총 7 건의 자료입니다.\r\r자세한 내역은 파일 \"%1\"를 참조하시기 바랍니다.").arg(out.reportFile),
                         "2 건의 자료가 변환되었습니다."}));
  // Cnt is the number appended and Error the number left out.
  EXPECT_TRUE(logLines().contains(QStringLiteral("출금동의 등록/해지 자료변환, Name 출금동의, Cnt 2, Error 5")));
}

TEST_F(Import, AFailureOfTheStoreKeepsNothingSoTheFileCanBeReadAgain) {
  consent::ConsentRegister r(context);
  ASSERT_TRUE(r.open());
  // Another program holds the database: the import cannot begin (and says so at once).
  exec(QStringLiteral("PRAGMA busy_timeout = 0"));
  db::Connection other(QStringLiteral("other"));
  ASSERT_TRUE(other.open(data.connection().file()));
  // BEGIN IMMEDIATE takes the write lock, so the import cannot start its own write.
  ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
  const QList<QStringList> grid{kHeadings, {"김가온", "OUT001", "11", "30112345679", "P2", "8001011234567", "", "", ""}};
  const consent::ImportOutcome out = r.importRows(grid, QStringLiteral("출금동의"));
  other.exec(QStringLiteral("ROLLBACK"));
  // The failure shows one error box and stores nothing. Since no report is opened, the same file
  // can be imported again.
  EXPECT_TRUE(out.failed);
  EXPECT_EQ(out.appended, 0);
  EXPECT_EQ(messages.texts(QStringLiteral("error")).size(), 1);
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM TongRegister")), QStringLiteral("0"));
  EXPECT_TRUE(shell.opened.isEmpty());
}

TEST_F(Import, TheSpreadsheetItemsSayTheyComeLaterOrRunWhatIsPluggedIn) {
  addRow(QStringLiteral("P1"), 3, QStringLiteral("김오류"), QStringLiteral("30112345678"), QStringLiteral("2001"));
  {
    consent::ConsentRegister r(context);
    ASSERT_TRUE(r.open());
    // With no spreadsheet functions, both items return false and each explains itself in one
    // information box.
    EXPECT_FALSE(r.importWorkbook());
    EXPECT_FALSE(r.exportList());
    EXPECT_EQ(messages.texts(QStringLiteral("information")),
              (QStringList{"데이타 읽기는 엑셀(스프레드시트) 기능과 함께 제공됩니다.", "엑셀로 내보내기는 엑셀(스프레드시트) 기능과 함께 제공됩니다."}));
  }
  QList<QStringList> exported;
  // The first function stands in for the workbook import and the second for the export. The export
  // collects the headings, then each row passed to forEachExportRow, returning true for each.
  consent::RegisterSpreadsheet plugged{[](consent::ConsentRegister&) { return true; },
                                       [&exported](consent::ConsentRegister& r) {
                                         exported << consent::exportHeadings();
                                         r.forEachExportRow([&exported](const QStringList& cells) {
                                           exported << cells;
                                           return true;
                                         });
                                         return true;
                                       }};
  consent::ConsentRegister r(context, plugged);
  ASSERT_TRUE(r.open());
  EXPECT_TRUE(r.importWorkbook());
  EXPECT_TRUE(r.exportList());
  // An exported row shows the account with hyphens, the dates without time and the result as text,
  // as the grid does.
  EXPECT_EQ(exported, (QList<QStringList>{{"상태", "이름", "기관코드", "은행코드", "계좌번호", "납부자번호", "주민번호", "송신일", "수신일", "오류코드"},
                                          {"등록오류", "김오류", "OUT001", "11", "301-12-345678", "P1", "8001011234567", "2024-05-14",
                                           "2024-05-15", "[2001]납부자번호 오류"}}));
}

}  // namespace
