// The detail screen's logic: the save checks with the merged bank codes, the stored account,
// continuous entry, the single-row copy, deletes, the amount change, the bad-account and the
// literal searches, and the recount when the screen closes.
#include <gtest/gtest.h>

#include "client/batches/BatchDetails.h"
#include "tests/client/batches/BatchFixture.h"

using batches::BatchDetails;
using batches::BatchKind;
using batches::DetailCommand;

namespace {

// Each test works on one empty deposit header with state -1, and a detail screen's logic open over
// it.
class DepositDetailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    header = f.addHeader(-1);
    open();
  }
  void open() {
    batches::DetailOpening o{header, false, QStringLiteral("가온상사"), QDate(2024, 3, 14), QStringLiteral("대량입금-가온상사 이체자료")};
    details = std::make_unique<BatchDetails>(f.context, BatchKind::deposit(), o, 0);
    ASSERT_TRUE(details->open());
  }
  // A new detail typed into the panel.
  void type(const QString& bank, const QString& account, const QString& amount, const QString& name = QStringLiteral("홍길동")) {
    ASSERT_TRUE(details->insert());
    details->setValue(QStringLiteral("BankCode"), bank);
    details->setValue(QStringLiteral("BankNo"), account);
    details->setValue(QStringLiteral("IcheMoney"), amount);
    details->setValue(QStringLiteral("Bigo"), name);
  }

  BatchFixture f;
  qint64 header = -1;
  std::unique_ptr<BatchDetails> details;
};

// With bank 88 deleted, saving bank 26 shows two messages. The first says the code was changed to
// 88; the second refuses because 88 is missing. The row stays in edit mode with focus on the bank
// code, and the panel now shows 88.
TEST_F(DepositDetailTest, MergedBankCodeIsReplacedAndRefusedWhenMissing) {
  f.exec(QStringLiteral("DELETE FROM BankCode WHERE Id = '88'"));
  open();
  type(QStringLiteral("26"), QStringLiteral("123456789012"), QStringLiteral("1000"));
  EXPECT_FALSE(details->save());
  EXPECT_EQ(f.messages.log(), QStringList({QStringLiteral("information: 조흥/신한은행 통합으로 신규 신한은행코드[88]로 자동으로 바뀌었습니다."),
                                           QStringLiteral("information: 신규 신한은행 코드 [88]을 추가시키기 바랍니다.")}));
  EXPECT_TRUE(details->editing());
  EXPECT_EQ(details->focus(), QStringLiteral("BankCode"));
  EXPECT_EQ(details->value(QStringLiteral("BankCode")), QStringLiteral("88"));

  // Once 88 is back, the screen is cancelled and reopened before the retry. Saving 21 then stores
  // 88 and shows only the replacement notice.
  f.exec(QStringLiteral("INSERT INTO BankCode (Id, Name) VALUES ('88', '신한')"));
  details->cancel();
  open();
  type(QStringLiteral("21"), QStringLiteral("123456789012"), QStringLiteral("1000"));
  f.messages.clear();
  EXPECT_TRUE(details->save());
  EXPECT_EQ(f.one(QStringLiteral("SELECT BankCode FROM Tong2")), QStringLiteral("88"));
  EXPECT_EQ(f.messages.log().size(), 1);
}

// The account is typed with hyphens and the amount with thousands separators. The stored row has
// 12345678901 and 1500000, Kita is cut to its first 12 letters, and DataNo stays NULL.
TEST_F(DepositDetailTest, HyphenatedAccountIsStoredWithoutHyphens) {
  type(QStringLiteral("11"), QStringLiteral("123-45-678901"), QStringLiteral("1,500,000"));
  // The salary choice 2 is stored as Salary 3, and the fund choice 1 as Gubun 02.
  details->chooseSalary(2);
  details->chooseFund(1);
  details->setValue(QStringLiteral("NapbuNo"), QStringLiteral("N-0001"));
  details->setValue(QStringLiteral("Kita"), QStringLiteral("ABCDEFGHIJKLMN"));
  EXPECT_TRUE(details->save());
  EXPECT_TRUE(f.messages.log().isEmpty()) << f.messages.log().join(u'\n').toStdString();
  EXPECT_EQ(f.rows(QStringLiteral("SELECT TongID, BankCode, BankNo, IcheDate, IcheMoney, IcheYebu, State, Bigo, Gubun, Kita, Salary, "
                                  "NapbuNo, DataNo FROM Tong2")),
            QStringList{QString::number(header) +
                        QStringLiteral("|11|12345678901|2024-03-14|1500000|Z|1|홍길동|02|ABCDEFGHIJKL|3|N-0001|<null>")});
  // The grid row keeps the account as it was typed, with its hyphens.
  EXPECT_EQ(details->cellText(0, 4), QStringLiteral("123-45-678901"));
  EXPECT_EQ(details->value(QStringLiteral("BankNo")), QStringLiteral("123-45-678901"));
  EXPECT_EQ(QStringList({details->cellText(0, 0), details->cellText(0, 1), details->cellText(0, 2), details->cellText(0, 5),
                         details->cellText(0, 7)}),
            QStringList({QStringLiteral("정부지원"), QStringLiteral("가온중앙회"), QStringLiteral("상여금"), QStringLiteral("1,500,000"),
                         QStringLiteral("미송신")}));
  EXPECT_EQ(f.logLines(), QStringList{QStringLiteral("대량입금-가온상사 이체자료 자료입력, TongID %1, BankCode 11, BankNo 12345678901, "
                                                     "IcheMoney 1500000, Bigo 홍길동, Gubun 02, State 1")
                                          .arg(header)});
  // Editing shows the stored account as it is.
  ASSERT_TRUE(details->edit());
  EXPECT_EQ(details->value(QStringLiteral("BankNo")), QStringLiteral("12345678901"));
}

// Each case starts from a valid row and breaks one field. Exactly one message must follow, and
// focus must go to that field. The cases follow the order in which save checks the fields, and
// they share a single row in turn.
TEST_F(DepositDetailTest, SaveChecksInTheirOrder) {
  struct Case {
    const char* field;
    const char* text;
    const char* message;
    const char* focus;
  } cases[] = {
      {"BankCode", "", "은행명(은행코드) 항목이 누락되었습니다.", "BankCode"},
      {"BankCode", "98", "은행코드가 적절하지 않습니다.", "BankCode"},
      {"BankNo", "", "계좌번호 항목이 누락되었습니다.", "BankNo"},
      {"Gubun", "", "자금구분 항목이 누락되었습니다.", "Gubun"},
      {"Gubun", "77", "자금구분이 적절하지 않습니다.", "Gubun"},
      {"IcheMoney", "12원", "이체금액이 적절하지 않습니다.", "IcheMoney"},
      {"IcheMoney", "0", "이체금액은 0보다 큰 금액을 입력해야 합니다.", "IcheMoney"},
      {"IcheMoney", "-5,000", "이체금액은 0보다 큰 금액을 입력해야 합니다.", "IcheMoney"},
      {"Bigo", "김😀", "", "Bigo"},
      {"BankNo", "1234-5678-9012-3456", "계좌번호는 '-'를 빼고 15자리 이내로 입력하십시오.", "BankNo"},
  };
  // An empty message in a case means only that the shown text must contain the emoji that was
  // refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    f.messages.clear();
    type(QStringLiteral("11"), QStringLiteral("30112345678"), QStringLiteral("1000"));
    // "-5,000" is read as an amount, so it fails the "greater than 0" check rather than the "not
    // an amount" check. "1234-5678-9012-3456" has 16 digits once the hyphens are dropped, one more
    // than the limit of 15.
    details->setValue(QString::fromLatin1(c.field), QString::fromUtf8(c.text));
    EXPECT_FALSE(details->save());
    ASSERT_EQ(f.messages.log().size(), 1);
    if (*c.message) {
      EXPECT_EQ(f.messages.log()[0], QStringLiteral("information: ") + QString::fromUtf8(c.message));
    } else {
      EXPECT_TRUE(f.messages.log()[0].contains(QStringLiteral("😀")));
    }
    EXPECT_TRUE(details->editing());
    EXPECT_EQ(details->focus(), QString::fromLatin1(c.focus));
    // Cancelling ends the failed insert, so the next type() can start a fresh one.
    details->cancel();
  }
  // An account the check refuses: No keeps the row in edit mode, Yes stores it.
  type(QStringLiteral("11"), QStringLiteral("12-34"), QStringLiteral("1000"));
  // "12-34" is stored as 1234. Both tries ask the same question, and both log entries show
  // "confirm(No)" whichever answer was scripted.
  f.messages.clear();
  f.messages.answerNo();
  EXPECT_FALSE(details->save());
  EXPECT_EQ(details->focus(), QStringLiteral("BankNo"));
  f.messages.answerYes();
  EXPECT_TRUE(details->save());
  EXPECT_EQ(f.messages.log(), QStringList(2, QStringLiteral("confirm(No): 계좌번호가 적절하지 않습니다.\r\r그냥 저장하시겠습니까?")));
  EXPECT_EQ(f.rows(QStringLiteral("SELECT BankNo FROM Tong2")), QStringList{QStringLiteral("1234")});
}

// In continuous mode, a save starts the next insert straight away. The new row is prefilled with
// bank 11, fund kind 01 and the 미처리 state, and focus returns to the bank code.
TEST_F(DepositDetailTest, ContinuousEntryStartsTheNextRow) {
  EXPECT_EQ(details->continuousCaption(), QStringLiteral("개별입력"));
  ASSERT_TRUE(details->toggleContinuous());
  EXPECT_EQ(details->continuousCaption(), QStringLiteral("연속입력"));
  type(QStringLiteral("11"), QStringLiteral("30112345678"), QStringLiteral("1000"));
  EXPECT_TRUE(details->save());
  EXPECT_TRUE(details->inserting());
  EXPECT_EQ(details->value(QStringLiteral("BankCode")), QStringLiteral("11"));
  EXPECT_EQ(details->value(QStringLiteral("Gubun")), QStringLiteral("01"));
  EXPECT_EQ(details->value(QStringLiteral("YebuName")), QStringLiteral("미처리"));
  EXPECT_EQ(details->focus(), QStringLiteral("BankCode"));
  // While the follow-up insert is open, only the continuous toggle is offered and Insert is not.
  // Cancelling it leaves just the one saved row.
  EXPECT_TRUE(details->isEnabled(DetailCommand::Continuous));
  EXPECT_FALSE(details->isEnabled(DetailCommand::Insert));
  details->cancel();
  EXPECT_EQ(details->rowCount(), 1);
}

// The second detail has state -1, a different name and flag N. Its copy keeps state -1, resets
// IcheYebu to Z, and gets DataNo 2. The cursor then moves to the new row, index 2.
TEST_F(DepositDetailTest, CopyOfTheCurrentRow) {
  f.addDetail(header, QStringLiteral("11"), QStringLiteral("30112345678"), 1000);
  f.addDetail(header, QStringLiteral("06"), QStringLiteral("1234567890"), 2000, QStringLiteral("N"), -1, QStringLiteral("김철수"));
  open();
  details->setCurrentRow(1);
  EXPECT_TRUE(details->copy());
  EXPECT_EQ(f.rows(QStringLiteral("SELECT BankCode, BankNo, IcheMoney, Bigo, IcheYebu, State, DataNo, Salary, Kita, NapbuNo, Gubun "
                                  "FROM Tong2 ORDER BY Tong2ID DESC LIMIT 1")),
            QStringList{QStringLiteral("04|1234567890|2000|김철수|Z|-1|2|2|비고|P1|01")});
  EXPECT_EQ(details->currentRow(), 2);
  EXPECT_TRUE(f.logLines().last().startsWith(QStringLiteral("대량입금-가온상사 이체자료 자료복사, TongID")));
}

// Five rows hold 1000 to 1004. The amount "1,2,3원" is refused with a message and nothing is
// changed. Then 25,000 is set on rows 1 and 3, which gives 1000,25000,1002,25000,1004, and the
// selection is cleared afterwards.
TEST_F(DepositDetailTest, DeleteAndAmountOfSelectedRows) {
  for (int i = 0; i < 5; ++i) f.addDetail(header, QStringLiteral("11"), QStringLiteral("3011234567%1").arg(i), 1000 + i);
  open();
  // An amount that is no amount changes nothing.
  details->setSelectedRows({1, 3});
  f.messages.enter(QStringLiteral("1,2,3원"));
  EXPECT_FALSE(details->changeAmount());
  f.messages.enter(QStringLiteral("25,000"));
  details->setSelectedRows({1, 3});
  EXPECT_TRUE(details->changeAmount());
  EXPECT_EQ(f.messages.log(), QStringList({QStringLiteral("input(이체금액 입력): 이체금액"),
                                           QStringLiteral("information: 이체금액이 적절하지 않습니다."),
                                           QStringLiteral("input(이체금액 입력): 이체금액"),
                                           QStringLiteral("progress: 이체금액 변경 처리 중...")}));
  EXPECT_EQ(f.one(QStringLiteral("SELECT group_concat(IcheMoney, ',') FROM Tong2")), QStringLiteral("1000,25000,1002,25000,1004"));
  EXPECT_TRUE(details->selectedRows().isEmpty());

  // Deleting rows 0 and 4 leaves the three middle amounts. The confirm prompt states how many rows
  // were selected.
  details->setSelectedRows({0, 4});
  f.messages.clear();
  f.messages.answerYes();
  EXPECT_TRUE(details->remove());
  EXPECT_EQ(f.messages.log().first(), QStringLiteral("confirm(No): 선택된 2 개의 자료를 삭제하시겠습니까?"));
  EXPECT_EQ(f.one(QStringLiteral("SELECT group_concat(IcheMoney, ',') FROM Tong2")), QStringLiteral("25000,1002,25000"));
  // Every row selected: the whole batch goes through the header's index.
  ASSERT_TRUE(details->selectAll());
  f.messages.answerYes();
  EXPECT_TRUE(details->remove());
  EXPECT_EQ(details->rowCount(), 0);
  // With no rows left, Delete is no longer offered. The three log lines give the amount change and
  // each delete with its row count.
  EXPECT_FALSE(details->isEnabled(DetailCommand::Delete));
  EXPECT_EQ(f.logLines(),
            QStringList({QStringLiteral("대량입금-가온상사 이체자료 이체금액수정 2 건, IcheMoney 25000"),
                         QStringLiteral("대량입금-가온상사 이체자료 자료삭제 2 건"), QStringLiteral("대량입금-가온상사 이체자료 자료삭제 3 건")}));
}

// Row 1 has an unknown bank and row 3 an account that is too short. Each search starts at the
// current row. Starting at 0 it finds 1; from 2 it finds 3; from 4 it finds nothing and the cursor
// stays on 4, which is why the last result is 4.
TEST_F(DepositDetailTest, BadAccountSearchFromTheCurrentRow) {
  f.addDetail(header, QStringLiteral("11"), QStringLiteral("30112345678"), 1);
  f.addDetail(header, QStringLiteral("98"), QStringLiteral("30112345678"), 2);  // no such bank
  f.addDetail(header, QStringLiteral("11"), QStringLiteral("30112345678"), 3);
  f.addDetail(header, QStringLiteral("04"), QStringLiteral("12-3"), 4);  // too few digits
  f.addDetail(header, QStringLiteral("11"), QStringLiteral("30112345678"), 5);
  open();
  int rows[3];
  for (int& r : rows) {
    details->findBadAccount();
    r = details->currentRow();
    details->setCurrentRow(r + 1);
  }
  EXPECT_EQ(std::vector<int>(rows, rows + 3), std::vector<int>({1, 3, 4}));
  EXPECT_EQ(f.messages.texts(QStringLiteral("information")),
            QStringList({QStringLiteral("은행코드 오류가 발견되었습니다."), QStringLiteral("계좌번호 오류가 발견되었습니다."),
                         QStringLiteral("커서 이후의 계좌번호 오류가 발견되지 않았습니다.")}));
}

// The names contain %, _ and a quote, so a search that treated them as LIKE wildcards or SQL text
// would match the wrong rows.
TEST_F(DepositDetailTest, SearchTextsMatchLiterally) {
  for (const char* name : {"김철수", "김%철", "O'Brien", "김_수"})
    f.addDetail(header, QStringLiteral("11"), QStringLiteral("30112345678"), 1, QStringLiteral("Z"), 1, QString::fromUtf8(name));
  f.exec(QStringLiteral("UPDATE Tong2 SET Gubun = '02', BankNo = '99988877766' WHERE Bigo = '김_수'"));
  open();
  struct Case {
    const char* fund;
    const char* name;
    const char* account;
    int row;  // -1: none
  } cases[] = {
      {"", "김%", "", 1}, {"", "O'", "", 2}, {"", "_", "", -1}, {"", "김_", "", 3}, {"상여금", "", "", 3},
      {"", "", "999-888", 3}, {"급여", "김", "", 0}, {"", "o'", "", -1},
  };
  // Names match literally from their start and with case kept. "김%" finds only row 1, "_" finds
  // nothing even though row 3 contains an underscore, and "o'" finds nothing. Accounts match with
  // the hyphens dropped: "999-888" finds 99988877766. "급여" with "김" finds row 0, because both
  // conditions must hold.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    details->setCurrentRow(0);
    const bool found =
        details->find({QString::fromUtf8(c.fund), QString::fromUtf8(c.name), QString::fromUtf8(c.account)}, true);
    EXPECT_EQ(found, c.row >= 0);
    if (found) {
      EXPECT_EQ(details->currentRow(), c.row);
    }
  }
  // Continued from the row after the current one.
  details->setCurrentRow(0);
  // With false, the search starts after the current row. So from row 0 the name "김" finds row 1,
  // whereas with true the search would include row 0.
  EXPECT_TRUE(details->find({QString(), QStringLiteral("김"), QString()}, false));
  EXPECT_EQ(details->currentRow(), 1);
}

// Three saved rows with banks 11, 12 and 04 fall into three different groups, one each under
// E1Jun, E1Jo and E1Suc. Closing recounts them and moves the header from -1 to 1.
TEST_F(DepositDetailTest, CloseRecountsByBankGroupAndFallsBackWhenEmpty) {
  for (const char* bank : {"11", "12", "04"}) {
    type(QString::fromLatin1(bank), QStringLiteral("1234567890"), QStringLiteral("1000"));
    if (QString::fromLatin1(bank) != QLatin1String("04")) details->setValue(QStringLiteral("BankNo"), QStringLiteral("30112345678"));
    ASSERT_TRUE(details->save()) << f.messages.log().join(u'\n').toStdString();
  }
  details->closing();
  EXPECT_EQ(f.messages.waitText(), QStringLiteral("자료 집계 처리 중..."));
  const QString totals = QStringLiteral("SELECT State, TotNo, TotMoney, E1TotNo, E1TotMon, E1JunNo, E1JunMon, E1JoNo, E1JoMon, "
                                        "E1SucNo, E1SucMon FROM Tong1");
  EXPECT_EQ(f.one(totals), QStringLiteral("1|3|3000|3|3000|1|1000|1|1000|1|1000"));

  // After every row is deleted, closing sets the header back to -1 and zeroes all its totals.
  open();
  ASSERT_TRUE(details->selectAll());
  f.messages.answerYes();
  ASSERT_TRUE(details->remove());
  details->closing();
  EXPECT_EQ(f.one(totals), QStringLiteral("-1|0|0|0|0|0|0|0|0|0|0"));

  // A held batch keeps its state; a sent one is never recounted.
  f.exec(QStringLiteral("UPDATE Tong1 SET State = 0"));
  // A held header (0) is recounted but keeps state 0: 1 row of 10 won, under E1Jun for bank 11.
  // With state 2, the second added row is not counted, and the totals stay at 1 and 10.
  f.addDetail(header, QStringLiteral("11"), QStringLiteral("30112345678"), 10);
  details->closing();
  EXPECT_EQ(f.one(totals), QStringLiteral("0|1|10|1|10|1|10|0|0|0|0"));
  f.exec(QStringLiteral("UPDATE Tong1 SET State = 2"));
  f.addDetail(header, QStringLiteral("11"), QStringLiteral("30112345678"), 10);
  details->closing();
  EXPECT_EQ(f.one(totals), QStringLiteral("2|1|10|1|10|1|10|0|0|0|0"));
}

// A read-only screen disables every command that would change data, keeps the search and view
// commands, and labels its date as the processing date. A sent row with flag N is shown as 불능 and
// is the one failed row.
TEST_F(DepositDetailTest, ReadOnlyBatchOffersNoChange) {
  f.addDetail(header, QStringLiteral("11"), QStringLiteral("30112345678"), 1000, QStringLiteral("N"), 3);
  batches::DetailOpening o{header, true, QStringLiteral("가온상사"), QDate(2024, 3, 14), QStringLiteral("t")};
  BatchDetails ro(f.context, BatchKind::deposit(), o, 0);
  ASSERT_TRUE(ro.open());
  for (DetailCommand c : {DetailCommand::Continuous, DetailCommand::Insert, DetailCommand::Edit, DetailCommand::Delete,
                          DetailCommand::Copy, DetailCommand::Convert, DetailCommand::SelectAll, DetailCommand::ChangeAmount})
    EXPECT_FALSE(ro.isEnabled(c)) << static_cast<int>(c);
  for (DetailCommand c : {DetailCommand::Search, DetailCommand::Sort, DetailCommand::FailedRows, DetailCommand::BadAccount,
                          DetailCommand::Close})
    EXPECT_TRUE(ro.isEnabled(c)) << static_cast<int>(c);
  EXPECT_EQ(ro.dateCaption(), QStringLiteral("처리일자"));
  EXPECT_EQ(ro.cellText(0, 7), QStringLiteral("불능"));
  const std::unique_ptr<batches::RowSet> failed = ro.failedRows();
  EXPECT_EQ(failed->count(), 1);
}

}  // namespace
