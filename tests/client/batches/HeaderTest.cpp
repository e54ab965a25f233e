// The header screen's logic through the user's dialogue: the save checks in their order, the
// password and the details command, the hold toggle, deletes, the search and the text export.
#include <gtest/gtest.h>

#include <QFile>

#include "client/batches/BatchHeaders.h"
#include "tests/client/batches/BatchFixture.h"

using batches::BatchHeaders;
using batches::HeaderCommand;

namespace {

class DepositHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(headers.open()); }

  // Starts a new header with a date and a password typed.
  void typeHeader(const QString& date, const QString& password) {
    ASSERT_TRUE(headers.insert());
    headers.setValue(QStringLiteral("IcheDate"), date);
    headers.setValue(QStringLiteral("Pass"), password);
  }

  BatchFixture f;
  BatchHeaders headers{f.context, batches::BatchKind::deposit()};
};

TEST_F(DepositHeaderTest, TransferDateChecks) {
  // Wednesday 2024-03-13: the ninth business day after it is Tuesday 2024-03-26.
  struct Case {
    const char* date;
    const char* message;  // empty: saved
  } cases[] = {
      {"2024-03-13", ""},
      {"2024-03-12", "이체일자가 현재일자 보다 이전일자 입니다."},
      {"", "이체일자가 현재일자 보다 이전일자 입니다."},
      {"2024-03-26", ""},
      {"2024-03-27", "이체일자는 현재일자 부터 20일 이내의 일자를 입력하세요."},
      {"2024-03-16", "지정된 이체일자는 공휴일입니다.\r이체일자를 다시 지정하십시오."},
  };
  int saved = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    f.messages.clear();
    typeHeader(QString::fromUtf8(c.date), QStringLiteral("pw01"));
    const bool ok = headers.save();
    if (*c.message == 0) {
      EXPECT_TRUE(ok);
      EXPECT_FALSE(headers.editing());
      EXPECT_TRUE(f.messages.log().isEmpty()) << f.messages.log().join(u'\n').toStdString();
      ++saved;
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(f.messages.log(), QStringList{QStringLiteral("information: ") + QString::fromUtf8(c.message)});
      EXPECT_TRUE(headers.editing());
      EXPECT_EQ(headers.focus(), QStringLiteral("IcheDate"));
      EXPECT_EQ(headers.value(QStringLiteral("IcheDate")), QString::fromUtf8(c.date));  // kept as typed
      headers.cancel();
    }
  }
  EXPECT_EQ(f.one(QStringLiteral("SELECT group_concat(IcheDate, ',') FROM Tong1")), QStringLiteral("2024-03-13,2024-03-26"));
}

TEST_F(DepositHeaderTest, WrongPasswordKeepsEditAndDetailsDoNothing) {
  typeHeader(QStringLiteral("2024-03-14"), QStringLiteral("wrong"));
  EXPECT_FALSE(headers.save());
  EXPECT_TRUE(headers.editing());
  EXPECT_EQ(headers.focus(), QStringLiteral("Pass"));
  EXPECT_TRUE(headers.isEnabled(HeaderCommand::Details));
  EXPECT_FALSE(headers.details());
  EXPECT_TRUE(headers.editing());
  EXPECT_EQ(f.messages.texts(QStringLiteral("information")),
            QStringList({QStringLiteral("기관비밀번호가 틀립니다."), QStringLiteral("기관비밀번호가 틀립니다.")}));
  EXPECT_EQ(f.one(QStringLiteral("SELECT count(*) FROM Tong1")), QStringLiteral("0"));

  // The second institution, its password: the details command saves and opens.
  headers.chooseInstitution(1);
  headers.setValue(QStringLiteral("Pass"), QStringLiteral("pw02"));
  headers.setValue(QStringLiteral("Comment"), QStringLiteral("3월 급여"));
  const std::optional<batches::DetailOpening> opening = headers.details();
  ASSERT_TRUE(opening);
  EXPECT_FALSE(headers.editing());
  EXPECT_FALSE(opening->readOnly);
  EXPECT_EQ(opening->title, QStringLiteral("대량입금-나래물산 이체자료"));
  EXPECT_EQ(opening->headerDate, QDate(2024, 3, 14));
  EXPECT_EQ(f.rows(QStringLiteral("SELECT TongID, GiganID10, Pass, IcheDate, IcheEDate, MoBankNo, FileGubun, BankCode, Salary, TOIO, "
                                  "State, TotNo, TotMoney, E1TotNo, E1SucMon, Comment FROM Tong1")),
            QStringList{QStringLiteral("1|GIGAN002|pw02|2024-03-14|2024-03-14|30187654321|11|11|1|1|-1|0|0|0|0|3월 급여")});
  EXPECT_EQ(f.logLines(), QStringList{QStringLiteral("대량입금-이용기관정보 자료입력, GiganID10 GIGAN002, IcheDate 2024-03-14, "
                                                     "SendDate , STime , RDate , TotNo 0, TotMoney 0, DataNo , State -1")});
  EXPECT_EQ(headers.cellText(0, 6), QStringLiteral("이체자료없음"));
  EXPECT_EQ(headers.value(QStringLiteral("MoBankNoTxt")), QStringLiteral("301-87-654321"));
}

TEST_F(DepositHeaderTest, EditChecksAndRefusals) {
  const qint64 id = f.addHeader(1);
  ASSERT_TRUE(headers.open());
  struct Case {
    const char* field;
    const char* text;
    const char* message;
    const char* focus;
  } cases[] = {
      {"Pass", "", "기관비밀번호 항목이 누락되었습니다.", "Pass"},
      {"Comment", "휴가비 😀", "", "Comment"},  // the message names the character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    f.messages.clear();
    ASSERT_TRUE(headers.edit());
    headers.setValue(QStringLiteral("IcheDate"), QStringLiteral("2024-03-15"));
    headers.setValue(QString::fromLatin1(c.field), QString::fromUtf8(c.text));
    EXPECT_FALSE(headers.save());
    ASSERT_EQ(f.messages.log().size(), 1);
    if (*c.message) {
      EXPECT_EQ(f.messages.log()[0], QStringLiteral("information: ") + QString::fromUtf8(c.message));
    } else {
      EXPECT_TRUE(f.messages.log()[0].contains(QStringLiteral("😀")));
    }
    EXPECT_EQ(headers.focus(), QString::fromLatin1(c.focus));
    headers.cancel();
  }
  // A password takes eight printable Latin characters; the edit is logged as such.
  ASSERT_TRUE(headers.edit());
  EXPECT_EQ(headers.setValue(QStringLiteral("Pass"), QStringLiteral("pw01가123456")), QStringLiteral("pw011234"));
  headers.setValue(QStringLiteral("Pass"), QStringLiteral("pw01"));
  headers.setValue(QStringLiteral("IcheDate"), QStringLiteral("20240315"));
  EXPECT_TRUE(headers.save());
  EXPECT_EQ(f.one(QStringLiteral("SELECT IcheDate || '|' || IcheEDate FROM Tong1 WHERE TongID = :id"), {{QStringLiteral(":id"), id}}),
            QStringLiteral("2024-03-15|2024-03-15"));
  EXPECT_TRUE(f.logLines().last().startsWith(QStringLiteral("대량입금-이용기관정보 자료수정, GiganID10 GIGAN001, IcheDate 2024-03-15")));
}

TEST_F(DepositHeaderTest, InsertNeedsAnInstitutionWithADepositCode) {
  f.exec(QStringLiteral("UPDATE UserCode SET TOID10 = ''"));
  ASSERT_TRUE(headers.open());
  EXPECT_FALSE(headers.insert());
  EXPECT_FALSE(headers.editing());
  EXPECT_EQ(f.messages.log(),
            QStringList{QStringLiteral("information: 환경설정의 이용자설정에서 기관코드을 등록하신 후 작업하십시오.")});
}

TEST_F(DepositHeaderTest, DoubleClickTogglesOnlyWaitingAndHeldBatches) {
  struct Case {
    int state;
    bool yes;
    int after;
  } cases[] = {{2, true, 2}, {3, true, 3}, {-1, true, -1}, {1, false, 1}, {1, true, 0}, {0, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    f.exec(QStringLiteral("DELETE FROM Tong1"));
    f.exec(QStringLiteral("DELETE FROM Tong2"));
    const qint64 id = f.addHeader(c.state);
    f.addDetail(id, QStringLiteral("11"), QStringLiteral("30112345678"), 1000, QStringLiteral("Z"), c.state);
    f.addDetail(id, QStringLiteral("04"), QStringLiteral("1234567890"), 2000, QStringLiteral("Z"), c.state);
    ASSERT_TRUE(headers.open());
    f.messages.clear();
    const bool asks = c.state == 0 || c.state == 1;
    if (asks) c.yes ? f.messages.answerYes() : f.messages.answerNo();
    EXPECT_EQ(headers.toggle(0), asks && c.yes);
    EXPECT_EQ(f.messages.log().size(), asks ? 1 : 0);
    EXPECT_EQ(f.rows(QStringLiteral("SELECT State FROM Tong1 UNION ALL SELECT DISTINCT State FROM Tong2")),
              QStringList({QString::number(c.after), QString::number(c.after)}));
  }
  EXPECT_EQ(f.messages.log(), QStringList{QStringLiteral("confirm(No): \"송신불가\"를 \"송신대기\"로 변환하시겠습니까?")});
}

TEST_F(DepositHeaderTest, DeletingHeadersTakesTheirDetailsAndLogsEach) {
  const qint64 a = f.addHeader(1), b = f.addHeader(0), c = f.addHeader(1);
  for (qint64 h : {a, b, c}) f.addDetail(h, QStringLiteral("11"), QStringLiteral("30112345678"), 1000);
  ASSERT_TRUE(headers.open());
  headers.setSelectedRows({0, 2});
  f.messages.answerYes().answerNo();  // the second question stops it
  EXPECT_FALSE(headers.removeSelected());
  EXPECT_EQ(f.one(QStringLiteral("SELECT count(*) FROM Tong1")), QStringLiteral("3"));

  headers.setSelectedRows({0, 2});
  f.messages.clear();
  f.messages.answerYes().answerYes();
  EXPECT_TRUE(headers.removeSelected());
  EXPECT_EQ(f.messages.log().first(), QStringLiteral("confirm(No): 선택된 2개의 자료를 삭제하시겠습니까?"));
  EXPECT_EQ(f.rows(QStringLiteral("SELECT TongID FROM Tong1 UNION ALL SELECT DISTINCT TongID FROM Tong2")),
            QStringList({QString::number(b), QString::number(b)}));
  EXPECT_EQ(f.logLines(),
            QStringList({QStringLiteral("대량입금-이용기관정보 자료삭제, GiganID , IcheDate 2024-03-14, SendDate , STime , RDate , "
                                        "TotNo 0, TotMoney 0, DataNo , State 1"),
                         QStringLiteral("대량입금-이용기관정보 자료삭제, GiganID , IcheDate 2024-03-14, SendDate , STime , RDate , "
                                        "TotNo 0, TotMoney 0, DataNo , State 1")}));
  EXPECT_EQ(headers.rowCount(), 1);
  EXPECT_TRUE(headers.selectedRows().isEmpty());
}

TEST_F(DepositHeaderTest, SearchByInstitutionAndDates) {
  for (const char* date : {"2024-03-14", "2024-03-20", "2024-03-25"})
    f.exec(QStringLiteral("INSERT INTO Tong1 (TongID, GiganID10, IcheDate, State) VALUES ((SELECT COALESCE(MAX(TongID), 0) + 1 FROM Tong1), "
                          "'GIGAN001', :d, 1)"),
           {{QStringLiteral(":d"), QString::fromLatin1(date)}});
  f.exec(QStringLiteral("INSERT INTO Tong1 (TongID, GiganID10, IcheDate, State) VALUES (9, 'GIGAN002', '2024-03-20', 1)"));
  ASSERT_TRUE(headers.open());
  batches::HeaderCriteria c{QStringLiteral("GIGAN001"), QStringLiteral("2024-03-15"), QString()};
  EXPECT_TRUE(headers.find(c, true));
  EXPECT_EQ(headers.currentRow(), 1);
  EXPECT_TRUE(headers.find(c, false));
  EXPECT_EQ(headers.currentRow(), 2);
  EXPECT_FALSE(headers.find(c, false));
  EXPECT_EQ(headers.currentRow(), 2);
  // An end before the start finds nothing; a date that is no date is named.
  EXPECT_FALSE(headers.find({QString(), QStringLiteral("2024-03-25"), QStringLiteral("2024-03-14")}, true));
  QString focus;
  EXPECT_FALSE(headers.find({QString(), QString(), QStringLiteral("2024-13-01")}, true, &focus));
  EXPECT_EQ(focus, QStringLiteral("to"));
  EXPECT_EQ(f.messages.log(), QStringList({QStringLiteral("information: 더이상 조건에 해당하는 자료가 없습니다."),
                                           QStringLiteral("information: 조건에 해당하는 자료가 없습니다."),
                                           QStringLiteral("information: 검색 조건으로 입력된 일자 데이타가 적합하지 않습니다.")}));
  // Sorted by institution code, the other institution's batch comes last.
  headers.sort(1);  // 기관코드 순으로 정렬
  EXPECT_EQ(headers.cellText(3, 0), QStringLiteral("GIGAN002"));
}

TEST_F(DepositHeaderTest, TextFileOfABatch) {
  const qint64 id = f.addHeader(3);
  f.exec(QStringLiteral("INSERT INTO Tong2 (TongID, BankCode, BankNo, IcheDate, IcheMoney, IcheYebu, State, Bigo, Gubun, Salary, "
                        "NapbuNo, Kita, ResultID4, Rdate, Sdate, Stime) VALUES "
                        "(:h, '11', '12345678901', '2024-03-14', 1500000, 'Y', 3, '홍길동', '01', 1, 'P-001', '3월분', '0000', "
                        "'2024-03-15', '2024-03-13', '16:05:09'), "
                        "(:h, '04', '9876543210', '2024-03-14', 123456789, 'N', 3, '가나다라마바사아자차카', '02', 2, '', '', '0101', "
                        "'2024-03-15', '2024-03-13', '16:05:09'), "
                        "(:h, '99', '1', '2024-03-14', 7, 'Z', 1, 'Kim \"Q\"', 'ZZ', NULL, NULL, NULL, NULL, NULL, NULL, NULL)"),
         {{QStringLiteral(":h"), id}});
  ASSERT_TRUE(headers.open());
  const QString file = f.home.path(QStringLiteral("out/batch.txt"));
  QDir().mkpath(f.home.path(QStringLiteral("out")));
  EXPECT_EQ(headers.printOption().fileName, f.home.program() + QStringLiteral("FbTarn.txt"));
  headers.printOption().toFile = true;
  headers.printOption().fileName = file;
  EXPECT_TRUE(headers.print());
  EXPECT_EQ(f.messages.log().last(), QStringLiteral("information: 파일 \"") + file + QStringLiteral("\"에 저장했습니다."));
  QFile golden(sourceFolder() + QStringLiteral("/tests/client/batches/golden/deposit_export.txt"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.home.read(QStringLiteral("out/batch.txt")), golden.readAll());

  // An existing file is kept when the user says No; the failed rows only; none left to write.
  f.messages.clear();
  f.messages.answerNo();
  headers.printOption().data = batches::TFBPrintOption::Failed;
  EXPECT_FALSE(headers.print());
  EXPECT_EQ(f.messages.log(),
            QStringList{QStringLiteral("confirm(No): 파일 \"") + file + QStringLiteral("\"가 이미 존재합니다.\r\r덮어 쓰시겠습니까 ?")});
  f.exec(QStringLiteral("UPDATE Tong2 SET IcheYebu = 'Y'"));
  f.messages.clear();
  EXPECT_FALSE(headers.print());
  EXPECT_EQ(f.messages.log(), QStringList{QStringLiteral("information: 출력할 내용이 없습니다.")});
}

}  // namespace
