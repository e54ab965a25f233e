// The conversion of fixed-width files into batch details: the field rules of every kind, the
// records the file holds, the error report and what the user is told.

#include <gtest/gtest.h>

#include "client/batches/BatchKind.h"
#include "client/import/LayoutConversion.h"
#include "client/import/TextRecords.h"
#include "common/Cp949.h"
#include "common/FixedField.h"
#include "tests/client/import/ImportFixture.h"

namespace {

using batches::BatchKind;
using imports::FieldPos;
using imports::Layout;

// Encodes to CP949 and unwraps the result, so every literal passed in must be encodable.
QByteArray cp(const QString& text) { return cp949::encode(text).value(); }

// The test files' transfer records: bank 1-3, payer 4-13, name 14-23, account 24-38, amount
// 39-52, fund kind 53-54, remark 55-74.
Layout transferLayout(int recordLength = 0) {
  // Fields are a 1-based start and a byte length, so {4, 10} covers bytes 4-13; a record length of
  // 0 reads one record per line, as the fixed-length test shows.
  return Layout{QStringLiteral("거래처"), recordLength, {{1, 3}, {4, 10}, {14, 10}, {24, 15}, {39, 14}, {53, 2}, {55, 20}}};
}

struct Transfer {
  QString bank = QStringLiteral("11"), payer = QStringLiteral("P001"), name = QStringLiteral("홍길동"),
          account = QStringLiteral("123-45-678901"), amount = QStringLiteral("10000"), fund = QStringLiteral("01"),
          remark = QStringLiteral("월급");
  // Each field is left-aligned to its width in bytes, giving 3+10+10+15+14+2+20 = 74 bytes that
  // line up with transferLayout.
  QByteArray record() const {
    return fixed::left(bank, 3) + fixed::left(payer, 10) + fixed::left(name, 10) + fixed::left(account, 15) +
           fixed::left(amount, 14) + fixed::left(fund, 2) + fixed::left(remark, 20);
  }
};

// The rows a conversion added, in DataNo order.
QStringList detailRows(ImportFixture& f, const BatchKind& kind, const QString& columns) {
  // rows() gives each row as its columns joined by '|', which is the form the expected strings
  // use.
  return f.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY DataNo").arg(columns, kind.tables.detail));
}

struct Converter {
  // Adds fund kinds to CodeT and bank 01, so a one-digit bank "1" can resolve to 01 in the deposit
  // rules.
  explicit Converter(ImportFixture& f) : f(f) {
    f.exec(QStringLiteral("INSERT OR REPLACE INTO CodeT (Id, Name) VALUES ('01', '관리비'), ('02', '수도')"));
    f.exec(QStringLiteral("INSERT OR REPLACE INTO BankCode (Id, Name) VALUES ('01', '한국')"));
  }
  imports::ConversionResult run(const BatchKind& kind, const Layout& layout, const QByteArray& file, int salary = 1,
                                qint64 limit = 0) {
    f.home.write(QStringLiteral("in.txt"), file);
    // Batch 7 and the date 2024-03-14 end up in TongID and IcheDate, the title heads the activity
    // log lines, and limit is handed on as the amount cap.
    imports::ConversionTarget target{&kind, 7, QDate(2024, 3, 14), QStringLiteral("대량입금-가온상사 이체자료"), limit};
    const imports::ConversionServices services{f.connection(), f.messages, f.log, f.accounts, &f.shell, f.folders.temp};
    // Each run first writes in.txt, so it replaces the previous run's input.
    return imports::convertFile(services, target, layout, f.home.path(QStringLiteral("in.txt")), salary);
  }
  ImportFixture& f;
};

struct RuleCase {
  const char* what;
  Transfer record;
  const char* reason;  // empty: converted
  const char* stored;  // BankCode|NapbuNo|Bigo|BankNo|IcheMoney|Gubun|Kita when converted
};

// Each record of one file through the rules of its kind: the accepted ones become details in
// file order, the others lines of the error report with their reasons, in file order.
void checkRules(const BatchKind& kind, const QList<RuleCase>& cases, const QString& extraColumn = {}) {
  // A fresh fixture per call keeps the detail table empty, so the stored rows match the cases one
  // to one.
  ImportFixture f;
  Converter c(f);
  QByteArray file;
  QStringList stored, report;
  for (const RuleCase& rc : cases) {
    const QByteArray record = rc.record.record();
    file += record + "\r\n";
    // A failed record is expected in the report as its decoded bytes, the separator and its
    // reason; an accepted one as its stored columns plus extraColumn.
    if (*rc.reason) report << cp949::decodeLossy(record) + QStringLiteral("   오류 : ") + QString::fromUtf8(rc.reason);
    else stored << QString::fromUtf8(rc.stored) + extraColumn;
  }
  // With errors the conversion asks whether to open the report, and the scripted No answers that
  // question.
  if (!report.isEmpty()) f.messages.answerNo();
  // Salary 2 is passed, which is why the deposit cases expect "|2" in the Salary column.
  const imports::ConversionResult r = c.run(kind, transferLayout(), file, 2);
  EXPECT_TRUE(r.ok);
  QString columns = QStringLiteral("BankCode, NapbuNo, Bigo, BankNo, IcheMoney, Gubun, Kita");
  // extraColumn only adds Salary for kinds that have one; the withdrawal call passes none.
  if (!extraColumn.isEmpty()) columns += kind.salary ? QStringLiteral(", Salary") : QString();
  EXPECT_EQ(detailRows(f, kind, columns), stored);
  const QString written = cp949::decodeLossy(f.home.read(QStringLiteral("Temp/Error.txt")));
  // Empty pieces left by the trailing CR LF are dropped before comparing.
  EXPECT_EQ(written.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), report);
  EXPECT_EQ(r.converted, stored.size());
  EXPECT_EQ(r.errors, report.size());
}

// Starts from the defaults and applies one change, so each case differs in a single field.
Transfer with(std::function<void(Transfer&)> change) {
  Transfer t;
  change(t);
  return t;
}

TEST(LayoutConversion, DepositFieldRules) {
  // The two leading spaces show that the remark is stored untrimmed.
  const QString remark = QStringLiteral("  월급");
  // The cases pin the normalisation: bank "1" becomes 01, " 26" becomes 88 and 22 becomes 20;
  // "1,234,500" with its unit gives 1234500; hyphens leave the account, so 123-45-678901 becomes
  // 12345678901; fund "2" becomes 02; blank, fractional and signed amounts, accounts that are
  // blank or hold non-digits, and unregistered funds are refused.
  checkRules(BatchKind::deposit(),
             {
                 {"plain", {}, "", "11|P001|홍길동|12345678901|10000|01|월급"},
                 {"one-digit bank", with([](Transfer& t) { t.bank = "1"; }), "", "01|P001|홍길동|12345678901|10000|01|월급"},
                 {"merged bank", with([](Transfer& t) { t.bank = " 26"; }), "", "88|P001|홍길동|12345678901|10000|01|월급"},
                 {"bank 22 is 20", with([](Transfer& t) { t.bank = "22"; }), "", "20|P001|홍길동|12345678901|10000|01|월급"},
                 {"unknown bank", with([](Transfer& t) { t.bank = "77"; }), "은행코드 오류", ""},
                 {"bank not a number", with([](Transfer& t) { t.bank = "1A"; }), "은행코드 오류", ""},
                 {"amount with unit", with([](Transfer& t) { t.amount = "1,234,500원"; }), "",
                  "11|P001|홍길동|12345678901|1234500|01|월급"},
                 {"amount zero", with([](Transfer& t) { t.amount = "0"; }), "", "11|P001|홍길동|12345678901|0|01|월급"},
                 {"amount blank", with([](Transfer& t) { t.amount = ""; }), "이체금액 오류", ""},
                 {"amount with fraction", with([](Transfer& t) { t.amount = "1234.50"; }), "이체금액 오류", ""},
                 {"negative amount", with([](Transfer& t) { t.amount = "-1,000"; }), "이체금액 오류", ""},
                 {"account not digits", with([](Transfer& t) { t.account = "12A45"; }), "계좌번호 오류", ""},
                 {"account blank", with([](Transfer& t) { t.account = ""; }), "계좌번호 오류", ""},
                 {"fund one digit", with([](Transfer& t) { t.fund = "2"; }), "", "11|P001|홍길동|12345678901|10000|02|월급"},
                 {"fund unknown", with([](Transfer& t) { t.fund = "09"; }), "미등록 자금구분코드", ""},
                 {"remark as it stands", with([&](Transfer& t) { t.remark = remark; }), "",
                  "11|P001|홍길동|12345678901|10000|01|  월급"},
             },
             QStringLiteral("|2"));
}

TEST(LayoutConversion, WithdrawalFieldRules) {
  // Withdrawals refuse banks 04 and 21 with one shared reason and bank 00 with the bank-code
  // reason; fund 00 gets a reason of its own, apart from the unregistered 05.
  checkRules(BatchKind::withdrawal(),
             {
                 {"plain", {}, "", "11|P001|홍길동|12345678901|10000|01|월급"},
                 {"bank of another group", with([](Transfer& t) { t.bank = "04"; }), "타행계좌 처리불가", ""},
                 {"merged bank elsewhere", with([](Transfer& t) { t.bank = "21"; }), "타행계좌 처리불가", ""},
                 {"bank zero", with([](Transfer& t) { t.bank = "00"; }), "은행코드 오류", ""},
                 {"fund zero", with([](Transfer& t) { t.fund = "00"; }), "자금구분코드 오류", ""},
                 {"fund unknown", with([](Transfer& t) { t.fund = "05"; }), "미등록 자금구분코드", ""},
             });
}

TEST(LayoutConversion, ApartmentFieldRulesAndTheAmountLimit) {
  ImportFixture f;
  Converter c(f);
  // 동 1-5, 호 6-10, 입주자 11-20, 은행 21-22, 계좌 23-37, 금액 38-47, 납부자(템플릿) 48-61, 예금주 62-71, 자금 72-73
  const Layout layout{QStringLiteral("아파트"), 0, {{1, 5}, {6, 5}, {11, 10}, {21, 2}, {23, 15}, {38, 10}, {48, 14}, {62, 10}, {72, 2}}};
  auto record = [](const QString& amount, const QString& bank) {
    return fixed::left(QStringLiteral("201"), 5) + fixed::left(QStringLiteral("1009"), 5) + fixed::left(QStringLiteral("김입주"), 10) +
           fixed::left(bank, 2) + fixed::left(QStringLiteral("1234-5678"), 15) + fixed::left(amount, 10) +
           fixed::left(QStringLiteral("800101-1234"), 14) + fixed::left(QStringLiteral(" 김예금"), 10) + fixed::left(QStringLiteral("1"), 2);
  };
  // The scripted No answers the prompt raised by the two refused records.
  f.messages.answerNo();
  // Three records against a limit of 5000000: 50,000 at bank 11 passes, 5000001 at bank 12 is over
  // the limit, and 100 at bank 20 is from another bank.
  const QByteArray file = record("50,000", "11") + "\n" + record("5000001", "12") + "\n" + record("100", "20") + "\n";
  const imports::ConversionResult r = c.run(BatchKind::apartment(), layout, file, 1, 5000000);
  // The stored row shows the derived values: NapbuNo joins dong and ho (201 + 1009 = 2011009), the
  // account loses its hyphen, fund 1 becomes 01, and the holder's leading space is trimmed in
  // Kita.
  EXPECT_EQ(r.converted, 1);
  EXPECT_EQ(detailRows(f, BatchKind::apartment(), "Dong, Ho, Bigo, BankCode, NapbuNo, BankNo, IcheMoney, Gubun, Kita, IcheYebu, State"),
            QStringList{"201|1009|김입주|11|2011009|12345678|50000|01|김예금|Z|1"});
  // Both refusals reach the report, each with its own reason.
  EXPECT_TRUE(f.home.read("Temp/Error.txt").contains(cp("이체금액 한도 초과")));
  EXPECT_TRUE(f.home.read("Temp/Error.txt").contains(cp("타행계좌 처리불가")));

  // The template takes the payer from its own field, hyphens removed.
  ImportFixture g;
  Converter t(g);
  t.run(BatchKind::apartment().templateKind(), layout, record("100", "11"));
  // 800101-1234 is stored as 8001011234.
  EXPECT_EQ(detailRows(g, BatchKind::apartment().templateKind(), "NapbuNo"), QStringList{"8001011234"});
}

TEST(LayoutConversion, TenRecordsWithTwoBadOnes) {
  ImportFixture f;
  Converter c(f);
  // Batch 7 already holds a row at DataNo 0, so the eight new rows are numbered 1 to 8 after it,
  // which the count 9, min 0 and max 8 confirm.
  f.exec(QStringLiteral("INSERT INTO Tong2 (TongID, BankCode, BankNo, IcheMoney, DataNo) VALUES (7, '11', '1', 5, 0)"));
  QByteArray file;
  for (int i = 0; i < 10; ++i) {
    Transfer t;
    t.payer = QStringLiteral("P%1").arg(i);
    // Records 3 and 8 fail, while record 6's bank 26 is rewritten to 88 and still converts: 10 - 2
    // = 8 converted, plus the notice about the rewrite.
    if (i == 3) t.amount = QString();
    if (i == 6) t.bank = QStringLiteral("26");
    if (i == 8) t.account = QStringLiteral("X");
    // The blank line after record 4 is skipped and counts neither as converted nor as an error.
    file += t.record() + "\r\n" + (i == 4 ? "   \r\n" : "");
  }
  // The scripted Yes leads to the report being handed to the shell.
  f.messages.answerYes();
  const imports::ConversionResult r = c.run(BatchKind::deposit(), transferLayout(), file);
  EXPECT_EQ(r.converted, 8);
  EXPECT_EQ(r.errors, 2);
  EXPECT_EQ(f.rows("SELECT Count(*), Min(DataNo), Max(DataNo), Count(DISTINCT DataNo) FROM Tong2 WHERE TongID = 7"),
            QStringList{"9|0|8|9"});
  // Every converted row shares the target date, IcheYebu Z, State 1 and Salary 1, the default
  // salary argument.
  EXPECT_EQ(f.rows("SELECT DISTINCT IcheDate, IcheYebu, State, Salary FROM Tong2 WHERE DataNo > 0"), QStringList{"2024-03-14|Z|1|1"});
  const QString report = f.folders.temp + "Error.txt";
  QStringList said = f.messages.log();
  // Progress messages are dropped, so only the prompt and the notices are compared.
  said.removeIf([](const QString& line) { return line.startsWith("wait: "); });
  EXPECT_EQ(said, (QStringList{
                                  "confirm(No): 총 2 건의 자료에서 오류가 발견되었습니다.\r오류 내역은 파일 \"" + report +
                                      "\" 에 저장되었습니다.\r\r오류 내역 파일을 열람하시겠습니까?",
                                  "information: 8 건의 자료가 변환되었습니다.",
                                  "information: 은행코드 21,26은 조흥/신한은행 통합으로 88로 자동으로 바뀌었습니다.",
                              }));
  EXPECT_EQ(f.shell.opened, QStringList{report});
  // The golden report: each failed record as read, its reason, CR LF.
  Transfer bad3, bad8;
  // The golden report holds each record's raw bytes, not re-encoded text, followed by the CP949
  // reason and CR LF.
  bad3.payer = "P3", bad3.amount = "";
  bad8.payer = "P8", bad8.account = "X";
  EXPECT_EQ(f.home.read("Temp/Error.txt"),
            bad3.record() + cp("   오류 : 이체금액 오류") + "\r\n" + bad8.record() + cp("   오류 : 계좌번호 오류") + "\r\n");
  const QStringList log = f.logLines();
  ASSERT_GE(log.size(), 2);
  // The last two log lines are the start line with the input path, then the layout name with the
  // counts.
  EXPECT_EQ(log[log.size() - 2], "대량입금-가온상사 이체자료 자료변환시작, FileName " + f.home.path("in.txt"));
  EXPECT_EQ(log.last(), "대량입금-가온상사 이체자료 자료변환, Name 거래처, Cnt 8, Error 2");
}

TEST(LayoutConversion, RecordsOfFixedLengthAndDoubleByteFields) {
  // Len 0: a Korean name at start 5, length 10 takes ten bytes, five characters.
  const QByteArray line = "11  " + cp("가나다라마바") + "\r\n";
  {
    // The CR LF is cut off before the record is split into fields.
    imports::RecordCut cut(line.left(line.size() - 2));
    // "11  " fills bytes 1-4, so each Korean character takes two bytes from byte 5 on, and
    // field(5, 10) spans bytes 5-14.
    EXPECT_EQ(cp949::decodeLossy(cut.field(5, 10)), "가나다라마");
    // Never half a character: a field starting or ending inside one leaves it out.
    EXPECT_EQ(cp949::decodeLossy(cut.field(6, 4)), "나");
    // Bytes 5-7 hold 가 and half of 나, which gives 가.
    EXPECT_EQ(cp949::decodeLossy(cut.field(5, 3)), "가");
    // A start past the end and a zero length both give an empty field.
    EXPECT_EQ(cut.field(40, 3), QByteArray());
    EXPECT_EQ(cut.field(1, 0), QByteArray());
  }
  ImportFixture f;
  const QByteArray hundred(100, 'x');
  // Two lines of 100 bytes, each with CR LF, so 102 bytes per line.
  f.home.write("fixed.txt", "A" + hundred.left(99) + "\r\nB" + hundred.left(99) + "\r\n");
  auto read = [&](int length) {
    QList<QByteArray> records;
    imports::RecordReader reader(f.home.path("fixed.txt"), length);
    while (auto r = reader.next()) records << *r;
    return records;
  };
  // Len 102 over lines of 100 characters and CR LF: every record whole and aligned.
  EXPECT_EQ(read(102), (QList<QByteArray>{"A" + hundred.left(99), "B" + hundred.left(99)}));
  // Len 100: the second record starts with the line break of the first.
  const QList<QByteArray> shifted = read(100);
  ASSERT_EQ(shifted.size(), 3);
  EXPECT_EQ(shifted[1].left(1), "B");
  EXPECT_EQ(shifted[1].size(), 98);
  // A line longer than 255 bytes is cut there; the next line is the next record.
  f.home.write("long.txt", QByteArray(300, 'y') + "\nz\n");
  imports::RecordReader reader(f.home.path("long.txt"), 0);
  // The 300-byte line yields 255 bytes, and its remaining 45 are discarded instead of being read
  // as a record.
  EXPECT_EQ(reader.next()->size(), 255);
  EXPECT_EQ(*reader.next(), "z");
  // At the end of the file next() returns an empty optional.
  EXPECT_FALSE(reader.next());
}

TEST(LayoutConversion, BadFilesAndLayoutsLeaveTheBatchAsItWas) {
  ImportFixture f;
  Converter c(f);
  // An empty file: nothing converted, nothing to report.
  imports::ConversionResult r = c.run(BatchKind::deposit(), transferLayout(), "");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.converted, 0);
  EXPECT_EQ(f.messages.last(), "information: 0 건의 자료가 변환되었습니다.");
  // Records shorter than the layout, bytes that are not CP949, a layout beyond every record,
  // one huge line: reasons, no rows.
  Transfer shortOne;
  QByteArray notCp949 = Transfer().record();
  // Zero-based bytes 13-14 are the first two bytes of the name field (bytes 14-23), which makes
  // the name undecodable.
  notCp949.replace(13, 2, "\xFF\xFE");
  f.messages.clear();
  f.messages.answerNo();
  // The 30-byte record ends before the amount field, and the 100000-byte line is cut to 255
  // sevens, whose bank 777 is unknown.
  r = c.run(BatchKind::deposit(), transferLayout(), shortOne.record().left(30) + "\n" + notCp949 + "\n" + QByteArray(100000, '7'));
  EXPECT_EQ(r.converted, 0);
  EXPECT_EQ(r.errors, 3);
  const QStringList reasons = cp949::decodeLossy(f.home.read("Temp/Error.txt")).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(reasons.size(), 3);
  EXPECT_TRUE(reasons[0].endsWith("오류 : 이체금액 오류"));
  EXPECT_TRUE(reasons[1].endsWith("오류 : 성명 오류"));
  EXPECT_TRUE(reasons[2].endsWith("오류 : 은행코드 오류"));
  // The reported record is the 255 bytes as cut, followed by the reason.
  EXPECT_EQ(reasons[2].size(), 255 + QStringLiteral("   오류 : 은행코드 오류").size());

  // A file that cannot be read: said, nothing added.
  f.messages.clear();
  // convertFile is called directly on a path that does not exist.
  r = imports::convertFile({f.connection(), f.messages, f.log, f.accounts, &f.shell, f.folders.temp},
                           {&BatchKind::deposit(), 7, QDate(2024, 3, 14), "x", 0}, transferLayout(), f.home.path("missing.txt"), 1);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(f.messages.last().startsWith("error: 파일 \"" + f.home.path("missing.txt") + "\"을 읽을 수 없습니다."));

  // A row the database refuses is reported as such; the others stay.
  f.exec("CREATE TRIGGER refuse BEFORE INSERT ON Tong2 WHEN NEW.NapbuNo = 'BAD' BEGIN SELECT RAISE(ABORT, 'no'); END");
  Transfer refused;
  refused.payer = "BAD";
  f.messages.clear();
  f.messages.answerNo();
  r = c.run(BatchKind::deposit(), transferLayout(), Transfer().record() + "\n" + refused.record() + "\n" + Transfer().record());
  EXPECT_EQ(r.converted, 2);
  EXPECT_TRUE(f.home.read("Temp/Error.txt").endsWith(cp("   오류 : 알수없는 오류") + "\r\n"));
  // The refused record takes no number: the table was empty, so the two stored rows are 0 and 1.
  EXPECT_EQ(f.rows("SELECT DataNo FROM Tong2 ORDER BY DataNo"), (QStringList{"0", "1"}));
}

TEST(LayoutConversion, AmountsOfAmountFields) {
  // Commas, a trailing unit and leading zeros are accepted; empty, unit-only, fractional and
  // signed text give nothing; 14 nines are refused while 13 nines pass.
  struct Case {
    const char* text;
    std::optional<qint64> amount;
  } cases[] = {{"1,234,500원", 1234500}, {"0", 0},        {"000120", 120},     {"", std::nullopt},
               {"원", std::nullopt},     {"12.5", std::nullopt}, {"-100", std::nullopt}, {"+100", std::nullopt},
               {"99999999999999", std::nullopt}, {"9999999999999", 9999999999999}};
  // The text goes into the failure message, so the failing case is named.
  for (const Case& c : cases) EXPECT_EQ(imports::amountOfField(QString::fromUtf8(c.text)), c.amount) << c.text;
}

}  // namespace
