// Bulk deposit documents: the bytes of a whole document, the grouping into files, the
// bookkeeping stamps, the fund names, and what stops the generator.
#include <QDir>

#include "client/documents/OutboundRecords.h"
#include "common/Progress.h"
#include "tests/client/documents/outbound/OutboundFixture.h"

using namespace documents;

namespace {

const QString kInstitution = QStringLiteral("GAONCO0001");

// Every test starts with one registered institution whose code is kInstitution. Its TONGOUT value
// becomes the third field of each report line, as in "1|...|tg001|4|296000".
class OutboundDeposit : public OutboundTest {
 protected:
  void SetUp() override {
    // The base SetUp creates the temporary home, the database and the send folder, so it has to
    // run before any row is inserted.
    OutboundTest::SetUp();
    institution(QStringLiteral("가온상사"), {{QStringLiteral("TOID10"), kInstitution},
                                            {QStringLiteral("TONGOUT"), QStringLiteral("tg001")},
                                            {QStringLiteral("TOBCODE"), QStringLiteral("GAON001")}});
  }

  // Each call takes a fresh run from the fixture, with a fixed generation time and a divisor of
  // 1009. It returns true when documents were written and false when no batch waits. Failures
  // arrive as GenerationError, which several tests catch.
  bool build() {
    OutboundRun r = run();
    return BuildDepositDocuments(r);
  }

  // The records of a document after its envelope header, without CR LF.
  QList<QByteArray> records(const QString& file) {
    // Records end in CR LF and the envelope header comes first. So "H\r\nS\r\nE\r\n" splits into
    // "H\r", "S\r", "E\r" and an empty tail. Dropping the first and last parts and chopping each
    // '\r' leaves "S" and "E".
    QList<QByteArray> out = sendFile(file).split('\n');
    out.removeFirst();  // the envelope header
    out.removeLast();   // after the last CR LF
    for (QByteArray& r : out) r.chop(1);
    return out;
  }
  // Reads a named field of a detail record through the detail layout. The fund-name cases show
  // that a field of twelve spaces reads as an empty string.
  static QString field(const QByteArray& record, const QString& name) {
    return transferDetailLayout().text(record, name);
  }
};

TEST_F(OutboundDeposit, WritesTheDocumentByteForByte) {
  // CodeV maps a detail's Gubun to the fund name written in its record. The name for "02" has
  // seven characters, and the 12-byte field keeps only six of them, as r[4] checks.
  insert(QStringLiteral("CodeV"), {{QStringLiteral("Id"), QStringLiteral("01")}, {QStringLiteral("Name"), QStringLiteral("급여이체")}});
  insert(QStringLiteral("CodeV"), {{QStringLiteral("Id"), QStringLiteral("02")}, {QStringLiteral("Name"), QStringLiteral("가나다라마바사")}});
  // The batch's Salary of 3 chooses the fallback fund name for any detail whose Gubun has no CodeV
  // row. A detail's own Salary goes into its own record.
  const qint64 id = header(QStringLiteral("Tong1"), kInstitution, QStringLiteral("2024-05-20"), {{QStringLiteral("Salary"), 3}});
  detail(QStringLiteral("Tong2"), id, QStringLiteral("04"), QStringLiteral("123-456-789"), 1000,
         {{QStringLiteral("Gubun"), QStringLiteral("01")}, {QStringLiteral("NapbuNo"), QStringLiteral("P001")},
          {QStringLiteral("Salary"), 1}});
  // "BG" writes its own 20-byte remark, cut after 12 bytes without splitting a character.
  detail(QStringLiteral("Tong2"), id, QStringLiteral("11"), QStringLiteral("30101234567"), 250000,
         {{QStringLiteral("Gubun"), QStringLiteral("BG")}, {QStringLiteral("Kita"), QStringLiteral("a가나다라마바사아자b")},
          {QStringLiteral("Salary"), 2}});
  // Gubun "99" has no CodeV row and this detail sets no Salary. Its record therefore takes the
  // batch's fallback name and reads Salary "0".
  detail(QStringLiteral("Tong2"), id, QStringLiteral("13"), QStringLiteral("13-0000-5555"), 15000,
         {{QStringLiteral("Gubun"), QStringLiteral("99")}});
  detail(QStringLiteral("Tong2"), id, QStringLiteral("16"), QStringLiteral("9988776655"), 30000,
         {{QStringLiteral("Gubun"), QStringLiteral("02")}, {QStringLiteral("Salary"), 3}});

  ASSERT_TRUE(build());
  EXPECT_EQ(sendFiles(), QStringList{QStringLiteral("Tong1_1")});
  const QByteArray written = sendFile(QStringLiteral("Tong1_1"));
  // Compares the output with the checked-in golden file. With FBTARN_UPDATE_GOLDEN=1 the fixture
  // first rewrites that file from this output.
  EXPECT_EQ(written, golden(QStringLiteral("Tong1_1"), written));
  // One report line per batch: four details and 1000 + 250000 + 15000 + 30000 = 296000.
  EXPECT_EQ(report_.texts(), QStringList{QStringLiteral("1|가온상사|tg001|4|296000")});

  const QList<QByteArray> r = records(QStringLiteral("Tong1_1"));
  // One S record, the four D records in the order they were entered, and one E record.
  ASSERT_EQ(r.size(), 6);
  EXPECT_EQ(field(r[1], QStringLiteral("FundName")), QStringLiteral("급여이체"));
  // Checks the raw bytes of the remark. A character that would straddle the twelfth byte is left
  // out and a space pads the field, so no half character is written.
  EXPECT_EQ(transferDetailLayout().raw(r[2], QStringLiteral("FundName")), QByteArray("a\xB0\xA1\xB3\xAA\xB4\xD9\xB6\xF3\xB8\xB6 "));
  EXPECT_EQ(field(r[3], QStringLiteral("FundName")), QStringLiteral("정부지원"));  // not in CodeV: the batch's kind
  EXPECT_EQ(field(r[4], QStringLiteral("FundName")), QStringLiteral("가나다라마바"));
  // Bank codes go out as three digits. The expected values show this is not plain zero-padding,
  // since "13" is written as "012".
  EXPECT_EQ(field(r[1], QStringLiteral("BankCode")), QStringLiteral("004"));
  EXPECT_EQ(field(r[2], QStringLiteral("BankCode")), QStringLiteral("011"));
  EXPECT_EQ(field(r[3], QStringLiteral("BankCode")), QStringLiteral("012"));
  EXPECT_EQ(field(r[4], QStringLiteral("BankCode")), QStringLiteral("016"));
  EXPECT_EQ(field(r[3], QStringLiteral("Salary")), QStringLiteral("0"));  // none set
}

TEST_F(OutboundDeposit, BatchesOfOneInstitutionAndDateShareADocument) {
  // Five batches. held (State 0) and sent (State 2) are not waiting and stay out. first and second
  // share institution and date, so they share one document. later's date gets a document of its
  // own.
  const qint64 first = header(QStringLiteral("Tong1"), kInstitution, QStringLiteral("2024-05-20"));
  const qint64 held = header(QStringLiteral("Tong1"), kInstitution, QStringLiteral("2024-05-20"), {{QStringLiteral("State"), 0}});
  const qint64 second = header(QStringLiteral("Tong1"), kInstitution, QStringLiteral("2024-05-20"));
  const qint64 later = header(QStringLiteral("Tong1"), kInstitution, QStringLiteral("2024-05-21"));
  const qint64 sent = header(QStringLiteral("Tong1"), kInstitution, QStringLiteral("2024-05-20"), {{QStringLiteral("State"), 2}});
  detail(QStringLiteral("Tong2"), first, QStringLiteral("04"), QStringLiteral("111"), 100);
  detail(QStringLiteral("Tong2"), first, QStringLiteral("04"), QStringLiteral("112"), 200);
  detail(QStringLiteral("Tong2"), held, QStringLiteral("04"), QStringLiteral("113"), 300);
  detail(QStringLiteral("Tong2"), second, QStringLiteral("04"), QStringLiteral("114"), 400);
  detail(QStringLiteral("Tong2"), later, QStringLiteral("04"), QStringLiteral("115"), 500);
  detail(QStringLiteral("Tong2"), sent, QStringLiteral("04"), QStringLiteral("116"), 600);

  ASSERT_TRUE(build());
  EXPECT_EQ(sendFiles(), (QStringList{QStringLiteral("Tong1_1"), QStringLiteral("Tong1_2")}));
  const QList<QByteArray> one = records(QStringLiteral("Tong1_1"));
  // first contributes two details and second one, while held's detail is skipped with its batch.
  ASSERT_EQ(one.size(), 5);  // S, three D, E
  QStringList keys, sequences;
  for (int i = 1; i <= 3; ++i) {
    keys << field(one[i], QStringLiteral("BatchKey"));
    sequences << field(one[i], QStringLiteral("Sequence"));
  }
  // BatchKey is the batch's ordinal over the whole run followed by the generation time 09:05:07.
  // So both details of first carry 001 and the detail of second carries 002.
  EXPECT_EQ(keys, (QStringList{"001090507", "001090507", "002090507"}));
  // Sequence counts the detail records of one document from 1, running across its batches.
  EXPECT_EQ(sequences, (QStringList{"0000001", "0000002", "0000003"}));
  // The trailer starts with 0000005 for the five records and 0000003 for the three details. Then
  // comes a 15-digit total of 100 + 200 + 400 = 700.
  EXPECT_TRUE(one[4].startsWith("E00000050000003000000000000700"));

  // The next date: its own document, the ordinal runs on, the sequence starts again.
  const QList<QByteArray> two = records(QStringLiteral("Tong1_2"));
  ASSERT_EQ(two.size(), 3);
  EXPECT_EQ(transferStartLayout().text(two[0], QStringLiteral("TransferDate")), QStringLiteral("20240521"));
  // later is the third waiting batch, so its key carries ordinal 003 even though it opens a new
  // document.
  EXPECT_EQ(field(two[1], QStringLiteral("BatchKey")), QStringLiteral("003090507"));
  EXPECT_EQ(field(two[1], QStringLiteral("Sequence")), QStringLiteral("0000001"));

  // Report lines follow batches, not documents: three lines, although only two documents were
  // written.
  EXPECT_EQ(report_.texts(), (QStringList{"1|가온상사|tg001|2|300", "1|가온상사|tg001|1|400", "1|가온상사|tg001|1|500"}));
  // Each waiting batch gets the generation date and time, and its ordinal as DataNo. Its State is
  // left at 1. The held and sent rows keep their nulls.
  EXPECT_EQ(rows(QStringLiteral("SELECT TongID, SendDate, Stime, DataNo, State FROM Tong1 ORDER BY TongID")),
            (QStringList{QStringLiteral("%1|2024-05-17|09:05:07|1|1").arg(first), QStringLiteral("%1|<null>|<null>|<null>|0").arg(held),
                         QStringLiteral("%1|2024-05-17|09:05:07|2|1").arg(second),
                         QStringLiteral("%1|2024-05-17|09:05:07|3|1").arg(later), QStringLiteral("%1|<null>|<null>|<null>|2").arg(sent)}));
  // A detail's DataNo is its sequence in its document, and its IcheDate is its batch's transfer
  // date. So 115 restarts at 1 in the second document.
  EXPECT_EQ(rows(QStringLiteral("SELECT BankNo, DataNo, IcheDate FROM Tong2 ORDER BY Tong2ID")),
            (QStringList{"111|1|2024-05-20", "112|2|2024-05-20", "113|<null>|<null>", "114|3|2024-05-20", "115|1|2024-05-21",
                         "116|<null>|<null>"}));
}

// Two batches of one document whose details were entered in turns: each record's sequence in
// the document is the stamp its row gets, whether a batch's rows are one run of ids or not.
TEST_F(OutboundDeposit, DetailsEnteredInTurnsAreStampedWithTheirPlaceInTheDocument) {
  // Three batches with the same institution and date, which therefore share one document.
  const qint64 a = header(QStringLiteral("Tong1"), kInstitution, QStringLiteral("2024-05-20"));
  const qint64 b = header(QStringLiteral("Tong1"), kInstitution, QStringLiteral("2024-05-20"));
  const qint64 c = header(QStringLiteral("Tong1"), kInstitution, QStringLiteral("2024-05-20"));
  int n = 0;
  // Details are entered in turns. Batch a holds accounts 1, 3 and 5, b holds 2 and 4, and c holds
  // 6 and 7.
  for (const qint64 id : {a, b, a, b, a, c, c}) detail(QStringLiteral("Tong2"), id, QStringLiteral("04"), QString::number(++n), n);

  ASSERT_TRUE(build());
  QStringList written;
  // mid(1, 7) skips the S record and takes the seven detail records. toInt drops the leading zeros
  // of Sequence.
  for (const QByteArray& r : records(QStringLiteral("Tong1_1")).mid(1, 7))
    written << field(r, QStringLiteral("Account")) + u'|' + QString::number(field(r, QStringLiteral("Sequence")).toInt());
  // Records are written batch by batch, starting with a's details. So account 2 is fourth in the
  // document although it was entered second.
  EXPECT_EQ(written, (QStringList{"1|1", "3|2", "5|3", "2|4", "4|5", "6|6", "7|7"}));
  // Ordered by DataNo, the stamped rows give back exactly the written order, which ties every
  // record to its row.
  EXPECT_EQ(rows(QStringLiteral("SELECT BankNo || '|' || DataNo FROM Tong2 ORDER BY DataNo")), written);
}

TEST_F(OutboundDeposit, ABatchWithoutDetailsStillGoesOut) {
  const qint64 id = header(QStringLiteral("Tong1"), kInstitution, QStringLiteral("2024-05-20"));
  ASSERT_TRUE(build());
  const QList<QByteArray> r = records(QStringLiteral("Tong1_1"));
  // A batch with no details still yields a document, holding only S and E.
  ASSERT_EQ(r.size(), 2);
  // An empty trailer: a record count of 2 and zero details, then zero-filled fields and space
  // padding. It comes to 198 bytes in all (1 + 7 + 7 + 15 + 66 + 4 + 98).
  EXPECT_EQ(r[1], QByteArray("E00000020000000") + QByteArray(15 + 3 * 22, '0') + "0000" + QByteArray(98, ' '));
  EXPECT_EQ(report_.texts(), QStringList{QStringLiteral("1|가온상사|tg001|0|0")});
  // The batch is still stamped, with ordinal 1 and the generation date.
  EXPECT_EQ(rows(QStringLiteral("SELECT DataNo, SendDate FROM Tong1 WHERE TongID = %1").arg(id)), QStringList{"1|2024-05-17"});
}

TEST_F(OutboundDeposit, FundNameByFundKindAndSalaryKind) {
  // A fund kind whose name is only spaces: its code is written, but its name field stays blank.
  insert(QStringLiteral("CodeV"), {{QStringLiteral("Id"), QStringLiteral("05")}, {QStringLiteral("Name"), QStringLiteral("  ")}});
  struct Case {
    int salary;
    const char* gubun;
    const char* code;
    const char* name;
  };
  // All six batches share institution and date, so they land in one document in this order. A
  // Gubun without a CodeV row is written with code 999 and the fallback name chosen by the batch's
  // Salary; Salary 4 gives no name.
  const Case cases[] = {
      {1, "77", "999", "급여"}, {2, "77", "999", "기타입금"}, {3, "", "999", "정부지원"},
      {4, "77", "999", ""},     {1, "05", "005", ""},  // a fund kind without a name: twelve spaces
      {1, "BG", "999", ""},                           // "BG" without a remark
  };
  for (const Case& c : cases) {
    const qint64 id = header(QStringLiteral("Tong1"), kInstitution, QStringLiteral("2024-05-20"), {{QStringLiteral("Salary"), c.salary}});
    detail(QStringLiteral("Tong2"), id, QStringLiteral("04"), QStringLiteral("1"), 1, {{QStringLiteral("Gubun"), QString::fromUtf8(c.gubun)}});
  }
  ASSERT_TRUE(build());
  const QList<QByteArray> r = records(QStringLiteral("Tong1_1"));
  // One S record, one detail per case, and one E record.
  ASSERT_EQ(r.size(), std::size(cases) + 2);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(field(r[i + 1], QStringLiteral("FundCode")), QString::fromUtf8(cases[i].code)) << i;
    EXPECT_EQ(field(r[i + 1], QStringLiteral("FundName")), QString::fromUtf8(cases[i].name)) << i;
    // Every detail record is 198 bytes whatever its name, the same length as the E record of an
    // empty document.
    EXPECT_EQ(r[i + 1].size(), 198);
  }
}

TEST_F(OutboundDeposit, AnInstitutionWithoutItsRowStopsTheKindAndWritesNothing) {
  // A second institution registered with TOID10 only. It is used later to give the unknown batch a
  // row that lacks the other codes.
  institution(QStringLiteral("나중상사"), {{QStringLiteral("TOID10"), QStringLiteral("ZZ9")}});  // no document name
  const qint64 known = header(QStringLiteral("Tong1"), kInstitution, QStringLiteral("2024-05-20"));
  detail(QStringLiteral("Tong2"), known, QStringLiteral("04"), QStringLiteral("111"), 100);
  const qint64 unknown = header(QStringLiteral("Tong1"), QStringLiteral("NOSUCH"), QStringLiteral("2024-05-20"));
  detail(QStringLiteral("Tong2"), unknown, QStringLiteral("04"), QStringLiteral("112"), 100);
  // A snapshot of every row, used to show that the failure stamps nothing, not even the known
  // batch.
  const QStringList before = rows(QStringLiteral("SELECT * FROM Tong1")) + rows(QStringLiteral("SELECT * FROM Tong2"));

  try {
    // The unknown code stops the whole kind, so the known batch is not written either.
    build();
    FAIL() << "no failure";
  } catch (const GenerationError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("[대량입금] 기관코드 \"NOSUCH\"의 이용기관 정보가 없어 송신 자료를 만들 수 없습니다.\r"
                                          "환경설정의 이용자설정에서 기관을 등록한 뒤 다시 송신하십시오."));
  }
  // After the failure: nothing in the send folder, no report line, and no row changed.
  EXPECT_TRUE(sendFiles().isEmpty());
  EXPECT_TRUE(report_.lines.isEmpty());
  EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Tong1")) + rows(QStringLiteral("SELECT * FROM Tong2")), before);

  // Pointing the batch at ZZ9 gives it an institution row, but that row carries only TOID10, and
  // the kind still stops.
  connection().execOrThrow(QStringLiteral("UPDATE Tong1 SET GiganID10 = 'ZZ9' WHERE TongID = %1").arg(unknown));
  EXPECT_THROW(build(), GenerationError);  // its row has no document name
  EXPECT_TRUE(sendFiles().isEmpty());
}

TEST_F(OutboundDeposit, AFailureHalfwayLeavesNoDocumentAndNoStamp) {
  // The first document (2024-05-20) is valid. Every fault is placed on last, in the 2024-05-21
  // document, so a failure there must also undo the already finished first document.
  const qint64 first = header(QStringLiteral("Tong1"), kInstitution, QStringLiteral("2024-05-20"));
  detail(QStringLiteral("Tong2"), first, QStringLiteral("04"), QStringLiteral("111"), 100);
  const qint64 second = header(QStringLiteral("Tong1"), kInstitution, QStringLiteral("2024-05-21"));
  detail(QStringLiteral("Tong2"), second, QStringLiteral("11"), QStringLiteral("301-01-2345"), 100);
  // detail returns the rowid, which each case's SQL uses as Tong2ID.
  const qint64 last = detail(QStringLiteral("Tong2"), second, QStringLiteral("11"), QStringLiteral("3010123"), 100);
  const QStringList before = rows(QStringLiteral("SELECT * FROM Tong1")) + rows(QStringLiteral("SELECT * FROM Tong2"));
  // Errors about a detail start with the kind, the institution code, the transfer date and the
  // account number. Each case appends its own reason.
  const QString label = QStringLiteral("[대량입금] 기관코드 GAONCO0001, 이체일자 2024-05-21, 계좌번호 ");

  // Each fault sits in the second document, after the first one was complete.
  struct Case {
    QString change;  // SQL on the last detail, or a folder in the way of the second document
    QString message;
  };
  const Case cases[] = {
      {QStringLiteral("UPDATE Tong2 SET BankNo = '3010123X' WHERE Tong2ID = %1"),
       label + QStringLiteral("3010123X: 계좌번호 \"3010123X\"가 숫자로 끝나지 않습니다.")},
      {QStringLiteral("UPDATE Tong2 SET Gubun = 'BG', Kita = '상여금😀' WHERE Tong2ID = %1"),
       label + QStringLiteral("3010123: \"😀\" 문자는 사용할 수 없습니다.")},
      {QStringLiteral("UPDATE Tong2 SET IcheMoney = -5000 WHERE Tong2ID = %1"),
       label + QStringLiteral("3010123: 이체금액 -5,000원은 보낼 수 없습니다.")},
      {QStringLiteral("folder"), QStringLiteral("송신 파일 \"%1Tong1_2\"을 송신 폴더에 둘 수 없습니다.").arg(send_)},
      // A detail that does not take its stamp: the document would carry a record no result
      // could find again.
      {QStringLiteral("CREATE TRIGGER KeepDetail BEFORE UPDATE ON Tong2 WHEN old.Tong2ID = %1 BEGIN SELECT RAISE(IGNORE); END"),
       QStringLiteral("[대량입금] 기관코드 GAONCO0001, 이체일자 2024-05-21: 송신 자료에 쓴 2건 중 1건만 기록되어 송신 자료를 만들지 "
                      "않았습니다.")},
  };
  for (const Case& c : cases) {
    // The state before this case's fault, used afterwards to check that undoing the fault restores
    // it.
    const QStringList clean = rows(QStringLiteral("SELECT * FROM Tong1")) + rows(QStringLiteral("SELECT * FROM Tong2"));
    // A directory named like the second document's file takes that name in the send folder.
    if (c.change == QLatin1String("folder")) ASSERT_TRUE(QDir(send_).mkdir(QStringLiteral("Tong1_2")));
    else connection().execOrThrow(c.change.arg(last));
    // The state with the fault in place. The failed build must leave exactly this, with no stamp
    // added.
    const QStringList faulty = rows(QStringLiteral("SELECT * FROM Tong1")) + rows(QStringLiteral("SELECT * FROM Tong2"));
    try {
      build();
      ADD_FAILURE() << "no failure: " << c.change.toStdString();
    } catch (const GenerationError& e) {
      // Checked with startsWith, since more text may follow the reason.
      EXPECT_TRUE(e.message().startsWith(c.message)) << e.what();
    }
    EXPECT_TRUE(sendFiles().isEmpty()) << c.change.toStdString();
    // The staging folder beside the send folder must be gone after a failure too.
    EXPECT_FALSE(QDir(send_ + QStringLiteral(".generating")).exists());
    EXPECT_TRUE(report_.lines.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Tong1")) + rows(QStringLiteral("SELECT * FROM Tong2")), faulty);
    // Put the fault right again.
    QDir(send_).rmdir(QStringLiteral("Tong1_2"));
    connection().execOrThrow(QStringLiteral("DROP TRIGGER IF EXISTS KeepDetail"));
    // Puts the last detail back to the values detail() gave it.
    connection().execOrThrow(QStringLiteral("UPDATE Tong2 SET BankNo = '3010123', Gubun = NULL, Kita = NULL, IcheMoney = 100 "
                                            "WHERE Tong2ID = %1").arg(last));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Tong1")) + rows(QStringLiteral("SELECT * FROM Tong2")), clean);
  }
  // With every fault undone, the tables match the state before the loop, and a build then writes
  // both documents.
  EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Tong1")) + rows(QStringLiteral("SELECT * FROM Tong2")), before);
  EXPECT_TRUE(build());
  EXPECT_EQ(sendFiles(), (QStringList{QStringLiteral("Tong1_1"), QStringLiteral("Tong1_2")}));
}

// One step per batch; the user's cancel at any step leaves everything as it was.
TEST_F(OutboundDeposit, ProgressStepsPerBatchAndCancelWritesNothing) {
  // step() returns false, meaning cancel, on its cancelAt-th call. With 0 no call matches, so that
  // instance never cancels.
  class CountingProgress final : public Progress {
   public:
    explicit CountingProgress(int cancelAt) : cancelAt_(cancelAt) {}
    void start(const QString& text, int total) override { log << QStringLiteral("start %1 %2").arg(text).arg(total); }
    bool step() override {
      log << QStringLiteral("step");
      return log.count(QStringLiteral("step")) != cancelAt_;
    }
    void finish() override { log << QStringLiteral("finish"); }
    QStringList log;

   private:
    int cancelAt_;
  };
  // Three batches on three dates, all without details: three documents and three steps.
  for (int i = 0; i < 3; ++i) header(QStringLiteral("Tong1"), kInstitution, QStringLiteral("2024-05-2%1").arg(i));
  const QStringList before = rows(QStringLiteral("SELECT * FROM Tong1"));

  CountingProgress cancelling(2);
  OutboundRun r = run();
  r.progress = &cancelling;
  EXPECT_THROW(BuildDepositDocuments(r), GenerationError);
  // start receives the batch count as its total. After the cancel at the second step, finish is
  // still called and no third step follows.
  EXPECT_EQ(cancelling.log, (QStringList{QStringLiteral("start 대량입금 송신 자료를 만들고 있습니다. 3"), "step", "step", "finish"}));
  EXPECT_TRUE(sendFiles().isEmpty());
  // A cancel leaves every batch unstamped.
  EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Tong1")), before);

  // Reuses r, which keeps the fixture's generation time and divisor.
  CountingProgress patient(0);
  r.progress = &patient;
  EXPECT_TRUE(BuildDepositDocuments(r));
  EXPECT_EQ(patient.log.count(QStringLiteral("step")), 3);
  EXPECT_EQ(sendFiles().size(), 3);
}

TEST_F(OutboundDeposit, NothingWaitingWritesNothing) {
  // State -1 is not waiting, so nothing can be generated.
  header(QStringLiteral("Tong1"), kInstitution, QStringLiteral("2024-05-20"), {{QStringLiteral("State"), -1}});
  // When nothing waits the build returns false rather than throwing.
  EXPECT_FALSE(build());
  EXPECT_TRUE(sendFiles().isEmpty());
  EXPECT_TRUE(report_.lines.isEmpty());
}

TEST_F(OutboundDeposit, MoreBatchesThanAKeyCanCountAreRefused) {
  // Rows are inserted in one transaction with TongID set directly, bypassing header().
  db::Transaction tx(connection());
  for (int i = 1; i <= 1000; ++i)
    connection().execOrThrow(QStringLiteral("INSERT INTO Tong1 (TongID, GiganID10, IcheDate, State) VALUES (%1, '%2', '2024-05-20', 1)")
                                 .arg(i)
                                 .arg(kInstitution));
  ASSERT_TRUE(tx.commit().ok);
  try {
    build();
    FAIL() << "no failure";
  } catch (const GenerationError& e) {
    // The batch ordinal in BatchKey has three digits, so a run allows at most 999 batches. 1000 is
    // refused and no file is written.
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("[대량입금] 송신대기 자료가 1000건입니다. 한 번에 999건까지"))) << e.what();
  }
  EXPECT_TRUE(sendFiles().isEmpty());
}

}  // namespace
