/*
 * Checks the conversion of a fixed-width payroll transfer file into the line format written to
 * Pay94/FJiro.txt. Helpers build CP949 header and data records with each field at a known byte
 * position. PayrollRun wraps imports::convertPayroll with a temporary home, scripted messages and
 * a fund-kind callback that counts its calls. The tests cover byte-exact output, when a header is
 * recognised, how the bank code follows the account length, failures that leave the target as it
 * was, and the fund-kind choice read from the CodeV table.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "client/import/Payroll.h"
#include "common/Cp949.h"
#include "tests/client/import/ImportFixture.h"

namespace {

// Encodes to CP949 and unwraps the result, so every text handed to it must be encodable.
QByteArray cp(const QString& text) { return cp949::encode(text).value(); }

// Pads with blanks to exactly length bytes and cuts longer values: field("11", 7) gives "11" and
// five blanks, and field("12345678", 7) gives "1234567".
QByteArray field(const QByteArray& value, int length) { return value.leftJustified(length, ' ', true); }

// A data record: positions 3-9 number, 10-11 bank, 16-23 name, 33-47 account, 51-58 amount.
QByteArray record(const QByteArray& number, const QByteArray& bank, const QString& name, const QByteArray& account,
                  const QByteArray& amount, const QByteArray& kind = "22") {
  // The X, Y and Z runs fill the bytes between the fields, so the conversion has to pick fields by
  // position: kind 2 + number 7 + bank 2 + 4 + name 8 + 9 + account 15 + 3 + amount 8 makes 58
  // bytes.
  QByteArray r = kind + field(number, 7) + field(bank, 2) + "XXXX" + field(cp(name), 8) + "YYYYYYYYY" + field(account, 15) +
                 "ZZZ" + field(amount, 8);
  // Padded to 80 bytes, the same length as a header, so records follow each other without line
  // breaks.
  return field(r, 80);
}

// The class code 11, then the institution name in 34 bytes, the whole padded to 80.
QByteArray header(const QString& institution) { return field("11" + field(cp(institution), 34), 80); }

// A conversion in a private folder; the database is not needed but for the fund-kind choice.
struct PayrollRun {
  // Declared before source and target, so f.home is already built when their initialisers call
  // f.home.path.
  struct {
    TempHome home;
    ScriptedMessages messages;
  } f;
  QString source = f.home.path("FJiro.dat");
  QString target = f.home.path("Pay94/FJiro.txt");
  int asked = 0;

  // The target's folder has to exist; the test that points the target at a missing folder shows
  // the write failing.
  PayrollRun() { QDir().mkpath(f.home.path("Pay94")); }
  // Writes the bytes as the source, then converts; the callback counts how often the fund kind is
  // asked and returns fund, where an empty string means the choice was cancelled.
  bool convert(const QByteArray& bytes, const QString& fund = QStringLiteral("01")) {
    f.home.write("FJiro.dat", bytes);
    return imports::convertPayroll(source, target, f.messages, [&] {
      ++asked;
      return fund;
    });
  }
  QByteArray written() const { return QFile::exists(target) ? f.home.read("Pay94/FJiro.txt") : QByteArray("<none>"); }
  // What was said besides the progress of the conversion.
  QStringList said() const { return f.messages.log().filter(QRegularExpression("^(?!progress: 급여 파일 변환 중...$)")); }
};

}  // namespace

TEST(Payroll, ConvertsRecordsByteForByte) {
  PayrollRun run;
  // The institution's blanks are dropped in the output ("가온시청"). In the second record, blanks in
  // number, bank and amount become zeros: " 000002" gives "0000002", " 4" gives "04" and "
  // 987654" gives "00987654".
  const QByteArray bytes = header(QStringLiteral("가 온 시 청 ")) +
                           record("0000001", "11", QStringLiteral("홍길동"), "12345678901234", "00150000") +
                           record(" 000002", " 4", QStringLiteral("김철수A"), " 110222333444", "  987654") +
                           record("0000003", "33", QStringLiteral("합계"), "", "01137654", "33");
  ASSERT_TRUE(run.convert(bytes));
  // Bank 11 with a 14-digit account goes as 12; a name of three Hangul syllables is padded
  // with two blanks; the closing record gives no line.
  const QByteArray expected = "12 0000001" + cp(QStringLiteral("홍길동")) + "  12345678901234  00150000" + "01" +
                              field(cp(QStringLiteral("가온시청")), 34) + "\r\n" + "04 0000002" + cp(QStringLiteral("김철수A")) +
                              " 110222333444    00987654" + "01" + field(cp(QStringLiteral("가온시청")), 34) + "\r\n";
  // Each line is bank, a blank, number, name in 8 bytes, account in 16 without its leading blank,
  // amount in 8, the fund code "01" from the callback and the institution in 34: 2+1+7+8+16+8+2+34
  // = 78 bytes before the CRLF.
  EXPECT_EQ(run.written(), expected);
  // Splitting on '\n' leaves each line's '\r' on it, plus an empty piece after the final break,
  // which is skipped.
  for (const QByteArray& line : run.written().split('\n')) {
    if (!line.isEmpty()) {
      EXPECT_EQ(line.size(), imports::kPayrollLineLength + 1);  // + CR
    }
  }
  // The fund kind is asked once per file, not once per record.
  EXPECT_EQ(run.asked, 1);
  EXPECT_EQ(run.f.messages.log(), QStringList{"progress: 급여 파일 변환 중..."});
  // Progress stops at 2, equal to the two lines written here.
  EXPECT_EQ(run.f.messages.progressPosition(), 2);
  // The wait indicator is hidden again when the conversion ends.
  EXPECT_FALSE(run.f.messages.waitVisible());
}

TEST(Payroll, RecognisesTheHeaderByEitherRule) {
  const QByteArray data = record("0000001", "20", QStringLiteral("이몽룡"), "1002003004005", "00001000");
  struct Case {
    const char* what;
    QByteArray bytes;
    bool converts;
  };
  // An 80-byte header, or one followed by CRLF, is accepted, and the data must start with record
  // number 0000001. A later record of class 21 fails the whole file, while a tail shorter than a
  // record is ignored.
  const Case cases[] = {
      {"header of 80 bytes", header("A") + data, true},
      {"header and a line break (82 bytes)", header("A") + "\r\n" + data + data, true},
      {"bytes after the last record are ignored", header("A") + data + "12345", true},
      {"header of 92 bytes is never recognised", header("A") + QByteArray(12, ' ') + data, false},
      {"no first record", header("A") + record("0000002", "20", "X", "1", "1"), false},
      {"a record of another class", header("A") + data + record("0000002", "20", "X", "1", "1", "21"), false},
      {"empty file", QByteArray(), false},
  };
  for (const Case& c : cases) {
    PayrollRun run;
    // The target is filled first, so the failing cases can show it is left as it was.
    run.f.home.write("Pay94/FJiro.txt", "old");
    EXPECT_EQ(run.convert(c.bytes), c.converts) << c.what;
    if (c.converts) {
      EXPECT_TRUE(run.written().startsWith("20 0000001")) << c.what;
      EXPECT_EQ(run.said(), QStringList{}) << c.what;
    } else {
      EXPECT_EQ(run.written(), "old") << c.what;  // the target stays as it was
      EXPECT_EQ(run.said(), QStringList{"information: 파일 \"" + run.source + "\"의 형식이 적절하지 않습니다."})
          << c.what;
      // A file with a bad format never reaches the fund-kind question.
      EXPECT_EQ(run.asked, 0) << c.what;
    }
  }
}

TEST(Payroll, BankCodeFollowsTheAccountLength) {
  struct Case {
    QByteArray bank, account, result;
  };
  // Only 11 with 14 digits, 10 with 11 digits and 15 with 12 digits change here; the other pairs,
  // including a code with a letter, pass through.
  const Case cases[] = {
      {"11", "12345678901234", "12"}, {"10", "12345678901", "11"}, {"15", "123456789012", "10"},
      {"13", "1234567890123", "13"},  {"04", "12345678901234", "04"}, {"16", "12345678901", "16"},
      {"1A", "12345678901", "1A"},
  };
  // The bank code labels a failing case.
  for (const Case& c : cases) EXPECT_EQ(imports::payrollBankCode(c.bank, c.account), c.result) << c.bank.constData();
}

TEST(Payroll, FailuresSayWhyAndLeaveTheTarget) {
  const QByteArray good = header("A") + record("0000001", "20", "X", "1", "1");
  {  // the source cannot be read
    PayrollRun run;
    // Called directly, because run.convert would first create the source.
    EXPECT_FALSE(imports::convertPayroll(run.f.home.path("missing.dat"), run.target, run.f.messages, [] { return QString("01"); }));
    EXPECT_EQ(run.f.messages.log(), QStringList{"information: 파일 \"" + run.f.home.path("missing.dat") + "\"을 읽을 수 없습니다."});
  }
  {  // cancelled fund choice: nothing more is said
    PayrollRun run;
    // An empty fund code ends the conversion with no message and no target.
    EXPECT_FALSE(run.convert(good, QString()));
    EXPECT_EQ(run.f.messages.log(), QStringList{});
    EXPECT_EQ(run.written(), "<none>");
  }
  {  // the target cannot be written
    PayrollRun run;
    run.target = run.f.home.path("NoSuchFolder/FJiro.txt");
    EXPECT_FALSE(run.convert(good));
    EXPECT_EQ(run.said(), QStringList{"information: 파일 \"" + run.target + "\"에 기록할 수 없습니다."});
    // The wait indicator is hidden on this failure path as well.
    EXPECT_FALSE(run.f.messages.waitVisible());
  }
}

TEST(Payroll, FundKindChoiceOffersCodeVInOrder) {
  ImportFixture f;
  QStringList offered;
  // The chooser gets one "[code] name" entry per CodeV fund kind, in table order, and returns an
  // index; index 1 maps to code "02", and no index maps to an empty code.
  const QString code = imports::chooseFundKind(f.connection(), f.messages, [&](const QStringList& entries) {
    offered = entries;
    return std::optional<int>(1);
  });
  EXPECT_EQ(offered, (QStringList{"[01] 급여", "[02] 상여금"}));
  EXPECT_EQ(code, "02");
  EXPECT_EQ(imports::chooseFundKind(f.connection(), f.messages, [](const QStringList&) { return std::optional<int>(); }), "");

  // Without any fund kind the choice is not offered, and no target is written.
  bool shown = false;
  // With CodeV empty, chooseFundKind reports the missing codes without showing the chooser, and
  // the conversion then fails before writing.
  f.exec("DELETE FROM CodeV");
  f.home.write("FJiro.dat", header("A") + record("0000001", "20", "X", "1", "1"));
  EXPECT_FALSE(imports::convertPayroll(f.home.path("FJiro.dat"), f.home.path("FJiro.txt"), f.messages, [&] {
    return imports::chooseFundKind(f.connection(), f.messages, [&](const QStringList&) {
      shown = true;
      return std::optional<int>(0);
    });
  }));
  EXPECT_FALSE(shown);
  EXPECT_EQ(f.messages.last(), "information: 대량입금 자금구분 코드가 등록되어 있지 않습니다.");
  EXPECT_FALSE(QFile::exists(f.home.path("FJiro.txt")));
  // An upper-case DAT suffix is accepted; a further extension after it is not.
  EXPECT_TRUE(imports::isPayrollFileName("/x/fjiro.DAT"));
  EXPECT_FALSE(imports::isPayrollFileName("/x/fjiro.dat.txt"));
}
