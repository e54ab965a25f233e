// Copies of whole batches, of their failed rows and of templates, through the header screen's
// logic as the user starts them.
#include <gtest/gtest.h>

#include "client/batches/BatchWork.h"
#include "client/batches/BatchHeaders.h"
#include "tests/client/batches/BatchFixture.h"

namespace {

// Fixture for copying deposit batches: each test gets a fresh database and a deposit header
// screen's logic over it, and starts copies through that logic.
class DepositCopyTest : public ::testing::Test {
 protected:
  BatchFixture f;
  // It is declared after f so that f, and with it f.context, is built first; swapping the two
  // members would give the logic a context that is not yet constructed.
  batches::BatchHeaders headers{f.context, batches::BatchKind::deposit()};
};

TEST_F(DepositCopyTest, FailedRowsCopyTakesTwoOfFive) {
  const qint64 source = f.addHeader(3);
  for (const char* flag : {"Y", "N", "Y", "N", "Y"})
    f.addDetail(source, QStringLiteral("04"), QStringLiteral("1234567890"), 1000, QString::fromLatin1(flag), 3);
  // DataNo is set equal to the key so the copied rows can be traced back: the copies keep DataNo 2
  // and 4 instead of being renumbered.
  f.exec(QStringLiteral("UPDATE Tong2 SET IcheMoney = Tong2ID * 100, DataNo = Tong2ID"));
  ASSERT_TRUE(headers.open());
  ASSERT_TRUE(headers.copy(true));
  const qint64 copy = headers.currentId();
  // The copy takes the next key after the source, and the header logic makes it the current row.
  EXPECT_EQ(copy, source + 1);
  EXPECT_EQ(f.one(QStringLiteral("SELECT GiganID10, IcheDate, IcheEDate, State, TotNo, TotMoney, E1TotNo, E1TotMon, E1JunNo, E1SucMon, "
                                 "Pass, TOIO, Salary, MoBankNo FROM Tong1 WHERE TongID = :id"),
                  {{QStringLiteral(":id"), copy}}),
            QStringLiteral("GIGAN001|2024-03-14|2024-03-14|1|2|600|5|500|1|100|pw01|1|1|30112345678"));
  // The copied rows return to state 1 with IcheYebu reset to Z, take the copy's date, and keep
  // their own amount, DataNo, Salary and Bigo.
  EXPECT_EQ(f.rows(QStringLiteral("SELECT IcheMoney, IcheYebu, State, IcheDate, DataNo, Salary, Bigo FROM Tong2 WHERE TongID = :id "
                                  "ORDER BY Tong2ID"),
                   {{QStringLiteral(":id"), copy}}),
            QStringList({QStringLiteral("200|Z|1|2024-03-14|2|2|홍길동"), QStringLiteral("400|Z|1|2024-03-14|4|2|홍길동")}));
  // The log entry is written in the copy's terms: State 1, totals 2 and 600, and empty send, time,
  // receive and DataNo fields.
  EXPECT_EQ(f.logLines(), QStringList{QStringLiteral("대량입금-이용기관정보 불능복사, GiganID10 GIGAN001, IcheDate 2024-03-14, "
                                                     "SendDate , STime , RDate , TotNo 2, TotMoney 600, DataNo , State 1")});
  // During a copy the user sees a wait text first and then a progress text, in that order.
  EXPECT_EQ(f.messages.log(), QStringList({QStringLiteral("wait: 자료 복사 준비 중..."), QStringLiteral("progress: 자료 복사 처리 중...")}));
}

// Four details with banks 21, 11, 26 and 06. A whole copy turns 21 and 26 into 88 and leaves 11
// and 06 as they are, which gives 88,11,88,06. One information message names both replaced codes
// together.
TEST_F(DepositCopyTest, WholeCopyReplacesMergedBankCodesOnce) {
  const qint64 source = f.addHeader(-1);
  for (const char* bank : {"21", "11", "26", "06"}) f.addDetail(source, QString::fromLatin1(bank), QStringLiteral("1234567890"), 10);
  ASSERT_TRUE(headers.open());
  ASSERT_TRUE(headers.copy(false));
  // group_concat reads an ordered subquery, so the codes come out in key order.
  EXPECT_EQ(f.one(QStringLiteral("SELECT group_concat(BankCode, ',') FROM (SELECT BankCode FROM Tong2 WHERE TongID = :id ORDER BY Tong2ID)"),
                  {{QStringLiteral(":id"), headers.currentId()}}),
            QStringLiteral("88,11,88,06"));
  // The source had no details counted yet (-1): so has its copy.
  EXPECT_EQ(f.one(QStringLiteral("SELECT State, TotNo, TotMoney FROM Tong1 WHERE TongID = :id"), {{QStringLiteral(":id"), headers.currentId()}}),
            QStringLiteral("-1|4|40"));
  // Only information messages are compared here, so the wait and progress texts of the copy are
  // left out.
  EXPECT_EQ(f.messages.texts(QStringLiteral("information")),
            QStringList{QStringLiteral("은행코드 21,26은 조흥/신한은행 통합으로 88로 자동으로 바뀌었습니다.")});
  EXPECT_TRUE(f.logLines().last().startsWith(QStringLiteral("대량입금-이용기관정보 전체복사, GiganID10 GIGAN001")));
}

// Each case is a template state and a detail count, with the state the copy should get. The copy
// is -1 only when the template is -1 and has no details. A template of 1 or 0 with no details
// gives 1, and so does a template of -1 with three details.
TEST_F(DepositCopyTest, TemplateCopyStates) {
  struct Case {
    int templateState;
    int details;
    int state;
  } cases[] = {{-1, 0, -1}, {1, 0, 1}, {0, 0, 1}, {-1, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.templateState << " " << c.details);
    // Both template tables are emptied each round, so key 7 is the only template and no details
    // are left over from the previous case.
    f.exec(QStringLiteral("DELETE FROM GroupTo1"));
    f.exec(QStringLiteral("DELETE FROM GroupTo2"));
    // The template header stores TotNo 9 and TotMoney 99. These do not match its details, so the
    // test can tell stored totals from recounted ones.
    f.exec(QStringLiteral("INSERT INTO GroupTo1 (TongID, GroupName, GiganID10, FileGubun, MoBankNo, Pass, TOIO, Salary, State, TotNo, "
                          "TotMoney) VALUES (7, '월급', 'GIGAN002', '11', '30187654321', 'pw02', 1, 2, :s, 9, 99)"),
           {{QStringLiteral(":s"), c.templateState}});
    // The three details get banks 11, 13 and 20 with amounts 1000, 2000 and 3000. The expected
    // copy counts 3 rows and 6000 in all: 11 falls under E1Jun with 1000, 13 under E1Jo with 2000
    // and 20 under E1Suc with 3000.
    const char* banks[] = {"11", "13", "20"};
    for (int i = 0; i < c.details; ++i)
      f.exec(QStringLiteral("INSERT INTO GroupTo2 (TongID, Gubun, BankCode, BankNo, IcheMoney, NapbuNo, Bigo, Kita, Salary, DataNo, "
                            "IcheYebu, State) VALUES (7, '01', :b, '30112345678', :m, 'N1', '이름', '비고', 3, 50, 'Y', 3)"),
             {{QStringLiteral(":b"), QString::fromLatin1(banks[i])}, {QStringLiteral(":m"), (i + 1) * 1000}});
    ASSERT_TRUE(headers.open());
    ASSERT_EQ(headers.templates().size(), 1);
    // The caption is built from the template's stored TotNo of 9 and not from its details, so the
    // 9 appears even in cases with no details.
    EXPECT_EQ(headers.templates()[0].caption, QStringLiteral("월급     \b9건"));
    ASSERT_TRUE(headers.copyTemplate(7));
    const QString id = QString::number(headers.currentId());
    EXPECT_EQ(f.one(QStringLiteral("SELECT State FROM Tong1 WHERE TongID = ") + id), QString::number(c.state));
    if (c.details > 0) {
      EXPECT_EQ(f.one(QStringLiteral("SELECT GiganID10, BankCode, IcheDate, IcheEDate, Pass, TOIO, Salary, TotNo, TotMoney, E1TotNo, "
                                     "E1JunNo, E1JunMon, E1JoNo, E1JoMon, E1SucNo, E1SucMon FROM Tong1 WHERE TongID = ") + id),
                QStringLiteral("GIGAN002|11|2024-03-14|2024-03-14|pw02|1|2|3|6000|3|1|1000|1|2000|1|3000"));
      // Numbered from 1; the template detail's salary kind comes along.
      EXPECT_EQ(f.rows(QStringLiteral("SELECT DataNo, Salary, IcheYebu, State, IcheDate FROM Tong2 WHERE TongID = ") + id +
                       QStringLiteral(" ORDER BY Tong2ID")),
                QStringList({QStringLiteral("1|3|Z|1|2024-03-14"), QStringLiteral("2|3|Z|1|2024-03-14"),
                             QStringLiteral("3|3|Z|1|2024-03-14")}));
    } else {
      // An empty template gives zero totals even though it stores 9 and 99.
      EXPECT_EQ(f.one(QStringLiteral("SELECT TotNo, TotMoney, E1TotNo FROM Tong1 WHERE TongID = ") + id), QStringLiteral("0|0|0"));
    }
  }
  // Four cases make four copies, and each one logs exactly one line.
  EXPECT_EQ(f.logLines().size(), 4);
  EXPECT_TRUE(f.logLines().last().startsWith(QStringLiteral("대량입금-이용기관정보 그룹복사, GiganID10 GIGAN002")));
}

// A copy that fails part-way must keep what it has already written, count it, and hold the batch
// back.
TEST_F(DepositCopyTest, CopyStoppedPartWayKeepsWhatWasCopiedAndHoldsIt) {
  const qint64 source = f.addHeader(1);
  // More rows than one statement copies; the store refuses a row of the second statement.
  f.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                        "INSERT INTO Tong2 (TongID, BankCode, BankNo, IcheMoney, Bigo, State) "
                        "SELECT :h, '11', '30112345678', 10, CASE WHEN i = 4500 THEN 'poison' ELSE 'ok' END, 1 FROM n"),
         {{QStringLiteral(":h"), source}});
  // The trigger is created only after the 5000 source rows are in place. It refuses the row marked
  // poison only under a header other than 1, so only the copy of row 4500 is refused.
  f.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Tong2 WHEN NEW.Bigo = 'poison' AND NEW.TongID <> 1 "
                        "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
  ASSERT_TRUE(headers.open());
  // copy() still reports true. The 4096 rows that the first statement wrote stay, and the failed
  // second statement leaves none of its rows.
  EXPECT_TRUE(headers.copy(false));
  const qint64 copy = headers.currentId();
  EXPECT_EQ(copy, source + 1);
  // What the first statement copied stays, counted, and held back from sending.
  EXPECT_EQ(f.one(QStringLiteral("SELECT State, TotNo, TotMoney FROM Tong1 WHERE TongID = :id"), {{QStringLiteral(":id"), copy}}),
            QStringLiteral("0|4096|40960"));
  EXPECT_EQ(f.one(QStringLiteral("SELECT count(*) FROM Tong2 WHERE TongID = :id"), {{QStringLiteral(":id"), copy}}),
            QStringLiteral("4096"));
  // The first two messages are the wait and progress texts, so they are skipped before checking
  // the error and the closing notice.
  const QStringList shown = f.messages.log().mid(2);
  ASSERT_EQ(shown.size(), 2);
  EXPECT_TRUE(shown[0].startsWith(QStringLiteral("error: ")));
  EXPECT_EQ(shown[1], QStringLiteral("information: 자료 복사가 끝까지 완료되지 못했습니다.\r복사된 4096건의 자료는 송신되지 않도록 "
                                     "\"송신불가\" 상태로 두었습니다."));
  // The log keeps the copy's entry as a whole copy, even though the copy stopped part-way.
  EXPECT_TRUE(f.logLines().first().startsWith(QStringLiteral("대량입금-이용기관정보 전체복사")));
}

}  // namespace
