// The consent register's screen logic as the user meets it: entering and correcting rows with
// their checks, the row lock of requests with the bank, deleting, counting, filtering, sorting
// and searching.
#include <gtest/gtest.h>

#include <functional>

#include "client/consent/ConsentRegister.h"
#include "tests/client/consent/RegisterFixture.h"

using consent::ConsentRegister;
using consent::RegisterCommand;
using consent::RegisterOrder;

namespace {

class Register : public ::testing::Test, protected RegisterFixture {
 protected:
  // Each call makes a separate logic over the same database, which is how a screen opened earlier
  // and now out of date is tested.
  std::unique_ptr<ConsentRegister> open() {
    auto logic = std::make_unique<ConsentRegister>(context);
    const db::Status s = logic->open();
    EXPECT_TRUE(s) << s.text().toStdString();
    return logic;
  }
  // Types a complete, valid row into a new entry.
  static void typeRow(ConsentRegister& r, const QString& payer, const QString& account = QStringLiteral("301-12-345678")) {
    ASSERT_TRUE(r.insert());
    r.setValue(QStringLiteral("Bankcd"), QStringLiteral("11"));
    r.setValue(QStringLiteral("Bankno"), account);
    r.setValue(QStringLiteral("NAME"), QStringLiteral("김가온"));
    // Index 0 is OUT001, the withdrawal institution.
    r.chooseInstitution(0);
    r.setValue(QStringLiteral("JuminNO"), QStringLiteral("8001011234567"));
    r.setValue(QStringLiteral("NapbuNO"), payer);
  }
  QStringList stored() {
    return rows(QStringLiteral("SELECT Giganid, Bankcd, Bankno, DisplayBankno, NapbuNO, Status, NAME, Autoichedate, RequestDate, "
                               "CheckJumin, JuminNO FROM TongRegister ORDER BY rowid"));
  }
};

TEST_F(Register, AnEnteredRowIsStoredAsTheBankFindsItAgain) {
  auto r = open();
  EXPECT_EQ(r->institutions().size(), 2);
  EXPECT_EQ(r->institutions()[0].caption, QStringLiteral("대량출금-출금상사"));
  EXPECT_EQ(r->institutions()[1].caption, QStringLiteral("아파트-한빛아파트"));
  EXPECT_EQ(r->allItemText(), QStringLiteral("전체(0)"));

  // The account 123-456-789 has nine digits, which bank 11 does not accept without a question.
  typeRow(*r, QStringLiteral("p1a"), QStringLiteral("123-456-789"));
  // A new entry starts with today's date from the fixed clock and the default text for the
  // auto-transfer day.
  EXPECT_EQ(r->value(QStringLiteral("RequestDate")), QStringLiteral("2024-05-16"));
  EXPECT_EQ(r->value(QStringLiteral("Autoichedate")), QStringLiteral("사용안함(기본:0)"));
  // Nine digits are no account of bank 11: the user saves it anyway.
  messages.answerYes();
  ASSERT_TRUE(r->save());
  EXPECT_EQ(messages.log(), QStringList{QStringLiteral("confirm(No): 계좌번호가 적절하지 않습니다.\r\r그냥 저장하시겠습니까?")});
  // The account is stored as 123456789 and displayed zero-padded to 14 digits. The payer is
  // upper-cased to P1A, and the date keeps the clock's 10:00.
  EXPECT_EQ(stored(), QStringList{QStringLiteral("OUT001|11|123456789|00000123456789|P1A|0|김가온|0|2024-05-16 10:00:00|1|8001011234567")});
  EXPECT_FALSE(r->editing());
  EXPECT_EQ(r->rowCount(), 1);
  EXPECT_EQ(r->cellText(0, 0), QStringLiteral("등록대기"));
  EXPECT_EQ(r->statusItemText(0), QStringLiteral("등록대기(1)"));
  EXPECT_EQ(r->allItemText(), QStringLiteral("전체(1)"));
  EXPECT_EQ(logLines().value(0),
            QStringLiteral("출금동의 등록/해지 자료입력, Giganid OUT001, Bankcd 11, Bankno 123456789, NapbuNO P1A, NAME 김가온, Status 0"));

  // A correction keeps the status and the application date.
  ASSERT_TRUE(r->edit());
  r->setValue(QStringLiteral("Bankno"), QStringLiteral("30112345678"));
  ASSERT_TRUE(r->save());
  EXPECT_EQ(one(QStringLiteral("SELECT Bankno || '|' || DisplayBankno || '|' || Status || '|' || RequestDate FROM TongRegister")),
            QStringLiteral("30112345678|00030112345678|0|2024-05-16 10:00:00"));
  // After saving, the account reads back with hyphens inserted.
  EXPECT_EQ(r->value(QStringLiteral("Bankno")), QStringLiteral("301-12-345678"));
}

TEST_F(Register, ASaveIsRefusedAtTheFirstBadFieldAndNothingIsStored) {
  struct Case {
    const char* what;
    std::function<void(ConsentRegister&)> change;
    const char* message;
    const char* focus;
  };
  // Each case breaks one field of an otherwise valid row, so the single message and the focus both
  // name that field.
  const Case cases[] = {
      {"no bank", [](ConsentRegister& r) { r.setValue("Bankcd", ""); }, "은행명(은행코드) 항목이 누락되었습니다.", "Bankcd"},
      {"unknown bank", [](ConsentRegister& r) { r.setValue("Bankcd", "99"); }, "은행코드가 적절하지 않습니다.", "Bankcd"},
      {"no account", [](ConsentRegister& r) { r.setValue("Bankno", " - "); }, "계좌번호 항목이 누락되었습니다.", "Bankno"},
      {"letters in the account", [](ConsentRegister& r) { r.setValue("Bankno", "301-12-34567O"); }, "계좌번호는 숫자로 입력하십시오.",
       "Bankno"},
      {"account too long", [](ConsentRegister& r) { r.setValue("Bankno", "123456789012345"); },
       "계좌번호는 '-'를 빼고 14자리 이내로 입력하십시오.", "Bankno"},
      {"no resident number", [](ConsentRegister& r) { r.setValue("JuminNO", ""); }, "주민번호/납부자번호를 입력하세요", "JuminNO"},
      {"letters in the resident number", [](ConsentRegister& r) { r.setValue("JuminNO", "800101123456A"); },
       "주민번호는 13자리, 사업자번호는 10자리 숫자로 입력하세요.", "JuminNO"},
      {"resident number of 12 digits", [](ConsentRegister& r) { r.setValue("JuminNO", "800101123456"); },
       "주민번호는 13자리, 사업자번호는 10자리 숫자로 입력하세요.", "JuminNO"},
      {"no payer number", [](ConsentRegister& r) { r.setValue("NapbuNO", ""); }, "납부자번호를 입력하세요", "NapbuNO"},
      {"payer number with a hyphen", [](ConsentRegister& r) { r.setValue("NapbuNO", "201-1009"); },
       "납부자번호는 영문자와 숫자로만 입력하세요.", "NapbuNO"},
      {"payer number of 14", [](ConsentRegister& r) { r.setValue("NapbuNO", "ABCDEFGHIJKLMN"); }, "납부자번호는 13자리 이내로 입력하세요.",
       "NapbuNO"},
      {"no institution", [](ConsentRegister& r) { r.setValue("Giganid", ""); }, "기관업체를 선택하세요", "Giganid"},
      {"institution no one holds", [](ConsentRegister& r) { r.setValue("Giganid", "NOPE01"); }, "기관업체를 선택하세요", "Giganid"},
      {"apartment payer of 11", [](ConsentRegister& r) {
         r.chooseInstitution(1);
         r.setValue("NapbuNO", "20110091234");
       },
       "아파트 납부자번호는 동,호 10자리 이내로 입력하세요.", "NapbuNO"},
      {"a name the bank cannot read", [](ConsentRegister& r) { r.setValue("NAME", QStringLiteral("김😀")); },
       "", "NAME"},
      {"no application date", [](ConsentRegister& r) { r.setValue("RequestDate", "2024-02-30"); }, "신청일자(고객)가 적절하지 않습니다.",
       "RequestDate"},
  };
  auto r = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the messages for each case makes the one-message check hold per case.
    messages.clear();
    typeRow(*r, QStringLiteral("P1"));
    c.change(*r);
    EXPECT_FALSE(r->save());
    EXPECT_TRUE(r->editing());
    EXPECT_EQ(r->focus(), QString::fromLatin1(c.focus));
    ASSERT_EQ(messages.log().size(), 1);
    // For the unreadable name only the message count and the focus are checked, not the text.
    if (*c.message) {
      EXPECT_EQ(messages.log()[0], QStringLiteral("information: ") + QString::fromUtf8(c.message));
    }
    // Cancelling throws the entry away, so the next case types a fresh row.
    r->cancel();
  }
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM TongRegister")), QStringLiteral("0"));
}

TEST_F(Register, ANewRowThatTheRegisterHoldsIsRefusedAsADuplicate) {
  addRow(QStringLiteral("P1"), 2);
  auto r = open();
  // The same payer typed with hyphens and in lower case.
  typeRow(*r, QStringLiteral("p1"), QStringLiteral("301-12-345678"));
  EXPECT_FALSE(r->save());
  EXPECT_EQ(messages.log(), QStringList{QStringLiteral("information: 출금동의 등록/해지[자료변환-중복 데이타 발견]\n\r"
                                                       "기관:OUT001,은행:11,계좌:30112345678,납부자:P1")});
  EXPECT_TRUE(r->editing());
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM TongRegister")), QStringLiteral("1"));

  // A correction onto another row's key is refused by the store.
  r->cancel();
  // This row is added behind the open screen's back, so the screen still shows one row.
  addRow(QStringLiteral("P2"), 0);
  ASSERT_EQ(r->rowCount(), 1);
  messages.clear();
  ASSERT_TRUE(r->edit());
  r->setValue(QStringLiteral("NapbuNO"), QStringLiteral("p2"));
  // Changing the payer to p2 collides with that unseen row. The store refuses it with an error box
  // rather than the duplicate information text.
  EXPECT_FALSE(r->save());
  EXPECT_EQ(messages.texts(QStringLiteral("error")), QStringList{QStringLiteral("코드가 중복됩니다.")});
  EXPECT_TRUE(r->editing());
}

TEST_F(Register, WithoutAWithdrawalOrApartmentInstitutionNothingCanBeEntered) {
  // An empty withdrawal code and a null apartment code both count as no institution.
  exec(QStringLiteral("UPDATE UserCode SET TOID210 = '', APID10 = NULL"));
  auto r = open();
  EXPECT_FALSE(r->insert());
  EXPECT_FALSE(r->editing());
  EXPECT_EQ(messages.log(), QStringList{"information: 환경설정의 이용자설정에서 기관코드을 등록하신 후 작업하십시오."});
}

TEST_F(Register, ContinuousEntryStartsTheNextRowForTheSameInstitution) {
  auto r = open();
  ASSERT_TRUE(r->toggleContinuous());
  EXPECT_EQ(r->continuousCaption(), QStringLiteral("연속입력"));
  typeRow(*r, QStringLiteral("P1"));
  r->chooseInstitution(1);
  ASSERT_TRUE(r->save());
  // After a save in continuous entry a new insert begins at once. It keeps the institution just
  // chosen, clears the account and puts the focus on the bank.
  EXPECT_TRUE(r->inserting());
  EXPECT_EQ(r->focus(), QStringLiteral("Bankcd"));
  EXPECT_EQ(r->value(QStringLiteral("Giganid")), QStringLiteral("APT001"));
  EXPECT_EQ(r->value(QStringLiteral("Bankno")), QString());
  r->cancel();
  EXPECT_EQ(r->rowCount(), 1);
}

TEST_F(Register, RowsWithTheBankCannotBeCorrectedOrDeleted) {
  addRow(QStringLiteral("P1"), 1, QStringLiteral("김등록"));
  addRow(QStringLiteral("P2"), 5, QStringLiteral("박해지"));
  addRow(QStringLiteral("P3"), 2, QStringLiteral("이완료"));
  auto r = open();
  // All three rows share one account, so they sort by payer: P1 with status 1, P2 with status 5,
  // P3 with status 2.
  r->setCurrentRow(0);
  EXPECT_FALSE(r->edit());
  r->setSelectedRows({1, 2});
  // P3 could be deleted, but the locked P2 in the selection refuses the whole delete, and all
  // three rows stay.
  EXPECT_FALSE(r->remove());
  EXPECT_EQ(messages.log(), (QStringList{QStringLiteral("information: 김등록:상태가 '등록중/해지중' 데이타 입니다."),
                                         QStringLiteral("information: 박해지:상태가 '등록중/해지중' 데이타 입니다.")}));
  EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM TongRegister")), QStringLiteral("3"));
  // A new row is still possible.
  EXPECT_TRUE(r->insert());
  r->cancel();

  // The completed row goes with the common delete's question.
  messages.clear();
  r->setSelectedRows({2});
  messages.answerYes();
  EXPECT_TRUE(r->remove());
  EXPECT_EQ(messages.log().value(0), QStringLiteral("confirm(No): 선택된 1 개의 자료를 삭제하시겠습니까?"));
  EXPECT_EQ(rows(QStringLiteral("SELECT NapbuNO FROM TongRegister ORDER BY NapbuNO")), (QStringList{"P1", "P2"}));
  EXPECT_EQ(r->allItemText(), QStringLiteral("전체(2)"));
  EXPECT_TRUE(logLines().contains(QStringLiteral("출금동의 등록/해지 자료삭제 1 건")));

  // The lock also holds against a screen that was opened before the console sent the row.
  auto stale = open();
  stale->setCurrentRow(1);
  ASSERT_EQ(stale->rowValue(1, QStringLiteral("NapbuNO")).toString(), QStringLiteral("P2"));
  exec(QStringLiteral("UPDATE TongRegister SET Status = 1 WHERE NapbuNO = 'P2'"));
  exec(QStringLiteral("UPDATE TongRegister SET Status = 0 WHERE NapbuNO = 'P2'"));
  ASSERT_TRUE(stale->edit());
  exec(QStringLiteral("UPDATE TongRegister SET Status = 1 WHERE NapbuNO = 'P2'"));
  stale->setValue(QStringLiteral("NAME"), QStringLiteral("바뀜"));
  messages.clear();
  EXPECT_FALSE(stale->save());
  EXPECT_EQ(one(QStringLiteral("SELECT NAME FROM TongRegister WHERE NapbuNO = 'P2'")), QStringLiteral("박해지"));
}

TEST_F(Register, TheFilterCountsSortAndSearchFollowTheRows) {
  addRow(QStringLiteral("P3"), 3, QStringLiteral("이오류"), QStringLiteral("30100000002"), QStringLiteral("2002"));
  addRow(QStringLiteral("P1"), 0, QStringLiteral("김대기"), QStringLiteral("30100000009"));
  addRow(QStringLiteral("P2"), 0, QStringLiteral("O'Brien%"), QStringLiteral("30100000001"));
  // Status 9 lies outside 0-7 and shows as 미등록.
  addRow(QStringLiteral("P4"), 9, QStringLiteral("최미등록"), QStringLiteral("30100000005"));
  auto r = open();
  EXPECT_EQ(r->statusItemText(0), QStringLiteral("등록대기(2)"));
  EXPECT_EQ(r->statusItemText(3), QStringLiteral("등록오류(1)"));
  EXPECT_EQ(r->allItemText(), QStringLiteral("전체(4)"));
  // Key order, then the display values of a refused row and of a status outside 0-7.
  auto names = [&r] {
    QStringList n;
    for (int i = 0; i < r->rowCount(); ++i) n << r->cellText(i, 1);
    return n;
  };
  // Key order follows the accounts 30100000001, ...2, ...5, ...9.
  EXPECT_EQ(names(), (QStringList{"O'Brien%", "이오류", "최미등록", "김대기"}));
  QStringList cells;
  for (int c = 0; c < 10; ++c) cells << r->cellText(1, c);
  EXPECT_EQ(cells, (QStringList{"등록오류", "이오류", "OUT001", "가온중앙회", "301-00-000002", "P3", "8001011234567", "2024-05-14",
                                "2024-05-15", "[2002]대상납부자 없음(자동이체 미등록)"}));
  EXPECT_EQ(r->cellText(2, 0), QStringLiteral("미등록"));

  r->sort(RegisterOrder::Account);
  // With this order the rows come out in status order 0, 0, 3, 9.
  EXPECT_EQ(names(), (QStringList{"O'Brien%", "김대기", "이오류", "최미등록"}));
  r->setStatusFilter(0);
  // The filter keeps the current sort, and -1 removes the filter.
  EXPECT_EQ(names(), (QStringList{"O'Brien%", "김대기"}));
  r->setStatusFilter(-1);
  EXPECT_EQ(r->rowCount(), 4);

  // Every filled field must equal the row's; quotes and wildcards are plain characters.
  r->sort(RegisterOrder::None);
  r->setCurrentRow(3);
  // Names must match whole, so "O'Brien" and "%" find nothing. A true second argument searches
  // from the first row, which is how the current row 3 moves to row 0.
  EXPECT_TRUE(r->find({QStringLiteral("O'Brien%"), {}, {}, {}}, true));
  EXPECT_EQ(r->currentRow(), 0);
  EXPECT_FALSE(r->find({QStringLiteral("O'Brien"), {}, {}, {}}, true));
  EXPECT_FALSE(r->find({QStringLiteral("%"), {}, {}, {}}, true));
  // The account with hyphens and the lower-case payer still match P3's stored values.
  EXPECT_TRUE(r->find({{}, QStringLiteral("8001011234567"), QStringLiteral("301-00-000002"), QStringLiteral("p3")}, true));
  EXPECT_EQ(r->currentRow(), 1);
  // A false second argument continues after the current row. Every row shares the resident number,
  // so from row 1 the next match is row 2.
  EXPECT_TRUE(r->find({{}, QStringLiteral("8001011234567"), {}, {}}, false));
  EXPECT_EQ(r->currentRow(), 2);
  // P3 lies before the current row, so the continued search finds nothing and the current row
  // stays at 2.
  EXPECT_FALSE(r->find({{}, {}, {}, QStringLiteral("P3")}, false));
  EXPECT_EQ(messages.texts(QStringLiteral("information")),
            (QStringList{"조건에 해당하는 자료가 없습니다.", "조건에 해당하는 자료가 없습니다.", "더이상 조건에 해당하는 자료가 없습니다."}));
  EXPECT_EQ(r->currentRow(), 2);
}

TEST_F(Register, SelectingAllAndTheFailedRows) {
  addRow(QStringLiteral("P1"), 3, QStringLiteral("김오류"), QStringLiteral("30100000002"), QStringLiteral("107"));
  addRow(QStringLiteral("P2"), 2, QStringLiteral("이완료"), QStringLiteral("30100000003"), QStringLiteral("0"));
  addRow(QStringLiteral("P3"), 7, QStringLiteral("박해지오류"), QStringLiteral("30100000004"), QStringLiteral("2003"));
  auto r = open();
  // The selection starts empty, and each toggle selects or clears all three rows.
  EXPECT_EQ(r->selectionText(), QStringLiteral("선택갯수:[0]/[3]"));
  ASSERT_TRUE(r->toggleSelectAll());
  EXPECT_EQ(r->selectionText(), QStringLiteral("선택갯수:[3]/[3]"));
  ASSERT_TRUE(r->toggleSelectAll());
  EXPECT_EQ(r->selectionText(), QStringLiteral("선택갯수:[0]/[3]"));

  // Statuses 3 and 7 are the failed rows, two of the three. In this list column 0 is the status
  // name, column 3 the name and column 5 the result text.
  auto failed = r->failedRows();
  ASSERT_EQ(failed->count(), 2);
  EXPECT_EQ(r->failedRowsCell(*failed, 0, 3), QStringLiteral("김오류"));
  EXPECT_EQ(r->failedRowsCell(*failed, 0, 5), QStringLiteral("[107]주민등록번호 불일치"));
  EXPECT_EQ(r->failedRowsCell(*failed, 1, 0), QStringLiteral("해지오류"));
}

}  // namespace
