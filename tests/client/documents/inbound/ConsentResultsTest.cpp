// Consent results: the bank's flag and result code move the register rows that were sent.
#include "client/documents/InboundRecords.h"
#include "tests/client/documents/inbound/InboundFixture.h"

using namespace documents;

namespace {

// Consent-result fixture: helpers build the S, D and E records of a 98-byte result file, sent()
// stores the register rows a result must find again, and register_() reads those rows back in a
// stable order.
class ConsentResults : public InboundTest {
 protected:
  void SetUp() override {
    InboundTest::SetUp();
    // W1 receives its results as CR001 and A1 as CR002; an S record naming any other institution,
    // such as W9, matches neither.
    institution(QStringLiteral("가온상사"), {{QStringLiteral("TOID210"), QStringLiteral("W1")},
                                            {QStringLiteral("TRegisterIN"), QStringLiteral("CR001")}});
    institution(QStringLiteral("가온아파트"), {{QStringLiteral("APID10"), QStringLiteral("A1")},
                                              {QStringLiteral("TRegisterIN"), QStringLiteral("CR002")}});
  }

  // Results carry the code "1E" in the S record; OnlyTheBanksConsentDocumentsAreRead shows that a
  // file whose S record holds "E1" there is passed over.
  static QByteArray start(const QString& institution) {
    return record(consentResultStartLayout(), {{QStringLiteral("Code"), QStringLiteral("1E")},
                                               {QStringLiteral("Institution"), institution}});
  }
  // The D record as we sent it, with the bank's flag and code.
  static QByteArray result(const QString& bank, const QString& account, const QString& payer, const QString& kind,
                           const QString& flag, const QString& code) {
    QByteArray r = record(consentDetailLayout(), {{QStringLiteral("BankCode"), bank},
                                                  {QStringLiteral("Account"), account},
                                                  {QStringLiteral("PayerNumber"), payer},
                                                  {QStringLiteral("RequestKind"), kind}});
    // The fields the bank fills are blank in what we send.
    const FieldDef* f = consentDetailLayout().field(QStringLiteral("ResultFlag"));
    // The two answer fields are patched as raw Latin-1 bytes, so a blank flag or a code like
    // "20X1" lands unchanged; flag must be one character and code four, or replace() changes the
    // record's length.
    r.replace(f->offset, 1, flag.toLatin1());
    f = consentDetailLayout().field(QStringLiteral("ResultCode"));
    r.replace(f->offset, 4, code.toLatin1());
    return r;
  }
  // 98 bytes, the consent record length; with its CR LF each line takes 100 bytes, which the byte
  // positions in the error messages count.
  static QByteArray end() { return "E" + QByteArray(97, '0'); }
  // The records with their D records numbered from 1 in each section, as the bank returns them.
  static QByteArray file(QList<QByteArray> records) {
    // Bytes 1 to 7 of a D record hold its sequence: the counter restarts at each S record, so a
    // section's third D gets "0000003"; the list is taken by value, so the caller's records stay
    // as built.
    int sequence = 0;
    for (QByteArray& r : records) {
      if (r.startsWith('S')) sequence = 0;
      if (r.startsWith('D')) r.replace(1, 7, QByteArray::number(++sequence).rightJustified(7, '0'));
    }
    return joined(records);
  }

  // A row as sent: registering (1) or cancelling (5).
  void sent(const QString& institution, const QString& account, const QString& payer, int status) {
    // DisplayBankno is the account as the file carries it: dashes removed, zero-padded on the left
    // to 14, then cut to its first 14 characters, so "301-0001" becomes "00000003010001".
    consent(institution, QStringLiteral("11"), account, payer, status,
            {{QStringLiteral("DisplayBankno"), QString(account).remove(u'-').rightJustified(14, u'0').left(14)}});
  }

  // Ordered by institution and payer, so the expectations do not depend on insert order.
  QStringList register_() {
    return rows(QStringLiteral("SELECT Giganid, NapbuNO, Status, ResultYN, ResultCD, Receivedate FROM TongRegister ORDER BY "
                               "Giganid, NapbuNO"));
  }
};

// P1 to P3 go out as registrations (1), P4 and P5 as cancellations (5), and P6 under W9, which no
// institution here has.
TEST_F(ConsentResults, TheFlagAndTheCodeDecideEachRow) {
  sent(QStringLiteral("W1"), QStringLiteral("301-0001"), QStringLiteral("P1"), 1);
  sent(QStringLiteral("W1"), QStringLiteral("301-0002"), QStringLiteral("P2"), 1);
  sent(QStringLiteral("W1"), QStringLiteral("301-0003"), QStringLiteral("P3"), 1);
  sent(QStringLiteral("W1"), QStringLiteral("301-0004"), QStringLiteral("P4"), 5);
  sent(QStringLiteral("W1"), QStringLiteral("301-0005"), QStringLiteral("P5"), 5);
  sent(QStringLiteral("W9"), QStringLiteral("301-0006"), QStringLiteral("P6"), 1);
  received(QStringLiteral("CR001"),
           file({start(QStringLiteral("W9")),  // not ours: its records are skipped
                   result("11", "00000003010006", "P6", "1", "Y", "0000"), end(),
                   start(QStringLiteral("W1")),
                   result("11", "00000003010001", "P1", "1", "Y", "0000"),
                   // A blank flag with "2005" (asked twice for the same payer and account) stands.
                   result("11", "00000003010002", "P2", "1", " ", "2005"),
                   result("11", "00000003010003", "P3", "1", "N", "2001"),
                   result("11", "00000003010004", "P4", "2", "Y", "0000"),
                   result("11", "00000003010005", "P5", "2", "N", "2002"),
                   result("11", "00000003019999", "P9", "1", "Y", "0000"),  // no such row: ignored
                   end()}));
  InboundRun r = inbound();
  ASSERT_TRUE(ProcessConsentResults(r));
  // Five rows count for CR001: P1 to P5 match, while the W9 section and P9, which has no row, add
  // nothing and raise no notice.
  EXPECT_EQ(results_.texts(), QStringList{"7|가온상사|CR001|5|0"});
  EXPECT_TRUE(r.notices.isEmpty());
  // Success moves a row one step (1 to 2, 5 to 6) and refusal two (1 to 3, 5 to 7); ResultYN
  // becomes 1 or 0, "0000" is stored as 0, and Receivedate is the run's time.
  EXPECT_EQ(register_(), (QStringList{"W1|P1|2|1|0|2024-05-20 10:30:00", "W1|P2|2|1|2005|2024-05-20 10:30:00",
                                      "W1|P3|3|0|2001|2024-05-20 10:30:00", "W1|P4|6|1|0|2024-05-20 10:30:00",
                                      "W1|P5|7|0|2002|2024-05-20 10:30:00", "W9|P6|1|<null>|<null>|<null>"}));
}

TEST_F(ConsentResults, AFileThatCannotBeAppliedEndsOnlyItself) {
  sent(QStringLiteral("W1"), QStringLiteral("3010001"), QStringLiteral("P1"), 1);
  sent(QStringLiteral("W1"), QStringLiteral("3010002"), QStringLiteral("P2"), 1);
  sent(QStringLiteral("A1"), QStringLiteral("3010003"), QStringLiteral("P3"), 5);
  // A code that is not a number, after a row that was applied: the file is rolled back.
  received(QStringLiteral("CR001"), file({start(QStringLiteral("W1")), result("11", "00000003010001", "P1", "1", "Y", "0000"),
                                          result("11", "00000003010002", "P2", "1", "N", "20X1"), end()}));
  received(QStringLiteral("CR002"), file({start(QStringLiteral("A1")), result("11", "00000003010003", "P3", "2", "Y", "0000"),
                                          end()}));
  InboundRun r = inbound();
  // A refused file becomes a notice, not a failed run.
  ASSERT_TRUE(ProcessConsentResults(r));
  EXPECT_EQ(results_.texts(), QStringList{"7|가온아파트|CR002|1|0"});
  ASSERT_EQ(r.notices.size(), 1);
  EXPECT_TRUE(r.notices[0].contains(QLatin1String("CR001"))) << r.notices[0].toStdString();
  // At 100 bytes per line, the third line, the bad D record, starts at byte 201.
  EXPECT_TRUE(r.notices[0].contains(QStringLiteral("3번째 줄(201번째 바이트): 결과코드 항목이 숫자가 아닙니다 (\"20X1\")."))) << r.notices[0].toStdString();
  // P1 was read before the bad record yet stays at 1, so all of CR001 was undone, while CR002
  // still moved P3 from 5 to 6.
  EXPECT_EQ(rows(QStringLiteral("SELECT NapbuNO, Status FROM TongRegister ORDER BY NapbuNO")), (QStringList{"P1|1", "P2|1", "P3|6"}));
}

TEST_F(ConsentResults, OnlyTheBanksConsentDocumentsAreRead) {
  sent(QStringLiteral("W1"), QStringLiteral("3010001"), QStringLiteral("P1"), 1);
  // Our own request under the result's name ("SE1..."): not a result, left alone.
  received(QStringLiteral("CR001"), joined({"SE1W1" + QByteArray(93, ' '), result("11", "00000003010001", "P1", "1", "Y", "0000"),
                                            end()}));
  InboundRun r = inbound();
  // Passing over a file that is not a result is no failure: the run returns true, writes no report
  // line and leaves P1 at 1.
  EXPECT_TRUE(ProcessConsentResults(r));
  EXPECT_TRUE(results_.lines.isEmpty());
  EXPECT_EQ(rows(QStringLiteral("SELECT Status FROM TongRegister")), QStringList{"1"});
}

TEST_F(ConsentResults, RunOnlyWhenThePartnerBankExchangesConsents) {
  sent(QStringLiteral("W1"), QStringLiteral("3010001"), QStringLiteral("P1"), 1);
  received(QStringLiteral("CR001"), file({start(QStringLiteral("W1")), result("11", "00000003010001", "P1", "1", "Y", "0000"), end()}));
  // INSERT OR IGNORE makes sure bank 11 exists without failing if it is already there, so both
  // UPDATEs find their row.
  connection().execOrThrow(QStringLiteral("INSERT OR IGNORE INTO BankCode (Id, Name) VALUES ('11', '가온')"));
  connection().execOrThrow(QStringLiteral("UPDATE BankCode SET SENDVERSION = '0' WHERE Id = '11'"));
  InboundRun r = inbound();
  // With SENDVERSION '0' nothing is applied; the same run and file then move P1 from 1 to 2 once
  // it is '1'.
  EXPECT_FALSE(processReceivedDocuments(r));
  EXPECT_EQ(rows(QStringLiteral("SELECT Status FROM TongRegister")), QStringList{"1"});
  connection().execOrThrow(QStringLiteral("UPDATE BankCode SET SENDVERSION = '1' WHERE Id = '11'"));
  EXPECT_TRUE(processReceivedDocuments(r));
  EXPECT_EQ(rows(QStringLiteral("SELECT Status FROM TongRegister")), QStringList{"2"});
}

TEST_F(ConsentResults, EveryBankGroupAndAccountLengthFindsItsRowAgain) {
  // The requests as the generator writes them, answered as the bank answers: the D records
  // come back as they went, with the flag and the code filled in.
  institution(QStringLiteral("가온물산"), {{QStringLiteral("TOID210"), QStringLiteral("W2")},
                                          {QStringLiteral("TO2BCODE"), QStringLiteral("GAON002")},
                                          {QStringLiteral("TRegisterOUT"), QStringLiteral("CQ002")},
                                          {QStringLiteral("TRegisterIN"), QStringLiteral("CR003")}});
  const struct {
    const char* bank;
    const char* account;
  } rows_[] = {
      {"10", "123-4567"},          {"11", "1234567890123456"},  // the central association: 14 digits
      {"13", "301-0001"},          {"15", "12345678901234"},    // member cooperatives, asked as "12"
      {"04", "123-456-789"},       {"20", "1234567890123456"},  // other banks: the account as it is
      {"4", "98765"},                                           // a code stored without its zero
  };
  // n numbers the payers P1 to P7; odd n registers (status 0) and even n cancels (status 4).
  int n = 0;
  for (const auto& r : rows_) {
    const QString digits = QString::fromLatin1(r.account).remove(u'-');
    ++n;
    consent(QStringLiteral("W2"), QString::fromLatin1(r.bank), digits, QStringLiteral("P%1").arg(n), n % 2 ? 0 : 4,
            {{QStringLiteral("DisplayBankno"), digits.rightJustified(14, u'0').left(14)}});
  }
  OutboundRun out = run();
  ASSERT_TRUE(BuildConsentDocuments(out));
  // Marks every row sent: 0 becomes 1 and 4 becomes 5, the statuses a result moves on from.
  connection().execOrThrow(QStringLiteral("UPDATE TongRegister SET Status = Status + 1"));
  QList<QByteArray> answer = records(sendFile(QStringLiteral("Register_1")));
  answer.removeFirst();  // the envelope header
  // The request itself serves as the answer: each S record gets "1E" at bytes 1 and 2, and each D
  // record gets flag "Y" at byte 43 and code "0000" at bytes 44 to 47.
  for (QByteArray& line : answer) {
    if (line.startsWith('S')) line.replace(1, 2, "1E");
    if (line.startsWith('D')) line.replace(43, 5, "Y0000");
  }
  received(QStringLiteral("CR003"), joined(answer));
  InboundRun r = inbound();
  ASSERT_TRUE(ProcessConsentResults(r));
  EXPECT_EQ(results_.texts(), QStringList{"7|가온물산|CR003|7|0"});
  // All seven rows succeed (registrations 1 to 2, cancellations 5 to 6), and Bankcd keeps "4" and
  // "04" as stored.
  EXPECT_EQ(rows(QStringLiteral("SELECT Bankcd, NapbuNO, Status, ResultYN FROM TongRegister ORDER BY NapbuNO")),
            (QStringList{"10|P1|2|1", "11|P2|6|1", "13|P3|2|1", "15|P4|6|1", "04|P5|2|1", "20|P6|6|1", "4|P7|2|1"}));
}

TEST_F(ConsentResults, DamagedFilesAreRefusedWhole) {
  sent(QStringLiteral("W1"), QStringLiteral("3010001"), QStringLiteral("P1"), 1);
  sent(QStringLiteral("W1"), QStringLiteral("3010002"), QStringLiteral("P2"), 1);
  const QList<QByteArray> good = records(file({start(QStringLiteral("W1")), result("11", "00000003010001", "P1", "1", "Y", "0000"),
                                                result("11", "00000003010002", "P2", "1", "Y", "0000"), end()}));
  // good holds S, D, D, E, so index 2 is the second D record.
  QList<QByteArray> repeated = good;
  repeated[2].replace(1, 7, "0000001");  // the second record numbered as the first
  QList<QByteArray> inserted = good;
  // The first D record grows to 99 bytes: it starts at byte 101, its 98 bytes end at 198, so byte
  // 199, where CR LF belongs, holds data.
  inserted[1].insert(30, ' ');
  const struct {
    const char* name;
    QByteArray bytes;
    const char* message;
  } cases[] = {
      {"a D record repeated", joined(repeated), "3번째 줄(201번째 바이트): 일련번호 0000001의 자료(D) 레코드가 한 기관에 두 번 있습니다."},
      {"a byte inserted", joined(inserted), "2번째 줄(199번째 바이트): 98바이트 레코드가 끝나는 곳에 줄바꿈(CR LF)이 없습니다."},
      {"the E record missing", joined(good.mid(0, 3)), "마지막 기관의 끝(E) 레코드가 없습니다."},
  };
  // Each round overwrites the same CR001 file; since a refused file changes no row, every case
  // starts with both rows at 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    received(QStringLiteral("CR001"), c.bytes);
    InboundRun r = inbound();
    ASSERT_TRUE(ProcessConsentResults(r));
    ASSERT_EQ(r.notices.size(), 1);
    EXPECT_TRUE(r.notices[0].contains(QString::fromUtf8(c.message))) << r.notices[0].toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT Status FROM TongRegister ORDER BY NapbuNO")), (QStringList{"1", "1"}));
  }
}

}  // namespace
