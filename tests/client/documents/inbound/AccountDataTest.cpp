// Account data: fund receipts, notes receivable and bankbook history stored for the inquiry
// screens, with the conversions of their fields and the repeated documents.
#include "client/documents/InboundRecords.h"
#include "tests/client/documents/inbound/InboundFixture.h"

using namespace documents;

namespace {

using Values = QHash<QString, QString>;

// The three kinds are taken by position in accountDataKinds(): fund receipts, notes receivable,
// then bankbook history.
const AccountDataKind& collection() { return *accountDataKinds()[0]; }
const AccountDataKind& notes() { return *accountDataKinds()[1]; }
const AccountDataKind& history() { return *accountDataKinds()[2]; }

// values is taken by copy, so the added Type field does not change the caller's map.
QByteArray line(const ColumnLayout& layout, const char* type, Values values) {
  values.insert(QStringLiteral("Type"), QString::fromLatin1(type));
  return InboundTest::record(layout.layout(), values);
}

// A fund-receipt document: S, one D per (account, name, amount), E with the given counts.
QList<QByteArray> receipts(const QString& time, const QList<QStringList>& details, const QString& okCount = "00003") {
  // Tot_No counts the D lines plus the S and E lines: three details give 5.
  QList<QByteArray> out{line(collection().start, "S",
                             {{"GiganCode", "G1"}, {"Trade_Dt", "240517"}, {"Trans_Dt", "240520"},
                              {"Bank_No", "00012345678901"}, {"Trans_Ti", time}})};
  for (const QStringList& d : details)
    out << line(collection().detail, "D",
                {{"Bank_No", d[0]}, {"Trade_Dt", "240517"}, {"Trade_Id", "1"}, {"Cancel_Id", "0"}, {"Custom_Id", "C1"},
                 {"Trade_Pay", d[2]}, {"Trade_After_Pay", "000000050000"}, {"Samuso", "001"}, {"Ip_Name", d[1]}});
  out << line(*collection().end, "E",
              {{"Tot_No", QString::number(details.size() + 2)}, {"Tot_Ok_In_No", okCount}, {"Tot_Ok_In_Pay", "60000"},
               {"Tot_No_In_No", "1"}, {"Tot_No_In_Pay", "700"}});
  return out;
}

class AccountData : public InboundTest {
 protected:
  // The institution 가온상사 is registered with three codes, and each document kind below is received
  // under one of them.
  void SetUp() override {
    InboundTest::SetUp();
    institution(QStringLiteral("가온상사"), {{QStringLiteral("HY1"), QStringLiteral("hy001")},
                                            {QStringLiteral("HY2"), QStringLiteral("HY002")},
                                            {QStringLiteral("HY3"), QStringLiteral("HY003")}});
  }

  // A fresh run is created for each call. Besides returning false, processing can throw
  // ProcessingError, which the last test catches.
  bool process() {
    InboundRun r = inbound();
    return ProcessAccountData(r);
  }

  QStringList receiptHeaders() {
    return rows(QStringLiteral("SELECT Hyun_id, BankCode, GiganCode, Trade_dt, Trans_dt, Bank_no, Trans_ti, Tot_no, Tot_ok_in_no, "
                               "Tot_ok_in_pay, Tot_no_in_no, Tot_no_in_pay, Tot_ok_out_no FROM Hyun1 ORDER BY Hyun_id"));
  }
  QStringList receiptDetails() {
    return rows(QStringLiteral("SELECT Hyun_id, Bank_no, Trade_dt, Trade_id, Custom_id, Trade_pay, Trade_after_pay, Samuso, "
                               "Ip_Name FROM Hyun2 ORDER BY HyunData_Id"));
  }
};

TEST_F(AccountData, AFundReceiptDocumentWithItsConversions) {
  // The accounts: "000" and 14 characters lose the zeros; the others stay as they are.
  received(QStringLiteral("HY001"), joined(receipts("103000", {{"00012345678901", "가 나 다", "10000"},
                                                               {"12345678901234", "홍길동", "20000"},
                                                               {"0001234", "AB CD", "30000"}}) +
                                           // S and E without D lines leave nothing behind.
                                           receipts("110000", {})));
  ASSERT_TRUE(process());
  // The first field differs by kind: 4 here, 5 for notes and 6 for history in the tests below.
  EXPECT_EQ(results_.texts(), QStringList{"4|가온상사|HY001|3|0"});
  // The bank code is 11, dates become ISO, the account "00012345678901" loses its leading zeros,
  // and 103000 becomes 10:30:00. Tot_no is stored as 3, although the E line carries 5.
  EXPECT_EQ(receiptHeaders(),
            QStringList{"1|11|G1|2024-05-17|2024-05-20|12345678901|10:30:00|3|3|60000|1|700|0"});
  // Spaces are removed from names: "가 나 다" becomes 가나다 and "AB CD" becomes ABCD. Only the
  // 14-character account that starts with "000" is shortened.
  EXPECT_EQ(receiptDetails(), (QStringList{"1|12345678901|2024-05-17|1|C1|10000|50000|001|가나다",
                                           "1|12345678901234|2024-05-17|1|C1|20000|50000|001|홍길동",
                                           "1|0001234|2024-05-17|1|C1|30000|50000|001|ABCD"}));
}

TEST_F(AccountData, ARepeatedDocumentReplacesTheStoredCopy) {
  received(QStringLiteral("HY001"), joined(receipts("103000", {{"1001", "가", "10000"}, {"1002", "나", "20000"}})));
  ASSERT_TRUE(process());
  // The same transfer time arrives again with one detail. The stored copy is replaced under the
  // same Hyun_id 1, with header counts of 1 and only the new detail.
  received(QStringLiteral("HY001"), joined(receipts("103000", {{"1003", "다", "30000"}}, "00001")));
  ASSERT_TRUE(process());
  EXPECT_EQ(results_.texts(), (QStringList{"4|가온상사|HY001|2|0", "4|가온상사|HY001|1|0"}));
  EXPECT_EQ(receiptHeaders(), QStringList{"1|11|G1|2024-05-17|2024-05-20|12345678901|10:30:00|1|1|60000|1|700|0"});
  EXPECT_EQ(receiptDetails(), QStringList{"1|1003|2024-05-17|1|C1|30000|50000|001|다"});

  // Repeated without details: the stored copy stays as it is.
  received(QStringLiteral("HY001"), joined(receipts("103000", {})));
  ASSERT_TRUE(process());
  // The repeat without D lines adds no result line; two remain.
  EXPECT_EQ(results_.lines.size(), 2);
  EXPECT_EQ(receiptDetails(), QStringList{"1|1003|2024-05-17|1|C1|30000|50000|001|다"});

  // Without a transfer time a document is always new.
  received(QStringLiteral("HY001"), joined(receipts("      ", {{"1004", "라", "40000"}})));
  ASSERT_TRUE(process());
  ASSERT_TRUE(process());
  EXPECT_EQ(rows(QStringLiteral("SELECT Hyun_id, Trans_ti FROM Hyun1 ORDER BY Hyun_id")),
            (QStringList{"1|10:30:00", "2|<null>", "3|<null>"}));
  EXPECT_EQ(rows(QStringLiteral("SELECT Hyun_id, COUNT(*) FROM Hyun2 GROUP BY Hyun_id")), (QStringList{"1|1", "2|1", "3|1"}));
}

TEST_F(AccountData, BankbookDayTotalsByTransactionCodeInAFileThatMixesKinds) {
  const QList<std::pair<const char*, const char*>> trades{{"10", "1000"}, {"17", "2000"}, {"16", "300"}, {"12", "4000"}, {"26", "50"}};
  QList<QByteArray> historyLines{line(history().start, "S", {{"Gigan_Id", "G3"}, {"Trade_Dt", "240517"}, {"Trans_Dt", "240520"},
                                                             {"Trans_Ti", "090000"}})};
  int n = 0;
  for (const auto& [code, amount] : trades)
    historyLines << line(history().detail, "D", {{"Trade_Num", QString::number(++n)}, {"Gubun", code}, {"Trade_Dt", "240517"},
                                                 {"Trade_Ti", "131415"}, {"Bank_No", "00012345678901"}, {"Trade_Mon", amount},
                                                 {"Af_Jan_Bu", "+"}, {"Af_Jan", "99"}, {"Ip_P_Id", "김 철 수"}, {"Magam", "1"}});
  // The history E line is built by hand at 198 bytes: "E" plus 197 spaces.
  historyLines << "E" + QByteArray(197, ' ');
  const QList<QByteArray> receipt = receipts("103000", {{"1001", "가", "10000"}});
  // S(198) S(78) D(78) D(198)... E(78) ... E(198), and lines of other lengths between documents.
  received(QStringLiteral("HY003"), joined({"D short line", historyLines[0], receipt[0], receipt[1], historyLines[1],
                                            receipt[2], historyLines[2], historyLines[3], historyLines[4], historyLines[5],
                                            historyLines[6], "another line"}));
  ASSERT_TRUE(process());
  // One result line is written for each kind found in the mixed file: the receipt's single D, and
  // history's five.
  EXPECT_EQ(results_.texts(), (QStringList{"4|가온상사|HY003|1|0", "6|가온상사|HY003|5|0"}));
  // 10 into the deposits of the day, 16 and 17 together, 26 into its own; 12 is not counted.
  EXPECT_EQ(rows(QStringLiteral("SELECT Ilban_id, Bank_id, Gigan_id, Trans_ti, Day_ip_no, Day_ip_mon, Day_mo_no, Kis_no_no, "
                                "Kis_no_mon, Dang_ji_no, Kis_jino_no, Kis_jino_mon FROM Ilban1")),
            QStringList{"1|11|G3|09:00:00|1|1000|0|2|2300|0|1|50"});
  // Code 12 is not counted in the day totals, but its line is still stored; its time and account
  // are converted and the spaces in its name removed.
  EXPECT_EQ(rows(QStringLiteral("SELECT Gubun, Trade_ti, Bank_no, Trade_mon, Af_Jan_bu, Af_Jan, SuSu, Ip_p_id FROM Ilban2 "
                                "WHERE Gubun = '12'")),
            QStringList{"12|13:14:15|12345678901|4000|+|99|0|김철수"});
}

TEST_F(AccountData, NotesReceivableWithTheirEndTotals) {
  received(QStringLiteral("HY002"),
           joined({line(notes().start, "S", {{"Gygan_Id", "G2"}, {"Trade_Dt", "240517"}, {"Trans_Dt", "240520"},
                                              {"Bank_No", "3010001"}, {"Trans_Ti", "080000"}}),
                   line(notes().detail, "D", {{"Deal_Bank", "001234"}, {"Deal_Ti", "093000"}, {"Trade_Num", "T1"},
                                              {"CodeA", "01"}, {"Trade_Pay", "1500000"}, {"Tbank_Id1", "04"},
                                              {"Tbank_Pay1", "500000"}, {"Note_No", "N123"}, {"Note_Account_Dt", "240630"},
                                              {"Before_Dt", ""}, {"Name", "가온 상사"}}),
                   line(*notes().end, "E", {{"Tot_No", "3"}, {"Tot_Ok_In_No", "1"}, {"Tot_Ok_In_Pay", "1500000"},
                                            {"Tot_Tajum1", "500000"}, {"Jan_Pay", "123"}, {"Tot_Su_Ok", "1"}})}));
  ASSERT_TRUE(process());
  EXPECT_EQ(results_.texts(), QStringList{"5|가온상사|HY002|1|0"});
  // The account 3010001 is kept as it is, and Jan_pay_no stays NULL because the E line did not
  // give it.
  EXPECT_EQ(rows(QStringLiteral("SELECT Note_id, Bank_id, Gygan_id, Bank_no, Trans_ti, Tot_no, Tot_ok_in_pay, Tot_tajum1, Jan_pay, "
                                "Jan_pay_no, Tot_su_ok FROM Eum1")),
            QStringList{"1|11|G2|3010001|08:00:00|1|1500000|500000|123|<null>|1"});
  // The unset Tbank_Pay2 is stored as 0, and the empty Before_Dt as 1990-01-01.
  EXPECT_EQ(rows(QStringLiteral("SELECT Note_id, Deal_ti, Trade_pay, Tbank_pay1, Tbank_pay2, Note_account_dt, Before_dt, Name "
                                "FROM Eum2")),
            QStringList{"1|09:30:00|1500000|500000|0|2024-06-30|1990-01-01|가온상사"});
}

// What a damaged file does: lines skipped between documents, or the whole file left unapplied.
TEST_F(AccountData, DamagedFilesApplyWholeOrNotAtAll) {
  const QList<QByteArray> good = receipts("103000", {{"1001", "가", "10000"}, {"1002", "나", "20000"}});
  QList<QByteArray> letters = good;
  letters[2].replace(37, 11, "0000001O000");
  QList<QByteArray> historyCode{line(history().start, "S", {{"Gigan_Id", "G3"}, {"Trans_Ti", "090000"}}),
                                line(history().detail, "D", {{"Gubun", "1A"}}), "E" + QByteArray(197, ' ')};
  QList<QByteArray> cut = good;
  cut.removeLast();
  QList<QByteArray> lenient = good;
  lenient[3].replace(6, 5, "ABCDE");  // an E count that is no number counts 0
  QList<QByteArray> inserted = good, removed = good, lostStart = good;
  // One byte is added in a D line, making it 79 bytes, and one is removed from the first D line,
  // making it 77.
  inserted[2].insert(40, '0');
  removed[1].remove(40, 1);
  lostStart[0].insert(0, ' ');  // the S line no longer reads as one
  const struct {
    const char* name;
    QByteArray file;
    const char* failure;  // empty: applied
    const char* stored;   // Hyun2 rows afterwards
  } cases[] = {
      {"letters in an amount", joined(good) + joined(letters), "7번째 줄(481번째 바이트): Trade_Pay 항목이 금액이 아닙니다", "0"},
      {"a transaction code that is no number", joined(good) + joined(historyCode), "6번째 줄(521번째 바이트): Gubun 항목이 숫자가 아닙니다", "0"},
      {"the document is not ended", joined(good) + joined(cut), "CMS자금수납 자료의 끝(E) 줄이 없습니다", "0"},
      {"unknown letters and other lengths between documents are skipped",
       joined({"X" + good[1].mid(1), "D" + QByteArray(80, '1'), good[0], good[1], good[2], good[3], "E short"}), "", "2"},
      {"a byte inserted", joined(inserted), "3번째 줄(239번째 바이트): 줄의 길이가 79바이트입니다. CMS자금수납 자료의 줄은 78바이트여야",
       "0"},
      {"a byte removed", joined(removed), "2번째 줄(159번째 바이트): 줄의 길이가 77바이트입니다.", "0"},
      {"a D line without its S line", joined(lostStart), "2번째 줄(82번째 바이트): CMS자금수납 자료(D) 줄 앞에 시작(S) 줄이 없습니다",
       "0"},
      {"an empty line ends the file", joined(good) + "\r\n\r\n\x1a", "", "2"},
      {"but nothing may follow it", joined(good) + "\r\n" + joined(receipts("120000", {{"1001", "가", "1"}})),
       "5번째 줄(321번째 바이트): 빈 줄 뒤에 자료가 더 있습니다.", "0"},
      {"lenient counts of fund receipts", joined(lenient), "", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Details are deleted before their headers, and both tables are emptied so that each case's
    // counts start from zero.
    connection().execOrThrow(QStringLiteral("DELETE FROM Hyun2"));
    connection().execOrThrow(QStringLiteral("DELETE FROM Hyun1"));
    results_.lines.clear();
    received(QStringLiteral("HY001"), c.file);
    // A failing case must throw, not return false. No result line may be written, and Hyun1 must
    // stay empty, even when a good document comes before the damage.
    if (*c.failure) {
      try {
        process();
        ADD_FAILURE() << "applied";
      } catch (const ProcessingError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.failure))) << e.message().toStdString();
      }
      EXPECT_TRUE(results_.lines.isEmpty());
      EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Hyun1")), QStringList{"0"});
    } else {
      EXPECT_TRUE(process());
      EXPECT_EQ(results_.lines.size(), 1);
    }
    // Where the file is applied, the one good document stores its two D lines; the skipped lines
    // add nothing.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Hyun2")), QStringList{QString::fromLatin1(c.stored)});
  }
  // Only the last case's header remains: its Tot_Ok_In_No of "ABCDE" was stored as 0, while the
  // amount 60000 was kept.
  EXPECT_EQ(rows(QStringLiteral("SELECT Tot_ok_in_no, Tot_ok_in_pay FROM Hyun1")), QStringList{"0|60000"});
}

}  // namespace
