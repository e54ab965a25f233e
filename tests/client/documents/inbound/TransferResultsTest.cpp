// Transfer results in the 200-byte format: our own documents generated, answered the way the
// bank answers them, and applied back to the batches they came from.
#include "client/documents/BatchKey.h"
#include "client/documents/InboundRecords.h"
#include "common/Progress.h"
#include "tests/client/documents/inbound/InboundFixture.h"

using namespace documents;

namespace {

// Fixture that registers two institutions through settings keys; the received file names the tests
// use (TR001 for deposits, TR002 for withdrawals, AR001 for apartments) are the values set here
// under TONGIN, TONG2IN and APIN, and each result line names the institution whose settings own
// that file.
class TransferResults : public InboundTest {
 protected:
  void SetUp() override {
    InboundTest::SetUp();
    // One institution holds both the deposit settings (code D1, answered in TR001) and the
    // withdrawal settings (code W1, answered in TR002), so deposit and withdrawal result lines
    // carry the same institution name.
    institution(QStringLiteral("가온상사"), {{QStringLiteral("TOID10"), QStringLiteral("D1")},
                                            {QStringLiteral("TONGOUT"), QStringLiteral("TG001")},
                                            {QStringLiteral("TOBCODE"), QStringLiteral("GAON001")},
                                            {QStringLiteral("TONGIN"), QStringLiteral("TR001")},
                                            {QStringLiteral("TOID210"), QStringLiteral("W1")},
                                            {QStringLiteral("TONG2OUT"), QStringLiteral("TW002")},
                                            {QStringLiteral("TO2BCODE"), QStringLiteral("GAON002")},
                                            {QStringLiteral("TONG2IN"), QStringLiteral("TR002")}});
    // The apartment institution: headers made with code A1 are sent in the Apt_1 document and
    // answered in AR001.
    institution(QStringLiteral("가온아파트"), {{QStringLiteral("APID10"), QStringLiteral("A1")},
                                              {QStringLiteral("APOUT"), QStringLiteral("AP001")},
                                              {QStringLiteral("APBCODE"), QStringLiteral("GAON003")},
                                              {QStringLiteral("APIN"), QStringLiteral("AR001")}});
  }

  // Two deposit batches of one institution and transfer date: one document, one section.
  void twoDepositBatches() {
    // First batch, Salary 1: three details whose amounts add up to 1500000 + 2500 + 300 = 1502800.
    a_ = header(QStringLiteral("Tong1"), QStringLiteral("D1"), QStringLiteral("2024-05-20"), {{QStringLiteral("Salary"), 1}});
    detail(QStringLiteral("Tong2"), a_, QStringLiteral("04"), QStringLiteral("111-222"), 1500000);
    // The default bank answer refuses this bank-11 detail; the expected row shows "N" with code
    // "0101".
    detail(QStringLiteral("Tong2"), a_, QStringLiteral("11"), QStringLiteral("3010009"), 2500);  // not transferred
    detail(QStringLiteral("Tong2"), a_, QStringLiteral("13"), QStringLiteral("1300"), 300);
    // Same institution code and transfer date as the first batch, so generation puts both into the
    // single Tong1_1 document.
    b_ = header(QStringLiteral("Tong1"), QStringLiteral("D1"), QStringLiteral("2024-05-20"), {{QStringLiteral("Salary"), 3}});
    detail(QStringLiteral("Tong2"), b_, QStringLiteral("20"), QStringLiteral("2000"), 700);
  }

  // A fresh InboundRun is built on each call, which lets a test process the same received file
  // twice.
  bool process() {
    InboundRun r = inbound();
    return ProcessDepositResults(r);
  }

  // Columns are joined with "|" in this order, so the expected strings read field by field against
  // the SELECT list.
  QStringList headers() {
    return rows(QStringLiteral("SELECT TongID, State, E1TotNo, E1TotMon, TotNo, TotMoney, E1JunNo, E1JunMon, E1JoNo, E1JoMon, "
                               "E1SucNo, E1SucMon, TOIO, Salary, Rdate FROM Tong1 ORDER BY TongID"));
  }
  QStringList details() {
    return rows(QStringLiteral("SELECT TongID, DataNo, State, IcheYebu, ResultID4, Rdate FROM Tong2 ORDER BY Tong2ID"));
  }

  // Row ids of the two headers, filled by the batch helpers.
  qint64 a_ = 0, b_ = 0;
};

TEST_F(TransferResults, AppliesTheBanksAnswerToEachBatchOfTheSection) {
  twoDepositBatches();
  // Generation returns the written documents keyed by file name; both batches sit in Tong1_1.
  const QHash<QString, QByteArray> sent = generateAndSend(QStringLiteral("Tong1"), generationTime());
  // The answer is received under TR001, the deposit answer file of this institution.
  received(QStringLiteral("TR001"), bankAnswer(sent.value(QStringLiteral("Tong1_1"))));

  // Each result line reads kind|institution|file|records|amount; the refused 2500 still counts in
  // the first batch's 3 records and 1502800.
  ASSERT_TRUE(process());
  // The first batch closes when the first D record of the second arrives, the second at E.
  EXPECT_EQ(results_.texts(), (QStringList{"1|가온상사|TR001|3|1502800", "1|가온상사|TR001|1|700"}));
  // "N" counts in the totals only; the transferred groups by the detail's bank code.
  const QStringList expectedHeaders{"1|3|3|1502800|3|1502800|0|0|1|300|1|1500000|1|1|2024-05-20",
                                    "2|3|1|700|1|700|0|0|0|0|1|700|1|3|2024-05-20"};
  // Worked through the first header: of 1502800, bank 04's 1500000 lands in E1SucNo/E1SucMon, bank
  // 13's 300 in E1JoNo/E1JoMon, and the refused 2500 only in E1TotNo/E1TotMon and TotNo/TotMoney;
  // E1JunNo stays 0.
  EXPECT_EQ(headers(), expectedHeaders);
  // DataNo runs on across the section, so the second batch's only detail is 4; accepted details
  // get ResultID4 "0000" and the refused one keeps the bank's "0101".
  const QStringList expectedDetails{"1|1|3|Y|0000|2024-05-20", "1|2|3|N|0101|2024-05-20", "1|3|3|Y|0000|2024-05-20",
                                    "2|4|3|Y|0000|2024-05-20"};
  EXPECT_EQ(details(), expectedDetails);

  // The same file again finds the same rows and writes the same values.
  results_.lines.clear();
  // Rows already in State 3 are matched again, so a repeated file is idempotent rather than
  // refused.
  ASSERT_TRUE(process());
  // Both batches report again, so a repeat still produces one result line per batch.
  EXPECT_EQ(results_.lines.size(), 2);
  EXPECT_EQ(headers(), expectedHeaders);
  EXPECT_EQ(details(), expectedDetails);
}

TEST_F(TransferResults, EachAppendedSectionFindsItsOwnSendRun) {
  // Two send runs, each with one batch of ordinal 1: only the send time tells them apart.
  a_ = header(QStringLiteral("Tong1"), QStringLiteral("D1"), QStringLiteral("2024-05-20"));
  detail(QStringLiteral("Tong2"), a_, QStringLiteral("04"), QStringLiteral("1000"), 100);
  // The fixture's generation time gives this run the send time 09:05:07, shown by the Stime check
  // below.
  const QByteArray first = generateAndSend(QStringLiteral("Tong1"), generationTime()).value(QStringLiteral("Tong1_1"));
  b_ = header(QStringLiteral("Tong1"), QStringLiteral("D1"), QStringLiteral("2024-05-21"));
  detail(QStringLiteral("Tong2"), b_, QStringLiteral("04"), QStringLiteral("2000"), 200);
  // Both runs number their only batch 1, so DataNo alone cannot match a section to its header.
  const QByteArray second =
      generateAndSend(QStringLiteral("Tong1"), QDateTime(QDate(2024, 5, 17), QTime(14, 0, 0))).value(QStringLiteral("Tong1_1"));
  // Same DataNo, different Stime: the send time is the only key that separates the two headers.
  ASSERT_EQ(rows(QStringLiteral("SELECT DataNo, Stime FROM Tong1 ORDER BY TongID")), (QStringList{"1|09:05:07", "1|14:00:00"}));

  // The later run's answer comes first; every detail of the first run is refused.
  received(QStringLiteral("TR001"),
           bankAnswer(second) + bankAnswer(first, [](const QString&) { return BankAnswer{"N", "1000"}; }));
  // Sections are matched by their own send time, not by their order in the file.
  ASSERT_TRUE(process());
  // Result lines follow file order, so the later run's 200 comes before the earlier run's 100.
  EXPECT_EQ(results_.texts(), (QStringList{"1|가온상사|TR001|1|200", "1|가온상사|TR001|1|100"}));
  // Only the first run's detail takes the refusal code "1000"; the second run's detail is
  // accepted.
  EXPECT_EQ(details(), (QStringList{"1|1|3|N|1000|2024-05-20", "2|1|3|Y|0000|2024-05-20"}));
  // Both sections found existing headers, so no header row was created.
  EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Tong1")), QStringList{"2"});
}

TEST_F(TransferResults, AResultOfAnUnknownBatchCreatesItInState3) {
  // Registers code 01 under a fund name, which the rebuilt details below are matched against.
  insert(QStringLiteral("CodeV"), {{QStringLiteral("Id"), QStringLiteral("01")}, {QStringLiteral("Name"), QStringLiteral("급여이체")}});
  a_ = header(QStringLiteral("Tong1"), QStringLiteral("D1"), QStringLiteral("2024-05-20"), {{QStringLiteral("Salary"), 3}});
  // Gubun and NapbuNo set here must come back from the answer alone, since the rows are deleted
  // before processing.
  detail(QStringLiteral("Tong2"), a_, QStringLiteral("11"), QStringLiteral("3010001"), 5000,
         {{QStringLiteral("Gubun"), QStringLiteral("01")}, {QStringLiteral("NapbuNo"), QStringLiteral("P1")}});
  detail(QStringLiteral("Tong2"), a_, QStringLiteral("04"), QStringLiteral("1234"), 7000);
  received(QStringLiteral("TR001"),
           bankAnswer(generateAndSend(QStringLiteral("Tong1"), generationTime()).value(QStringLiteral("Tong1_1"))));
  // Sent from another PC: this one has no such batch.
  connection().execOrThrow(QStringLiteral("DELETE FROM Tong2"));
  // Details go before headers; afterwards neither table holds a row the answer could match.
  connection().execOrThrow(QStringLiteral("DELETE FROM Tong1"));

  ASSERT_TRUE(process());
  // Two records totalling 5000 + 7000 = 12000 are reported even though no batch existed
  // beforehand.
  EXPECT_EQ(results_.texts(), QStringList{"1|가온상사|TR001|2|12000"});
  // The header is rebuilt from the answer: send time 09:05:07, DataNo 1, State 3, and the accepted
  // bank-11 detail counts in E1JunNo while the bank-04 one counts in E1SucNo.
  EXPECT_EQ(rows(QStringLiteral("SELECT TongID, GiganID10, FileGubun, BankCode, MoBankNo, IcheDate, IcheEDate, SendDate, Pass, "
                                "Rdate, Stime, DataNo, State, E1TotNo, E1TotMon, E1JunNo, E1SucNo, TOIO, Salary FROM Tong1")),
            QStringList{"1|D1|11|11|1234567890123|2024-05-20|2024-05-20|2024-05-17|1009|2024-05-20|09:05:07|1|3|2|12000|1|1|1|3"});
  // The fund kind by its name: "급여이체" is code 01 and salary kind 2 ("정부지원" would be 3).
  EXPECT_EQ(rows(QStringLiteral("SELECT TongID, BankCode, BankNo, IcheDate, IcheMoney, IcheYebu, ResultID4, NapbuNo, DataNo, "
                                "Rdate, State, Gubun, Salary FROM Tong2 ORDER BY DataNo")),
            (QStringList{"1|11|3010001|2024-05-20|5000|Y|0000|P1|1|2024-05-20|3|01|2",
                         "1|04|1234|2024-05-20|7000|Y|0000||2|2024-05-20|3|<null>|3"}));
}

TEST_F(TransferResults, ApartmentSectionsOfAnUnknownInstitutionChangeNothing) {
  // An apartment header with one bank-11 detail carrying building, unit and Gubun values.
  const qint64 apt = header(QStringLiteral("Apt1"), QStringLiteral("A1"), QStringLiteral("2024-05-20"));
  detail(QStringLiteral("Apt2"), apt, QStringLiteral("11"), QStringLiteral("3010001"), 55000,
         {{QStringLiteral("Dong"), QStringLiteral("101")}, {QStringLiteral("Ho"), QStringLiteral("1203")},
          {QStringLiteral("Gubun"), QStringLiteral("3")}});
  // The answer is kept so it can be received a second time, unaltered, after the altered copy.
  const QByteArray answer =
      bankAnswer(generateAndSend(QStringLiteral("Apt1"), generationTime()).value(QStringLiteral("Apt_1")));
  QList<QByteArray> stranger = records(answer);
  // The ten bytes at offset 8 of the start record are overwritten with a code no institution has.
  stranger[0].replace(8, 10, "ZZ        ");
  received(QStringLiteral("AR001"), joined(stranger));

  InboundRun r = inbound();
  // The processor still returns true because a file of its kind was there, yet it writes no result
  // line.
  EXPECT_TRUE(ProcessAptResults(r));
  EXPECT_TRUE(results_.lines.isEmpty());
  // The detail stays in State 2: a section of an unknown institution is skipped, not applied to
  // anything.
  EXPECT_EQ(rows(QStringLiteral("SELECT State FROM Apt2")), QStringList{"2"});

  // Its own institution's answer: base-62 key, building and unit.
  received(QStringLiteral("AR001"), answer);
  // The same run object is reused; with the genuine answer the section now finds its apartment
  // batch.
  ASSERT_TRUE(ProcessAptResults(r));
  EXPECT_EQ(results_.texts(), QStringList{"3|가온아파트|AR001|1|55000"});
  // A bank-11 detail counts in E1JunNo and E1JunMon, here 1 and 55000.
  EXPECT_EQ(rows(QStringLiteral("SELECT AptID, State, BankCode, E1TotNo, E1JunNo, E1JunMon FROM Apt1")), QStringList{"1|3|11|1|1|55000"});
  // Dong and Ho are kept as sent, so the detail is matched along with its building and unit.
  EXPECT_EQ(rows(QStringLiteral("SELECT State, IcheYebu, ResultID4, Dong, Ho FROM Apt2")), QStringList{"3|Y|0000|101|1203"});
}

TEST_F(TransferResults, AnApartmentKeyPaddedWithBlanksFindsItsBatch) {
  // Sent at 01:02:03 with ordinal 1: the number 10203001 takes four base-62 digits.
  const qint64 apt = header(QStringLiteral("Apt1"), QStringLiteral("A1"), QStringLiteral("2024-05-20"));
  detail(QStringLiteral("Apt2"), apt, QStringLiteral("12"), QStringLiteral("1201"), 1000, {{QStringLiteral("Dong"), QStringLiteral("1")}});
  const QByteArray answer = bankAnswer(
      generateAndSend(QStringLiteral("Apt1"), QDateTime(QDate(2024, 5, 17), QTime(1, 2, 3))).value(QStringLiteral("Apt_1")));
  // Record 1 is the first D record; its five bytes at offset 114 hold the four-digit key and one
  // blank of padding.
  ASSERT_EQ(records(answer)[1].mid(114, 5), apartmentBatchKey(1, QTime(1, 2, 3)).toLatin1() + " ");
  received(QStringLiteral("AR001"), answer);
  InboundRun r = inbound();
  ASSERT_TRUE(ProcessAptResults(r));
  // The blank-padded key still resolves to send time 01:02:03 and ordinal 1; the bank-12 detail
  // counts in E1JoNo.
  EXPECT_EQ(rows(QStringLiteral("SELECT AptID, DataNo, Stime, State, E1JoNo FROM Apt1")), QStringList{"1|1|01:02:03|3|1"});
}

TEST_F(TransferResults, WithdrawalTotalsAndTheirMark) {
  const qint64 w = header(QStringLiteral("Tong21"), QStringLiteral("W1"), QStringLiteral("2024-05-20"));
  // Gubun 7 on this withdrawal detail does not change the totals checked below.
  detail(QStringLiteral("Tong22"), w, QStringLiteral("11"), QStringLiteral("3010001"), 1000, {{QStringLiteral("Gubun"), QStringLiteral("7")}});
  detail(QStringLiteral("Tong22"), w, QStringLiteral("15"), QStringLiteral("1501"), 2000);
  received(QStringLiteral("TR002"),
           bankAnswer(generateAndSend(QStringLiteral("Tong21"), generationTime()).value(QStringLiteral("Tong21_1"))));
  InboundRun r = inbound();
  // Withdrawal answers come in TR002, the file set under TONG2IN.
  ASSERT_TRUE(ProcessWithdrawalResults(r));
  // Kind 2 marks withdrawal result lines; 1000 + 2000 gives 3000 over 2 records.
  EXPECT_EQ(results_.texts(), QStringList{"2|가온상사|TR002|2|3000"});
  // Bank 11's 1000 counts in E1JunNo/E1JunMon and bank 15's 2000 in E1JoNo/E1JoMon; TOIO is 2 here
  // where deposit headers get 1.
  EXPECT_EQ(rows(QStringLiteral("SELECT State, E1TotNo, E1JunNo, E1JunMon, E1JoNo, E1JoMon, E1SucNo, TOIO FROM Tong21")),
            QStringList{"3|2|1|1000|1|2000|0|2"});
}

// Result files from outside: what each damage does. A file either applies whole or not at all.
struct Damage {
  // Shown through SCOPED_TRACE so a failing case names itself.
  const char* name;
  // Receives the six good records and returns the damaged list that is joined into the file.
  std::function<QList<QByteArray>(QList<QByteArray>)> damage;
  // True when the damaged file must still apply in full; false when it must throw and change
  // nothing.
  bool applied;
  const char* message;  // part of the failure's message
};

TEST_F(TransferResults, DamagedFilesApplyWholeOrNotAtAll) {
  twoDepositBatches();
  // The bank answer to the two deposit batches, split into records, is the base every case
  // damages.
  const QList<QByteArray> good = records(
      bankAnswer(generateAndSend(QStringLiteral("Tong1"), generationTime()).value(QStringLiteral("Tong1_1"))));
  ASSERT_EQ(good.size(), 6);  // S, four D, E
  // Kept so cases can build extra sections or break the ordering of existing ones.
  const QByteArray start = good[0], end = good[5];
  const Damage cases[] = {
      {"records of unknown letters are skipped",
       [](QList<QByteArray> r) {
         // A 198-byte record of an unknown letter inserted inside the section.
         r.insert(2, QByteArray(198, 'X'));
         // Inserted after the X record went in, so it lands at index 1, in front of the first D
         // record.
         r.insert(1, "H" + QByteArray(197, ' '));
         return r;
       },
       true, ""},
      {"a section without D records is skipped",
       [&](QList<QByteArray> r) {
         // Inserting the end first and the start second leaves an empty S-E pair in front of the
         // real section.
         r.insert(0, end);
         r.insert(0, start);
         return r;
       },
       true, ""},
      {"letters in an amount", [](QList<QByteArray> r) { r[3].replace(42, 13, "00000000003O0"); return r; }, false,
       "4번째 줄(601번째 바이트): 이체금액 항목이 숫자가 아닙니다 (\"00000000003O0\")."},
      {"letters in a sequence number", [](QList<QByteArray> r) { r[1].replace(1, 7, "00000A1"); return r; }, false,
       "2번째 줄(201번째 바이트): 일련번호"},
      {"a send time that is no time", [](QList<QByteArray> r) { r[4].replace(117, 6, "250000"); return r; }, false,
       "5번째 줄(801번째 바이트): 배치 키의 송신시각"},
      {"a byte that is not CP949 text", [](QList<QByteArray> r) { r[2].replace(94, 2, "\xff\xff"); return r; }, false,
       "3번째 줄(401번째 바이트): 한글 코드"},
      {"the file ends without its E record", [](QList<QByteArray> r) { r.removeLast(); return r; }, false,
       "마지막 묶음의 끝(E) 레코드가 없습니다"},
      {"a new section starts before the E record",
       [&](QList<QByteArray> r) {
         r.removeLast();
         r << start << good[1] << end;
         return r;
       },
       false, "6번째 줄(1001번째 바이트): 앞 묶음의 끝(E) 레코드 없이"},
      {"a D record repeated", [](QList<QByteArray> r) { r.insert(3, r[2]); return r; }, false,
       "4번째 줄(601번째 바이트): 일련번호 2의 자료(D) 레코드가 한 묶음에 두 번 있습니다."},
      {"a batch's records coming back after another batch's",
       [](QList<QByteArray> r) { r.move(3, 4); return r; }, false,
       "5번째 줄(801번째 바이트): 묶음번호 1의 자료(D) 레코드가 다른 묶음의 레코드 뒤에 다시 나옵니다."},
      {"a byte inserted", [](QList<QByteArray> r) { r[2].insert(60, '0'); return r; }, false,
       "3번째 줄(599번째 바이트): 198바이트 레코드가 끝나는 곳에 줄바꿈(CR LF)이 없습니다."},
      {"a byte removed", [](QList<QByteArray> r) { r[2].remove(60, 1); return r; }, false,
       "3번째 줄(598번째 바이트): 레코드가 198바이트가 되기 전에 줄이 바뀝니다."},
      {"a D record outside a section", [&](QList<QByteArray> r) { r << good[1]; return r; }, false,
       "7번째 줄(1201번째 바이트): 자료(D) 레코드가 시작(S) 레코드와 끝(E) 레코드 사이에 있지 않습니다."},
      {"a section of another institution cut before its E record",
       [&](QList<QByteArray> r) {
         // A copy of the start record with the unknown institution code, left without D or E
         // records.
         QByteArray other = start;
         other.replace(8, 10, "ZZ        ");
         // Even a section that would be skipped must be complete, so this case fails as a cut
         // file.
         r << other;
         return r;
       },
       false, "마지막 묶음의 끝(E) 레코드가 없습니다"},
  };
  // Every case starts from the unapplied state, so a case that applied leaves nothing behind for
  // the next.
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    // Resetting details and headers undoes whatever the previous case applied.
    connection().execOrThrow(QStringLiteral("UPDATE Tong2 SET State = 2, IcheYebu = 'Z', ResultID4 = NULL, Rdate = NULL"));
    connection().execOrThrow(QStringLiteral("UPDATE Tong1 SET State = 2"));
    results_.lines.clear();
    received(QStringLiteral("TR001"), joined(c.damage(good)));
    try {
      // Its return value is not checked; a case either throws or is verified by the row counts
      // below.
      process();
      EXPECT_TRUE(c.applied);
      EXPECT_EQ(results_.lines.size(), 2);
      // All four details of both batches reach State 3, so the damage was ignored in full.
      EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Tong2 WHERE State = 3")), QStringList{"4"});
      // Skipped records and sections never add a header row.
      EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Tong1")), QStringList{"2"});
    } catch (const ProcessingError& e) {
      EXPECT_FALSE(c.applied);
      EXPECT_TRUE(e.message().contains(QStringLiteral("수신 파일 \"TR001\"을 처리할 수 없습니다."))) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
      // A failing file reports nothing, even for batches whose records came before the damage.
      EXPECT_TRUE(results_.lines.isEmpty());
      // No detail changed: the file is applied whole or not at all.
      EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Tong2 WHERE State = 3")), QStringList{"0"});
      EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Tong1")), QStringList{"2"});
    }
  }
  // A stray end-of-file byte or an empty line after the last record ends the file quietly, and
  // so does a last record without its CR LF; anything else there is a cut record.
  for (const QByteArray& tail : {QByteArray("\x1a"), QByteArray("\r\n")}) {
    results_.lines.clear();
    // Each tail follows the last record's CR LF.
    received(QStringLiteral("TR001"), joined(good) + tail);
    EXPECT_TRUE(process());
    EXPECT_EQ(results_.lines.size(), 2);
  }
  results_.lines.clear();
  // Dropping the final two bytes removes the last record's CR LF.
  received(QStringLiteral("TR001"), joined(good).chopped(2));
  EXPECT_TRUE(process());
  EXPECT_EQ(results_.lines.size(), 2);
  // A cut record at the end, and a file shifted by one byte (read as neither format).
  const std::pair<QByteArray, const char*> unread[] = {
      {joined(good) + "E00", "7번째 줄(1201번째 바이트): 파일 끝의 3바이트는 198바이트 레코드가 아닙니다."},
      {" " + joined(good), "1번째 줄(79번째 바이트): 78바이트 레코드가 끝나는 곳에 줄바꿈(CR LF)이 없습니다."},
  };
  // Neither file may apply; each must throw with the message that places the damage.
  for (const auto& [bytes, message] : unread) {
    received(QStringLiteral("TR001"), bytes);
    try {
      process();
      // Reached only when processing did not throw.
      ADD_FAILURE() << message;
    } catch (const ProcessingError& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(message))) << e.message().toStdString();
    }
  }
}

TEST_F(TransferResults, ScheduledSendsAtTheSameTimeOfDayFindTheirOwnBatch) {
  // Sent on two days at 09:05:07, each the first batch of its run: only the send date tells
  // their results apart. The later answer comes first.
  const QDateTime day1(QDate(2024, 12, 14), QTime(9, 5, 7)), day2(QDate(2024, 12, 15), QTime(9, 5, 7));
  // The same scenario runs for deposit and apartment documents, which use different tables, codes
  // and file names.
  for (const char* kind : {"Tong1", "Apt1"}) {
    SCOPED_TRACE(kind);
    const bool deposit = QByteArray(kind) == "Tong1";
    const QString h = QString::fromLatin1(kind), d = deposit ? QStringLiteral("Tong2") : QStringLiteral("Apt2");
    const QString code = deposit ? QStringLiteral("D1") : QStringLiteral("A1");
    const QString file = deposit ? QStringLiteral("Tong1_1") : QStringLiteral("Apt_1");
    const QString id = deposit ? QStringLiteral("TongID") : QStringLiteral("AptID");
    // Both batches share the transfer date 2024-12-16, so only their send dates differ.
    const qint64 first = header(h, code, QStringLiteral("2024-12-16"));
    detail(d, first, QStringLiteral("04"), QStringLiteral("1000"), 100);
    detail(d, first, QStringLiteral("04"), QStringLiteral("1001"), 100);
    // The first run, on 2024-12-14, holds two details of 100.
    const QByteArray answer1 = bankAnswer(generateAndSend(h, day1).value(file));
    const qint64 second = header(h, code, QStringLiteral("2024-12-16"));
    detail(d, second, QStringLiteral("04"), QStringLiteral("2000"), 200);
    // The second run, a day later at the same time, holds one detail of 200.
    const QByteArray answer2 = bankAnswer(generateAndSend(h, day2).value(file));
    // The later answer comes first in the received file.
    received(deposit ? QStringLiteral("TR001") : QStringLiteral("AR001"), answer2 + answer1);
    results_.lines.clear();
    InboundRun r = inbound();
    // Both kinds apply from one received file holding two sections.
    ASSERT_TRUE(deposit ? ProcessDepositResults(r) : ProcessAptResults(r));
    // Each header gets its own totals: two records and 200 for the first, one record and 200 for
    // the second.
    EXPECT_EQ(rows(QStringLiteral("SELECT %1, SendDate, State, E1TotNo, E1TotMon FROM %2 ORDER BY %1").arg(id, h)),
              (QStringList{QStringLiteral("%1|2024-12-14|3|2|200").arg(first), QStringLiteral("%1|2024-12-15|3|1|200").arg(second)}));
    // Both sections matched existing headers, so the header count stays 2.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM %1").arg(h)), QStringList{"2"}) << "no header was made up";
  }
}

TEST_F(TransferResults, AKeyThatStillFitsTwoBatchesAppliesNothing) {
  a_ = header(QStringLiteral("Tong1"), QStringLiteral("D1"), QStringLiteral("2024-05-20"));
  detail(QStringLiteral("Tong2"), a_, QStringLiteral("04"), QStringLiteral("1000"), 100);
  // The answer is taken before the duplicate exists, so it matches exactly one header at that
  // moment.
  const QByteArray answer = bankAnswer(generateAndSend(QStringLiteral("Tong1"), generationTime()).value(QStringLiteral("Tong1_1")));
  // A copy of the batch with the same stamps (made by hand, or restored beside it).
  connection().execOrThrow(QStringLiteral("INSERT INTO Tong1 (TongID, GiganID10, IcheDate, SendDate, Stime, DataNo, State) "
                                          "SELECT TongID + 1, GiganID10, IcheDate, SendDate, Stime, DataNo, State FROM Tong1"));
  // The duplicate header has the same GiganID10, dates, Stime and DataNo, so the key fits both.
  received(QStringLiteral("TR001"), answer);
  try {
    process();
    // Reached only if processing picked one of the two headers instead of throwing.
    ADD_FAILURE() << "applied to one of two batches";
  } catch (const ProcessingError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("2024-05-17 09:05:07에 송신한 묶음번호 1의 이체자료가 둘 이상 있어 어느 자료의 결과인지 알 수 "
                                                    "없습니다.")))
        << e.message().toStdString();
  }
  // Both headers and the one detail stay in State 2: an ambiguous key applies nothing.
  EXPECT_EQ(rows(QStringLiteral("SELECT State FROM Tong1 UNION ALL SELECT State FROM Tong2")), (QStringList{"2", "2", "2"}));
}

TEST_F(TransferResults, AFailureEndsTheProcessingAndKeepsTheFilesAppliedBefore) {
  twoDepositBatches();
  received(QStringLiteral("TR001"),
           bankAnswer(generateAndSend(QStringLiteral("Tong1"), generationTime()).value(QStringLiteral("Tong1_1"))));
  // A withdrawal batch whose answer will be damaged, processed after the deposit file.
  const qint64 w = header(QStringLiteral("Tong21"), QStringLiteral("W1"), QStringLiteral("2024-05-20"));
  detail(QStringLiteral("Tong22"), w, QStringLiteral("11"), QStringLiteral("3010001"), 1000);
  QList<QByteArray> withdrawal =
      records(bankAnswer(generateAndSend(QStringLiteral("Tong21"), generationTime()).value(QStringLiteral("Tong21_1"))));
  // Offset 42 is where the amount starts in a D record, so this puts letters into the amount.
  withdrawal[1].replace(42, 3, "ABC");
  received(QStringLiteral("TR002"), joined(withdrawal));

  InboundRun r = inbound();
  // The deposit file applies first; the damaged withdrawal file then throws.
  EXPECT_THROW(processReceivedDocuments(r), ProcessingError);
  // The two deposit result lines stay although processing ended in a failure.
  EXPECT_EQ(results_.lines.size(), 2);
  EXPECT_EQ(rows(QStringLiteral("SELECT State FROM Tong1")), (QStringList{"3", "3"}));
  // The withdrawal header stays in State 2.
  EXPECT_EQ(rows(QStringLiteral("SELECT State FROM Tong21")), QStringList{"2"});
}

// Counts what the processor reports and answers the steps from a script.
class ScriptedProgress final : public Progress {
 public:
  // The number of step calls that return true before the first one that cancels.
  explicit ScriptedProgress(int stepsAllowed) : allowed_(stepsAllowed) {}
  void start(const QString& text, int total) override { log << QStringLiteral("start %1: %2").arg(total).arg(text); }
  bool step() override {
    log << QStringLiteral("step");
    // Post-decrement: with 0 the first step already returns false; with 10 the first ten return
    // true.
    return allowed_-- > 0;
  }
  void finish() override { log << QStringLiteral("finish"); }
  QStringList log;

 private:
  int allowed_;
};

TEST_F(TransferResults, ALongFileShowsProgressAndCanBeCancelled) {
  a_ = header(QStringLiteral("Tong1"), QStringLiteral("D1"), QStringLiteral("2024-05-20"));
  // 300 details of 10 make one long section worth 3000.
  for (int i = 0; i < 300; ++i) detail(QStringLiteral("Tong2"), a_, QStringLiteral("04"), QString::number(1000 + i), 10);
  received(QStringLiteral("TR001"),
           bankAnswer(generateAndSend(QStringLiteral("Tong1"), generationTime()).value(QStringLiteral("Tong1_1"))));
  const QString start = QStringLiteral("start 2: [대량입금] TR001 결과를 반영하고 있습니다.");

  // Cancels at the first step.
  ScriptedProgress cancelling(0);
  InboundRun r = inbound();
  r.progress = &cancelling;
  try {
    ProcessDepositResults(r);
    ADD_FAILURE() << "not cancelled";
  } catch (const ProcessingError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("수신 자료 처리를 취소하였습니다."));
  }
  // finish is still logged after a cancelled step.
  EXPECT_EQ(cancelling.log, (QStringList{start, "step", "finish"}));
  EXPECT_TRUE(results_.lines.isEmpty());
  // A cancelled run applies none of the 300 details.
  EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Tong2 WHERE State = 3")), QStringList{"0"});

  ScriptedProgress going(10);
  // The same run object is reused with a progress that allows ten steps.
  r.progress = &going;
  ASSERT_TRUE(ProcessDepositResults(r));
  EXPECT_EQ(going.log, (QStringList{start, "step", "finish"}));
  // All 300 records of 10 apply, giving 3000.
  EXPECT_EQ(results_.texts(), QStringList{"1|가온상사|TR001|300|3000"});
}

TEST_F(TransferResults, NoFileOfTheKindChangesNothing) {
  // A file named for none of the kinds.
  received(QStringLiteral("OTHER"), "S999011");
  InboundRun r = inbound();
  // Each processor returns false when no file of its kind was received, and so does the combined
  // call.
  EXPECT_FALSE(ProcessDepositResults(r));
  EXPECT_FALSE(ProcessWithdrawalResults(r));
  EXPECT_FALSE(ProcessAptResults(r));
  EXPECT_FALSE(ProcessAccountData(r));
  EXPECT_FALSE(processReceivedDocuments(r));
}

}  // namespace
