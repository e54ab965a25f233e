// Consent request documents: one per institution, registrations and cancellations, the send
// stamp, and institutions that are left waiting.
#include "client/documents/OutboundRecords.h"
#include "tests/client/documents/outbound/OutboundFixture.h"

using namespace documents;

namespace {

// Fixture with one withdrawal institution (W001) and one apartment institution (APT7), both
// sending consent requests under NA150.
class OutboundConsent : public OutboundTest {
 protected:
  void SetUp() override {
    OutboundTest::SetUp();
    institution(QStringLiteral("가온관리"), {{QStringLiteral("TOID210"), QStringLiteral("W001")},
                                            {QStringLiteral("TO2BCODE"), QStringLiteral("GAON002")},
                                            {QStringLiteral("TRegisterOUT"), QStringLiteral("NA150")}});
    institution(QStringLiteral("푸른마을"), {{QStringLiteral("APID10"), QStringLiteral("APT7")},
                                            {QStringLiteral("APBCODE"), QStringLiteral("GAON003")},
                                            {QStringLiteral("TRegisterOUT"), QStringLiteral("NA150")}});
  }
  // Notices are copied out of the run so tests can check them after it is gone.
  bool build() {
    OutboundRun r = run();
    const bool built = BuildConsentDocuments(r);
    notices_ = r.notices;
    return built;
  }
  QStringList notices_;
};

TEST_F(OutboundConsent, WritesTheDocumentByteForByte) {
  // Status 0 and 4 rows are sent; status 2 (and status 1 further down) stay out of the document.
  consent(QStringLiteral("W001"), QStringLiteral("10"), QStringLiteral("123-45-678"), QStringLiteral("A001"), 0,
          {{QStringLiteral("JuminNO"), QStringLiteral("800101-1234567")}, {QStringLiteral("BanksubCD"), QStringLiteral("123")},
           {QStringLiteral("RequestDate"), QStringLiteral("2024-05-16 14:30:00")}, {QStringLiteral("Autoichedate"), 0}});
  // A cancellation without payment day and application date.
  consent(QStringLiteral("W001"), QStringLiteral("04"), QStringLiteral("9876543210"), QStringLiteral("A002"), 4,
          {{QStringLiteral("JuminNO"), QStringLiteral(" ")}});
  // A 16-digit account, longer than the account field.
  consent(QStringLiteral("W001"), QStringLiteral("13"), QStringLiteral("1234567890123456"), QStringLiteral("A003"), 0,
          {{QStringLiteral("JuminNO"), QStringLiteral("1234567890")}, {QStringLiteral("Autoichedate"), 5},
           {QStringLiteral("RequestDate"), QStringLiteral("2024-05-01 00:00:00")}});
  consent(QStringLiteral("W001"), QStringLiteral("11"), QStringLiteral("555"), QStringLiteral("A004"), 2);  // registered

  ASSERT_TRUE(build());
  // All three sent rows belong to one institution, so one document is written.
  EXPECT_EQ(sendFiles(), QStringList{QStringLiteral("Register_1")});
  const QByteArray written = sendFile(QStringLiteral("Register_1"));
  EXPECT_EQ(written, golden(QStringLiteral("Register_1"), written));
  // Kind 7 marks consent result lines: three records sent and an amount of 0.
  EXPECT_EQ(report_.texts(), QStringList{QStringLiteral("7|대량출금-가온관리|NA150|3|0")});

  // In key order: bank 04, 10, 13.
  const QList<QByteArray> lines = written.split('\n');
  // Field access goes by name through the detail layout, so the checks do not depend on offsets.
  const RecordLayout& d = consentDetailLayout();
  const QByteArray cancellation = lines[2];
  // Given no payment day or request date, the cancellation still fills these fields; its date
  // equals the send day 2024-05-17.
  EXPECT_EQ(d.raw(cancellation, QStringLiteral("RequestKind")) + d.raw(cancellation, QStringLiteral("WithdrawalDay")) +
                d.raw(cancellation, QStringLiteral("BranchCode")) + d.raw(cancellation, QStringLiteral("RequestDate")),
            QByteArray("2  00000020240517"));
  EXPECT_EQ(d.text(cancellation, QStringLiteral("CheckJumin")), QStringLiteral("N"));  // a blank number is not checked
  EXPECT_EQ(d.text(cancellation, QStringLiteral("Account")), QStringLiteral("9876543210"));
  EXPECT_EQ(d.text(lines[3], QStringLiteral("BankCode")), QStringLiteral("11"));  // "10" goes as "11"
  // "123-45-678" loses its dashes and is left-padded with zeros to 14 digits.
  EXPECT_EQ(d.text(lines[3], QStringLiteral("Account")), QStringLiteral("00000012345678"));
  // The 16-digit account keeps its first 14 digits.
  EXPECT_EQ(d.text(lines[4], QStringLiteral("Account")), QStringLiteral("12345678901234"));

  // Only sent rows are stamped with the send time; A004, in status 2, keeps a null Senddate.
  EXPECT_EQ(rows(QStringLiteral("SELECT NapbuNO, Status, Senddate FROM TongRegister ORDER BY NapbuNO")),
            (QStringList{"A001|0|2024-05-17 09:05:07", "A002|4|2024-05-17 09:05:07", "A003|0|2024-05-17 09:05:07",
                         "A004|2|<null>"}));
}

TEST_F(OutboundConsent, OneDocumentPerInstitutionAndUnknownInstitutionsWait) {
  consent(QStringLiteral("APT7"), QStringLiteral("11"), QStringLiteral("1"), QStringLiteral("1010101"), 0);
  consent(QStringLiteral("GONE"), QStringLiteral("11"), QStringLiteral("2"), QStringLiteral("X"), 0);
  consent(QStringLiteral("W001"), QStringLiteral("11"), QStringLiteral("3"), QStringLiteral("Y"), 4);
  // A trailing blank in the code still matches W001, so both rows go in the same document.
  consent(QStringLiteral("W001 "), QStringLiteral("11"), QStringLiteral("4"), QStringLiteral("Z"), 0);  // the same institution

  ASSERT_TRUE(build());
  EXPECT_EQ(sendFiles(), (QStringList{QStringLiteral("Register_1"), QStringLiteral("Register_2")}));
  // The apartment institution's document is written first, with its own APBCODE in the header.
  EXPECT_TRUE(sendFile(QStringLiteral("Register_1")).startsWith("<<NEHEAD>>1N0000000000          FBUSER1   NA150 001GAON003   \r\nSE1APT7      1120240517"));
  const QByteArray second = sendFile(QStringLiteral("Register_2"));
  EXPECT_TRUE(second.startsWith("<<NEHEAD>>1N0000000000          FBUSER1   NA150 001GAON002   \r\nSE1W001      11"));
  // The end record counts the two W001 rows.
  EXPECT_TRUE(second.endsWith("E000000400000010000001" + QByteArray(28, '0') + QByteArray(48, ' ') + "\r\n"));
  EXPECT_EQ(report_.texts(), (QStringList{"7|아파트-푸른마을|NA150|1|0", "7|대량출금-가온관리|NA150|2|0"}));
  // GONE has no institution settings, so its row gets a notice instead of a document.
  EXPECT_EQ(notices_, QStringList{QStringLiteral("기관코드 \"GONE\"의 이용기관 정보가 없어 출금동의 신청 자료를 보내지 않습니다. "
                                                 "자료는 송신대기 상태로 남습니다.")});
  // The GONE row keeps a null Senddate and is sent once its institution exists.
  EXPECT_EQ(rows(QStringLiteral("SELECT Giganid, Senddate IS NOT NULL FROM TongRegister ORDER BY Bankno")),
            (QStringList{"APT7|1", "GONE|0", "W001|1", "W001 |1"}));
}

TEST_F(OutboundConsent, NothingWaitingOrNoKnownInstitutionWritesNothing) {
  // A row in status 1 is not sent, so nothing is built.
  consent(QStringLiteral("W001"), QStringLiteral("11"), QStringLiteral("1"), QStringLiteral("A"), 1);
  EXPECT_FALSE(build());
  consent(QStringLiteral("GONE"), QStringLiteral("11"), QStringLiteral("2"), QStringLiteral("B"), 0);
  EXPECT_FALSE(build());
  // Notices are replaced on each build; only the second build's notice for GONE remains.
  EXPECT_EQ(notices_.size(), 1);
  EXPECT_TRUE(sendFiles().isEmpty());
  // With no document written there are no result lines either.
  EXPECT_TRUE(report_.lines.isEmpty());
}

}  // namespace
