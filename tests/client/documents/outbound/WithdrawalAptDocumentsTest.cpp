// Bulk withdrawal and apartment documents: the bytes of a whole document of each, the
// apartment batch key with building and unit, and the withdrawal-rows flag.
#include "client/documents/OutboundRecords.h"
#include "tests/client/documents/outbound/OutboundFixture.h"

using namespace documents;

namespace {

// The institution carries only the withdrawal and apartment codes, so only those two builders have
// anything to do.
class OutboundWithdrawal : public OutboundTest {
 protected:
  void SetUp() override {
    OutboundTest::SetUp();
    institution(QStringLiteral("가온관리"), {{QStringLiteral("TOID210"), QStringLiteral("W001")},
                                            {QStringLiteral("TONG2OUT"), QStringLiteral("TW002")},
                                            {QStringLiteral("TO2BCODE"), QStringLiteral("GAON002")},
                                            {QStringLiteral("APID10"), QStringLiteral("APT7")},
                                            {QStringLiteral("APOUT"), QStringLiteral("AP003")},
                                            {QStringLiteral("APBCODE"), QStringLiteral("GAON003")}});
  }
};

TEST_F(OutboundWithdrawal, WritesTheWithdrawalDocumentByteForByte) {
  // Three details of 1,000, 52,000 and 7,000 won give the reported count 3 and total 60000.
  const qint64 id = header(QStringLiteral("Tong21"), QStringLiteral("W001"), QStringLiteral("2024-05-25"));
  // The account number, Gubun and NapbuNo carry spaces and punctuation, and the golden bytes pin
  // how they are written.
  detail(QStringLiteral("Tong22"), id, QStringLiteral("04"), QStringLiteral(" 123-456-780 "), 1000,
         {{QStringLiteral("Gubun"), QStringLiteral("3 ")}, {QStringLiteral("NapbuNo"), QStringLiteral("  N-77 ")},
          {QStringLiteral("Bigo"), QStringLiteral("홍길동")}});
  detail(QStringLiteral("Tong22"), id, QStringLiteral("10"), QStringLiteral("00012345678"), 52000,
         {{QStringLiteral("Gubun"), QStringLiteral("12")}, {QStringLiteral("NapbuNo"), QStringLiteral("N-78")}});
  detail(QStringLiteral("Tong22"), id, QStringLiteral("15"), QStringLiteral("5550001"), 7000,
         {{QStringLiteral("Gubun"), QStringLiteral("12")}, {QStringLiteral("NapbuNo"), QStringLiteral("N-79")}});

  // The run uses the fixed generation time and the divisor 1009, so the bytes match the golden
  // file.
  OutboundRun r = run();
  ASSERT_TRUE(BuildWithdrawalDocuments(r));
  EXPECT_TRUE(r.withdrawalRowsWritten);
  EXPECT_EQ(sendFiles(), QStringList{QStringLiteral("Tong21_1")});
  const QByteArray written = sendFile(QStringLiteral("Tong21_1"));
  EXPECT_EQ(written, golden(QStringLiteral("Tong21_1"), written));
  EXPECT_EQ(report_.texts(), QStringList{QStringLiteral("2|가온관리|TW002|3|60000")});
  // 1,000 won on the 25th at bank 04 with the divisor 1009: the account digit 0 adds nothing.
  const QByteArray first = written.split('\n').at(2);
  EXPECT_EQ(transferDetailLayout().text(first, QStringLiteral("CheckDigits")), QStringLiteral("0158"));
  // The header is stamped with data number 1 and with the generation date and time.
  EXPECT_EQ(rows(QStringLiteral("SELECT DataNo, SendDate, Stime FROM Tong21")), QStringList{"1|2024-05-17|09:05:07"});
}

TEST_F(OutboundWithdrawal, WritesTheApartmentDocumentByteForByte) {
  // Two details of 123,450 and 98,000 won give the reported count 2 and total 221450.
  const qint64 id = header(QStringLiteral("Apt1"), QStringLiteral("APT7"), QStringLiteral("2024-05-20"));
  detail(QStringLiteral("Apt2"), id, QStringLiteral("11"), QStringLiteral("30101234561"), 123450,
         {{QStringLiteral("Gubun"), QStringLiteral("21")}, {QStringLiteral("NapbuNo"), QStringLiteral("101-1502")},
          {QStringLiteral("Dong"), QStringLiteral(" 101")}, {QStringLiteral("Ho"), QStringLiteral("1502 ")}});
  detail(QStringLiteral("Apt2"), id, QStringLiteral("88"), QStringLiteral("9001234"), 98000,
         {{QStringLiteral("Gubun"), QStringLiteral("21")}, {QStringLiteral("NapbuNo"), QStringLiteral("102-0304")},
          {QStringLiteral("Dong"), QStringLiteral("102")}, {QStringLiteral("Ho"), QStringLiteral("304")}});

  OutboundRun r = run();
  ASSERT_TRUE(BuildAptDocuments(r));
  EXPECT_TRUE(r.withdrawalRowsWritten);
  EXPECT_EQ(sendFiles(), QStringList{QStringLiteral("Apt_1")});
  const QByteArray written = sendFile(QStringLiteral("Apt_1"));
  EXPECT_EQ(written, golden(QStringLiteral("Apt_1"), written));
  const QByteArray first = written.split('\n').at(2);
  // This is the same key as apartmentBatchKey(1, 09:05:07): sequence 1 at the generation time.
  EXPECT_EQ(apartmentDetailLayout().text(first, QStringLiteral("BatchKey")), QStringLiteral("67l0L"));
  // The padded " 101" and "1502 " read back as 101 and 1502.
  EXPECT_EQ(apartmentDetailLayout().text(first, QStringLiteral("Dong")), QStringLiteral("101"));
  EXPECT_EQ(apartmentDetailLayout().text(first, QStringLiteral("Ho")), QStringLiteral("1502"));
  EXPECT_EQ(report_.texts(), QStringList{QStringLiteral("3|가온관리|AP003|2|221450")});
}

// Headers without details still let both builders succeed and write their files, but the
// withdrawal-rows flag stays down. With no Tong1 batch, the deposit builder returns false.
TEST_F(OutboundWithdrawal, BatchesWithoutDetailsLeaveTheFlagDown) {
  header(QStringLiteral("Tong21"), QStringLiteral("W001"), QStringLiteral("2024-05-20"));
  header(QStringLiteral("Apt1"), QStringLiteral("APT7"), QStringLiteral("2024-05-20"));
  OutboundRun r = run();
  EXPECT_TRUE(BuildWithdrawalDocuments(r));
  EXPECT_TRUE(BuildAptDocuments(r));
  EXPECT_FALSE(r.withdrawalRowsWritten);
  EXPECT_EQ(sendFiles(), (QStringList{QStringLiteral("Apt_1"), QStringLiteral("Tong21_1")}));
  EXPECT_FALSE(BuildDepositDocuments(r));
}

}  // namespace
