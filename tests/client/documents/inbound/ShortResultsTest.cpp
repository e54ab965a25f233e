// Transfer results in the short 80-byte format: its own S record, one D layout for deposits and
// two for withdrawals and apartments, the old two-character result codes.
#include "client/documents/InboundRecords.h"
#include "tests/client/documents/inbound/InboundFixture.h"

using namespace documents;

namespace {

using Values = QHash<QString, QString>;

// Result files for one institution: deposits come as D1 in SR001, withdrawals as W1 in SR002,
// apartments as A1 in SR003.
class ShortResults : public InboundTest {
 protected:
  void SetUp() override {
    InboundTest::SetUp();
    institution(QStringLiteral("가온상사"), {{QStringLiteral("TOID"), QStringLiteral("D1")},
                                            {QStringLiteral("TONGIN"), QStringLiteral("SR001")},
                                            {QStringLiteral("TOID2"), QStringLiteral("W1")},
                                            {QStringLiteral("TONG2IN"), QStringLiteral("SR002")},
                                            {QStringLiteral("APID"), QStringLiteral("A1")},
                                            {QStringLiteral("APIN"), QStringLiteral("SR003")}});
  }

  // Fixed dates, password and parent account; the Layout field is blank unless given.
  static QByteArray start(const QString& institution, const QString& batch, const QString& layout = QString()) {
    return record(shortStartLayout(), {{QStringLiteral("BankCode"), QStringLiteral("11")},
                                       {QStringLiteral("Institution"), institution},
                                       {QStringLiteral("TransferDate"), QStringLiteral("240520")},
                                       {QStringLiteral("LastTransferDate"), QStringLiteral("240521")},
                                       {QStringLiteral("SendDate"), QStringLiteral("240517")},
                                       {QStringLiteral("Pass"), QStringLiteral("PW12")},
                                       {QStringLiteral("ParentAccount"), QStringLiteral("3019999")},
                                       {QStringLiteral("SendTime"), QStringLiteral("090507")},
                                       {QStringLiteral("BatchNumber"), batch},
                                       {QStringLiteral("Layout"), layout}});
  }
  // values is taken by value, so TransferDate can be added without touching the caller's map.
  static QByteArray detail(const RecordLayout& layout, Values values) {
    values.insert(QStringLiteral("TransferDate"), QStringLiteral("240520"));
    return record(layout, values);
  }
  // 80 bytes, the short record length.
  static QByteArray end() { return "E" + QByteArray(77, '0'); }
};

// CodeV gives the fund name 정부지원금 the code 03, which the second D record's FundAndPayer is matched
// against.
TEST_F(ShortResults, DepositsWithTheirFundKindsAndZeroPaddedAccounts) {
  insert(QStringLiteral("CodeV"), {{QStringLiteral("Id"), QStringLiteral("03")}, {QStringLiteral("Name"), QStringLiteral("정부지원금")}});
  const qint64 a = header(QStringLiteral("Tong1"), QStringLiteral("D1"), QStringLiteral("2024-05-20"),
                          {{QStringLiteral("State"), 2}, {QStringLiteral("DataNo"), 1}, {QStringLiteral("Stime"), QStringLiteral("09:05:07")}});
  OutboundTest::detail(QStringLiteral("Tong2"), a, QStringLiteral("04"), QStringLiteral("1000"), 1000,
                       {{QStringLiteral("DataNo"), 1}, {QStringLiteral("State"), 2}, {QStringLiteral("ResultID4"), QStringLiteral("0000")}});
  const RecordLayout& d = shortDepositDetailLayout();
  received(QStringLiteral("SR001"),
           joined({start(QStringLiteral("D1"), QStringLiteral("001")),
                   detail(d, {{"Code", "01"}, {"BankCode", "04"}, {"Account", "1000"}, {"Sequence", "1"}, {"Amount", "1000"},
                              {"FundAndPayer", "급여       P1"}, {"BatchNumber", "01"}, {"TransferFlag", "Y"}, {"ResultCode", "00"}}),
                   // The name's last character takes bytes 9 and 10: the payer number starts after it.
                   detail(d, {{"Code", "66"}, {"BankCode", "10"}, {"Account", "001234567890123"}, {"Sequence", "2"},
                              {"Amount", "2000"}, {"FundAndPayer", "정부지원금P2"}, {"BatchNumber", "01"},
                              {"TransferFlag", "N"}, {"ResultCode", "05"}}),
                   detail(d, {{"Code", "02"}, {"BankCode", "11"}, {"Account", "000123456789012"}, {"Sequence", "1"},
                              {"Amount", "300"}, {"BatchNumber", "02"}, {"TransferFlag", "Y"}, {"ResultCode", "10"}}),
                   end()}));

  InboundRun r = inbound();
  ASSERT_TRUE(ProcessDepositResults(r));
  // One report line per batch: the first section has two records totalling 1000 + 2000 = 3000, the
  // second one record of 300.
  EXPECT_EQ(results_.texts(), (QStringList{"1|가온상사|SR001|2|3000", "1|가온상사|SR001|1|300"}));
  // Batch 1 is the stored header, now state 3 with its counts; batch 2 had no header and takes
  // SendDate, Pass, MoBankNo and IcheEDate from its S record.
  EXPECT_EQ(rows(QStringLiteral("SELECT TongID, GiganID, GiganID10, DataNo, Stime, IcheDate, IcheEDate, SendDate, Pass, MoBankNo, "
                                "State, E1TotNo, E1TotMon, E1JunNo, E1SucNo, E1SucMon, Salary, TOIO FROM Tong1 ORDER BY TongID")),
            (QStringList{"1|<null>|D1|1|09:05:07|2024-05-20|2024-05-20|<null>|<null>|<null>|3|2|3000|0|1|1000|3|1",
                         "2|D1|D1|2|09:05:07|2024-05-20|2024-05-21|2024-05-17|PW12|3019999|3|1|300|1|0|0|2|1"}));
  // The old result codes: "05" is kept as "5"; the four-character code is not touched.
  EXPECT_EQ(rows(QStringLiteral("SELECT TongID, DataNo, BankCode, BankNo, IcheMoney, IcheYebu, ResultID, ResultID4, NapbuNo, "
                                "Gubun, Salary, IcheDate, State FROM Tong2 ORDER BY Tong2ID")),
            (QStringList{"1|1|04|1000|1000|Y|0|0000|<null>|<null>|<null>|<null>|3",
                         "1|2|10|123456789012|2000|N|5|<null>|P2|03|3|2024-05-20|3",
                         "2|1|11|12345678901|300|Y|10|<null>||<null>|2|2024-05-20|3"}));
}

TEST_F(ShortResults, WithdrawalsSwitchToLayoutBUntilTheNextSection) {
  const RecordLayout& a = shortDetailLayoutA();
  const RecordLayout& b = shortWithdrawalDetailLayoutB();
  const Values common{{"BankCode", "11"}, {"Account", "3010001"}, {"Amount", "100"}, {"TransferFlag", "Y"}, {"ResultCode", "00"}};
  // with() lays the common fields over v, so on a shared key the common value wins.
  auto with = [&](Values v) {
    for (auto it = common.begin(); it != common.end(); ++it) v.insert(it.key(), it.value());
    return v;
  };
  received(QStringLiteral("SR002"),
           joined({start(QStringLiteral("W1"), QStringLiteral("001"), QStringLiteral("X")),
                   detail(a, with({{"Code", "07"}, {"Sequence", "1"}, {"PayerNumber", "P1"}, {"BatchNumber", "00000000001"}})),
                   // Letters where layout A has its batch number: layout B from here on...
                   detail(b, with({{"Sequence", "2"}, {"PayerNumber", "2024-0001-ABCD"}, {"BatchNumber", "01"}})),
                   // ...even for a record that would read as layout A.
                   detail(b, with({{"Sequence", "3"}, {"PayerNumber", "0000000000000000000012"}, {"BatchNumber", "01"}})),
                   end(), start(QStringLiteral("W1"), QStringLiteral("002"), QStringLiteral("Y")),
                   detail(a, with({{"Sequence", "1"}, {"PayerNumber", "P4"}, {"BatchNumber", "00000000002"}})), end()}));
  InboundRun r = inbound();
  ASSERT_TRUE(ProcessWithdrawalResults(r));
  // Two sections give two batches: three records of 100 make 300, then one of 100.
  EXPECT_EQ(results_.texts(), (QStringList{"2|가온상사|SR002|3|300", "2|가온상사|SR002|1|100"}));
  // No Tong21 header exists beforehand, so both batches are created, numbered 1 and 2, with every
  // record counted in E1TotNo and E1JunNo.
  EXPECT_EQ(rows(QStringLiteral("SELECT TongID, DataNo, State, E1TotNo, E1JunNo, TOIO FROM Tong21 ORDER BY TongID")),
            (QStringList{"1|1|3|3|3|2", "2|2|3|1|1|2"}));
  // Gubun holds the record's Code, given only to the first record; the layout-B payer numbers are
  // kept whole, letters and leading zeros included.
  EXPECT_EQ(rows(QStringLiteral("SELECT TongID, DataNo, Gubun, NapbuNo FROM Tong22 ORDER BY Tong2ID")),
            (QStringList{"1|1|07|P1", "1|2||2024-0001-ABCD", "1|3||0000000000000000000012", "2|1||P4"}));
}

TEST_F(ShortResults, ApartmentsCarryBuildingAndUnitInLayoutBOnly) {
  const Values common{{"Code", "03"}, {"BankCode", "12"}, {"Account", "1201"}, {"Amount", "5000"}, {"TransferFlag", "Y"},
                      {"ResultCode", "00"}, {"PayerNumber", "P1"}};
  // The two records differ only in sequence and batch number, plus Dong and Ho, which only layout
  // B has.
  Values inA = common, inB = common;
  inA.insert(QStringLiteral("Sequence"), QStringLiteral("1"));
  inA.insert(QStringLiteral("BatchNumber"), QStringLiteral("00000000001"));
  inB.insert(QStringLiteral("Sequence"), QStringLiteral("2"));
  inB.insert(QStringLiteral("BatchNumber"), QStringLiteral("02"));
  inB.insert(QStringLiteral("Dong"), QStringLiteral("101"));
  inB.insert(QStringLiteral("Ho"), QStringLiteral("1203"));
  received(QStringLiteral("SR003"), joined({start(QStringLiteral("A1"), QStringLiteral("001"), QStringLiteral("Y")),
                                            detail(shortDetailLayoutA(), inA), end(),
                                            start(QStringLiteral("A1"), QStringLiteral("002"), QStringLiteral("N")),
                                            detail(shortApartmentDetailLayoutB(), inB), end()}));
  InboundRun r = inbound();
  ASSERT_TRUE(ProcessAptResults(r));
  EXPECT_EQ(results_.texts(), (QStringList{"3|가온상사|SR003|1|5000", "3|가온상사|SR003|1|5000"}));
  // Dong and Ho arrive only through the layout-B record; the layout-A row keeps them null.
  EXPECT_EQ(rows(QStringLiteral("SELECT AptID, DataNo, Gubun, NapbuNo, Dong, Ho, State FROM Apt2 ORDER BY Apt2ID")),
            (QStringList{"1|1|03|P1|<null>|<null>|3", "2|2|03|P1|101|1203|3"}));
  // Each section becomes its own Apt1 batch of one 5000 record.
  EXPECT_EQ(rows(QStringLiteral("SELECT AptID, DataNo, E1JoNo, E1JoMon FROM Apt1 ORDER BY AptID")),
            (QStringList{"1|1|1|5000", "2|2|1|5000"}));
}

}  // namespace
