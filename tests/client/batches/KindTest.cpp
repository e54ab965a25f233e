// The three batch kinds through one screen logic: what each takes from its own description
// (institution columns, passwords, mother account, bank range, recount groups, fund kinds), the
// collections' rules (the fifteen-fund-kind limit, the consent check) and the apartment's (the
// amount limit, the payer number from 동 and 호, the copies).
#include <gtest/gtest.h>

#include <QFile>

#include "client/batches/BatchDetails.h"
#include "client/batches/BatchHeaders.h"
#include "client/batches/BatchWork.h"
#include "tests/client/batches/BatchFixture.h"

using namespace batches;

namespace {

// Each test builds its data with the fixture f (addBatch, addRow, or exec on raw SQL) and opens a
// BatchHeaders or BatchDetails for one BatchKind on f.context. It then drives that object as the
// screen would, with insert, setValue, save and closing. Finally it checks both what the user sees
// (message log, focus, cellText) and what was stored, read back through f.one and f.rows as
// '|'-joined column text. f.messages collects the boxes shown and is given the yes/no answers in
// advance, so tests clear it just before the step whose messages they compare.
class KindTest : public ::testing::Test {
 protected:
  // Opens a detail screen for one header with a fixed institution name and the date 2024-03-14,
  // titled from the kind's titlePrefix. A failed open is recorded as a test failure, but the
  // screen is still returned and the caller carries on with it.
  std::unique_ptr<BatchDetails> details(const BatchKind& kind, qint64 header, bool readOnly = false) {
    DetailOpening o{header, readOnly, QStringLiteral("기관"), QDate(2024, 3, 14), kind.titlePrefix + QStringLiteral("기관 이체자료")};
    auto d = std::make_unique<BatchDetails>(f.context, kind, o, 0);
    EXPECT_TRUE(d->open());
    return d;
  }
  // A new detail typed into the panel: bank, account and amount (apartments also 동 and 호).
  void type(BatchDetails& d, const QString& bank, const QString& amount, const QString& dong = QStringLiteral("101"),
            const QString& ho = QStringLiteral("1203")) {
    // ASSERT_TRUE inside a void helper only returns from the helper. The calling test keeps
    // running, without the values below being typed.
    ASSERT_TRUE(d.insert());
    d.setValue(QStringLiteral("BankCode"), bank);
    // Every typed row uses this dashed account; a save stores it without the dashes, as
    // 30112345678.
    d.setValue(QStringLiteral("BankNo"), QStringLiteral("301-12-345678"));
    d.setValue(QStringLiteral("IcheMoney"), amount);
    d.setValue(QStringLiteral("NapbuNo"), QStringLiteral("P1"));
    // Only apartment details have 동 and 호 fields. The defaults 101 and 1203 give the payer number
    // 1011203 when an apartment row is saved.
    if (d.kind().isApartment) {
      d.setValue(QStringLiteral("Dong"), dong);
      d.setValue(QStringLiteral("Ho"), ho);
    }
  }
  // Returns State|TotNo|E1JunNo|E1JoNo|E1SucNo of one header, e.g. "1|4|2|1|1". The first arg call
  // fills %1 and %2 with the kind's header table and key column; the second fills %3 with the id.
  QString totals(const BatchKind& kind, qint64 id) {
    return f.one(QStringLiteral("SELECT State, TotNo, E1JunNo, E1JoNo, E1SucNo FROM %1 WHERE %2 = %3")
                     .arg(kind.tables.header, kind.tables.key)
                     .arg(id));
  }

  // gtest builds a new fixture for each TEST_F, so every test starts with its own database rows,
  // log and message box record.
  BatchFixture f;
};

TEST_F(KindTest, HeaderSaveTakesTheKindsInstitutionPasswordAndMotherAccount) {
  // Each case pairs a kind with another kind's password, so a save only passes with the kind's
  // own. Withdrawal is the only kind that starts a new header with a transfer date. The apartment
  // stores no mother account and has no TOIO column, which is shown as '-'.
  struct Case {
    const BatchKind* kind;
    const char* wrong;     // another kind's password
    const char* password;
    const char* preset;    // the transfer date a new header starts with
    const char* stored;    // GiganID10|MoBankNo|TOIO
  } cases[] = {
      {&BatchKind::deposit(), "pw21", "pw01", "", "GIGAN001|30112345678|1"},
      {&BatchKind::withdrawal(), "pw01", "pw21", "2024-03-14", "OUT001|30155555555|2"},
      {&BatchKind::apartment(), "pw21", "pw31", "", "APT001||-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind->headerCaption.toStdString());
    const BatchKind& kind = *c.kind;
    BatchHeaders headers(f.context, kind);
    ASSERT_TRUE(headers.open());
    // Deposit offers two institutions and the other kinds one; the new header and the title below
    // take the first.
    EXPECT_EQ(headers.institutions().size(), kind.id == KindId::Deposit ? 2 : 1);
    ASSERT_TRUE(headers.insert());
    EXPECT_EQ(headers.value(QStringLiteral("IcheDate")), QString::fromLatin1(c.preset));
    headers.setValue(QStringLiteral("IcheDate"), QStringLiteral("2024-03-15"));
    headers.setValue(QStringLiteral("Pass"), QString::fromLatin1(c.wrong));
    // Cleared so the log holds only this save's messages: exactly one box for the wrong password.
    f.messages.clear();
    EXPECT_FALSE(headers.save());
    EXPECT_EQ(f.messages.log(), QStringList{QStringLiteral("information: 기관비밀번호가 틀립니다.")});
    headers.setValue(QStringLiteral("Pass"), QString::fromLatin1(c.password));
    headers.setValue(kind.remarkField, QStringLiteral("3월분"));
    ASSERT_TRUE(headers.save());
    // Kinds without a TOIO column get the literal '-', so the same query text runs against all
    // three header tables.
    const QString toio = kind.toio ? QStringLiteral("COALESCE(TOIO, '')") : QStringLiteral("'-'");
    EXPECT_EQ(f.one(QStringLiteral("SELECT GiganID10 || '|' || COALESCE(MoBankNo, '') || '|' || %1 FROM %2").arg(toio, kind.tables.header)),
              QString::fromUtf8(c.stored));
    // IcheEDate takes the same 2024-03-15 as IcheDate and the saved header has State -1, so the
    // joined text reads 2024-03-15 + 2024-03-15 + -1 + 3월분.
    EXPECT_EQ(f.one(QStringLiteral("SELECT IcheDate || IcheEDate || State || %1 FROM %2").arg(kind.remarkField, kind.tables.header)),
              QStringLiteral("2024-03-152024-03-15-13월분"));
    EXPECT_TRUE(f.logLines().last().startsWith(kind.headerCaption + QStringLiteral(" 자료입력, GiganID10 ")));
    // details() yields the opening for the saved header; its title uses the first institution's
    // real name rather than the helper's "기관".
    const std::optional<DetailOpening> opening = headers.details();
    ASSERT_TRUE(opening);
    EXPECT_EQ(opening->title, kind.titlePrefix + headers.institutions().first().name + QStringLiteral(" 이체자료"));
  }
}

TEST_F(KindTest, BankRangeOfEachKind) {
  struct Case {
    const BatchKind* kind;
    const char* bank;
    bool accepted;
  } cases[] = {
      {&BatchKind::deposit(), "04", true},     {&BatchKind::deposit(), "16", true},
      {&BatchKind::withdrawal(), "15", true},  {&BatchKind::withdrawal(), "16", false}, {&BatchKind::withdrawal(), "20", false},
      {&BatchKind::apartment(), "16", true},   {&BatchKind::apartment(), "20", false},  {&BatchKind::apartment(), "09", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind->detailCaption.toStdString() + " " + c.bank);
    // Each case gets a header of its own, so rows saved by earlier cases never sit beside later
    // ones.
    const qint64 header = f.addBatch(*c.kind, -1);
    auto d = details(*c.kind, header);
    // The list offers only what the save accepts.
    EXPECT_EQ(d->codes().bankIndex(QString::fromLatin1(c.bank)) >= 0, c.accepted);
    f.messages.clear();
    type(*d, QString::fromLatin1(c.bank), QStringLiteral("1000"));
    // A refused bank fails the save with a single box and moves focus to BankCode. Withdrawal
    // refuses 16, which deposit and apartment accept.
    EXPECT_EQ(d->save(), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(f.messages.log(), QStringList{QStringLiteral("information: 은행코드가 적절하지 않습니다.")});
      EXPECT_EQ(d->focus(), QStringLiteral("BankCode"));
    }
  }
}

TEST_F(KindTest, RecountGroupsOfEachKind) {
  // 16 belongs to the central association's group on the collections only.
  for (const BatchKind* kind : {&BatchKind::deposit(), &BatchKind::apartment()}) {
    const qint64 header = f.addBatch(*kind, -1);
    // Four rows under one header, one each for banks 11, 16, 13 and 04.
    for (const char* bank : {"11", "16", "13", "04"}) f.addRow(*kind, header, {{QStringLiteral("BankCode"), QString::fromLatin1(bank)}});
    ASSERT_TRUE(recount(f.connection(), *kind, header));
    // TotNo is 4 either way. On a collection the split over E1JunNo, E1JoNo and E1SucNo is 2/1/1,
    // otherwise 1/1/2, so exactly one row, bank 16's, moves between the first and last groups.
    EXPECT_EQ(totals(*kind, header), kind->collection ? QStringLiteral("1|4|2|1|1") : QStringLiteral("1|4|1|1|2"));
  }
}

TEST_F(KindTest, WithdrawalDetailFields) {
  const BatchKind& kind = BatchKind::withdrawal();
  auto d = details(kind, f.addBatch(kind, -1));
  // The amount is typed with a thousands comma and stored as 25000.
  type(*d, QStringLiteral("11"), QStringLiteral("25,000"));
  // setValue returns what the field kept: the 17-digit payer number is cut to its first 13
  // characters, and the 14-character ID below is cut to 13.
  EXPECT_EQ(d->setValue(QStringLiteral("NapbuNo"), QStringLiteral("12345678901234567")), QStringLiteral("1234567890123"));
  EXPECT_EQ(d->setValue(QStringLiteral("Kita"), QStringLiteral("800101-1234567")), QStringLiteral("800101-123456"));
  d->setValue(QStringLiteral("Bigo"), QStringLiteral("(주)가나다라마바사아자차카"));
  // Counting two bytes per Hangul syllable, the nine syllables and two brackets make 9×2 + 2 = 20
  // bytes, so 자차카 are dropped.
  EXPECT_EQ(d->value(QStringLiteral("Bigo")), QStringLiteral("(주)가나다라마바사아"));  // the stored 20 bytes
  d->chooseSalary(2);  // no salary kind on a collection
  ASSERT_TRUE(d->save()) << f.messages.log().join(u'\n').toStdString();
  // Besides the typed fields, the save fills Gubun 01, IcheYebu Z and State 1.
  EXPECT_EQ(f.rows(QStringLiteral("SELECT BankCode, BankNo, IcheMoney, NapbuNo, Kita, Gubun, IcheYebu, State FROM Tong22")),
            QStringList{QStringLiteral("11|30112345678|25000|1234567890123|800101-123456|01|Z|1")});
  EXPECT_EQ(d->dateCaption(), QStringLiteral("출금일자"));
  // Column 2 shows the payer number and column 4 the account as typed, with its dashes, even
  // though the stored account has none.
  EXPECT_EQ(d->cellText(0, 2), QStringLiteral("1234567890123"));
  EXPECT_EQ(d->cellText(0, 4), QStringLiteral("301-12-345678"));
  EXPECT_EQ(d->cellText(0, 0), QString());  // no status until the consent check is ticked
}

TEST_F(KindTest, FifteenFundKindsCloseASixteenthKeepsTheScreenOpen) {
  const BatchKind& kind = BatchKind::withdrawal();
  // Adds fund kind codes 03 to 16 to CodeT. arg(i, 2, 10, '0') pads to two digits, so 3 becomes
  // "03".
  for (int i = 3; i <= 16; ++i)
    f.exec(QStringLiteral("INSERT INTO CodeT (Id, Name) VALUES (:id, :name)"),
           {{QStringLiteral(":id"), QStringLiteral("%1").arg(i, 2, 10, QChar(u'0'))}, {QStringLiteral(":name"), QStringLiteral("자금%1").arg(i)}});
  const qint64 header = f.addBatch(kind, -1);
  // Fifteen active rows with fund kinds 01 to 15, the most that one batch may carry.
  for (int i = 1; i <= 15; ++i) f.addRow(kind, header, {{QStringLiteral("Gubun"), QStringLiteral("%1").arg(i, 2, 10, QChar(u'0'))}});
  // A held row does not count.
  f.addRow(kind, header, {{QStringLiteral("Gubun"), QStringLiteral("16")}, {QStringLiteral("State"), 0}});
  // Closing passes and recounts. The held row still counts in TotNo and E1JunNo, giving 16 in
  // both.
  EXPECT_TRUE(details(kind, header)->closing());
  EXPECT_EQ(totals(kind, header), QStringLiteral("1|16|16|0|0"));

  // A second row with kind 16, this time active, makes sixteen distinct kinds.
  const qint64 sixteenth = f.addRow(kind, header, {{QStringLiteral("Gubun"), QStringLiteral("16")}});
  auto d = details(kind, header);
  f.messages.clear();
  // Closing refuses with one information box and no wait box, and the totals keep the earlier
  // recount.
  EXPECT_FALSE(d->closing());
  EXPECT_EQ(f.messages.texts(QStringLiteral("information")),
            QStringList{QStringLiteral("한번에 15개 이상의 항목(자금구분)을 전송할 수 없습니다.")});
  EXPECT_FALSE(f.messages.waitVisible());
  EXPECT_EQ(totals(kind, header), QStringLiteral("1|16|16|0|0"));  // not recounted
  // Rows are listed in insertion order, so the last row is the one just added, as the ASSERT
  // confirms.
  d->setCurrentRow(d->rowCount() - 1);
  ASSERT_EQ(d->currentId(), sixteenth);
  ASSERT_TRUE(d->edit());
  // Moving this row to kind 01 leaves fifteen distinct kinds, so closing passes and the recount
  // counts all 17 rows.
  d->setValue(QStringLiteral("Gubun"), QStringLiteral("01"));
  ASSERT_TRUE(d->save());
  EXPECT_TRUE(d->closing());
  EXPECT_EQ(totals(kind, header), QStringLiteral("1|17|17|0|0"));
}

TEST_F(KindTest, ConsentStatusPerRowAndTheBatchWideTest) {
  const BatchKind& kind = BatchKind::withdrawal();
  const qint64 header = f.addBatch(kind, -1);
  // payer adds a detail row with an account and payer number. registered adds a consent register
  // entry for institution OUT001, bank 11, with a given status.
  auto payer = [&](const char* account, const char* number) {
    return f.addRow(kind, header, {{QStringLiteral("BankNo"), QString::fromLatin1(account)}, {QStringLiteral("NapbuNo"), QString::fromLatin1(number)}});
  };
  auto registered = [&](const char* account, const char* number, int status) {
    f.exec(QStringLiteral("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, Status, DisplayBankno) VALUES "
                          "('OUT001', '11', :no, :napbu, :status, '')"),
           {{QStringLiteral(":no"), QString::fromLatin1(account)}, {QStringLiteral(":napbu"), QString::fromLatin1(number)},
            {QStringLiteral(":status"), status}});
  };
  payer("30112345671", "P1");
  payer("30112345672", "P2");
  payer("12", "345");  // joined into one text, it would match the register's "123" + "45"
  // Status 2 shows as 등록완료 and 6 as 해지완료, as the cell texts checked below confirm.
  registered("30112345671", "P1", 2);
  registered("30112345672", "P2", 6);
  registered("123", "45", 2);

  // Opening looks the rows up at once: one unmatched row puts the warning in the status line,
  // while the check box stays unticked.
  auto d = details(kind, header);
  EXPECT_EQ(d->statusLine(), QStringLiteral("출금동의 등록이 안된 데이타가 발견되었습니다"));
  EXPECT_FALSE(d->consentChecked());
  // The answer is set before each call: No leaves the check off and Yes ticks it. Both calls ask
  // the same question, hence two identical log lines.
  f.messages.answerNo();
  EXPECT_FALSE(d->setConsentCheck(true));
  f.messages.answerYes();
  EXPECT_TRUE(d->setConsentCheck(true));
  EXPECT_EQ(f.messages.log(), QStringList(2, QStringLiteral("box(검사; Yes|No): 출금동의 등록여부를 검사하시겠습니까?")));
  QStringList shown;
  QList<bool> flagged;
  for (int r = 0; r < d->rowCount(); ++r) {
    shown << d->cellText(r, 0);
    flagged << d->rowFlagged(r);
  }
  EXPECT_EQ(shown, QStringList({QStringLiteral("등록완료"), QStringLiteral("해지완료"), QStringLiteral("미등록")}));
  // Only a 등록완료 row is left unflagged; a cancelled or missing consent flags the row.
  EXPECT_EQ(flagged, QList<bool>({false, true, true}));
  EXPECT_EQ(d->consentCounts(), QStringLiteral("등록완료 1건, 해지완료 1건, 미등록 1건"));
  // Edits look the statuses up again; unticking clears them.
  f.exec(QStringLiteral("UPDATE TongRegister SET Status = 1 WHERE NapbuNO = 'P2'"));
  d->setCurrentRow(0);
  // Copying row 0 is an edit, so the statuses are read again, and row 1 (P2) now shows its status
  // 1 as 등록진행중.
  ASSERT_TRUE(d->copy());
  EXPECT_EQ(d->cellText(1, 0), QStringLiteral("등록진행중"));
  // Unticking returns false, blanks the status cells and clears the flags.
  EXPECT_FALSE(d->setConsentCheck(false));
  EXPECT_EQ(d->cellText(0, 0), QString());
  EXPECT_FALSE(d->rowFlagged(1));

  // The shifted row alone still lacks its consent; registered as it is, the line does not come
  // up, and once up it stays.
  f.exec(QStringLiteral("UPDATE TongRegister SET Status = 2"));
  // A fresh screen still warns, because the 12/345 row has no register entry matching both its
  // account and its number.
  EXPECT_EQ(details(kind, header)->statusLine(), QStringLiteral("출금동의 등록이 안된 데이타가 발견되었습니다"));
  registered("12", "345", 2);
  // Once that exact pair is registered, a fresh screen shows no warning, while the screen opened
  // earlier keeps its line.
  EXPECT_EQ(details(kind, header)->statusLine(), QString());
  EXPECT_EQ(d->statusLine(), QStringLiteral("출금동의 등록이 안된 데이타가 발견되었습니다"));
}

TEST_F(KindTest, ApartmentAmountLimitFromTheSettingsFile) {
  const BatchKind& kind = BatchKind::apartment();
  const qint64 header = f.addBatch(kind, -1);
  struct Case {
    const char* setting;  // the Firm.ini line; empty: none
    const char* amount;
    const char* message;  // empty: saved
  } cases[] = {
      {"", "5,000,000", ""},
      {"", "5,000,001", "이체금액이 한도를 초과했습니다.\r\r최대 이체 한도는 5,000,000원 입니다."},
      {"Apt=3", "3000001", "이체금액이 한도를 초과했습니다.\r\r최대 이체 한도는 3,000,000원 입니다."},
      {"Apt=3", "3000000", ""},
      {"Apt=0", "5000000", ""},
      // The amount is looked at before the bank code.
      {"", "0", "이체금액은 0보다 큰 금액을 입력해야 합니다."},
  };
  // With no setting the limit is 5,000,000. Apt=3 lowers it to 3,000,000, as the message shows,
  // while with Apt=0 an amount of 5,000,000 still saves.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + c.amount);
    // The file is rewritten and a new detail screen opened for each case, so every screen reads
    // that case's setting. An empty setting leaves only the [General] line.
    f.home.write(QStringLiteral("Firm.ini"), QByteArray("[General]\r\n") + c.setting + "\r\n");
    auto d = details(kind, header);
    // Bank 98 is typed first and left in place wherever a message is expected, so only the amount
    // check can explain that message.
    type(*d, QStringLiteral("98"), QString::fromLatin1(c.amount));
    // Cases expected to save switch to bank 16, which the apartment range accepts.
    if (!*c.message) d->setValue(QStringLiteral("BankCode"), QStringLiteral("16"));
    f.messages.clear();
    EXPECT_EQ(d->save(), !*c.message);
    if (*c.message) {
      EXPECT_EQ(f.messages.log(), QStringList{QStringLiteral("information: ") + QString::fromUtf8(c.message)});
      EXPECT_EQ(d->focus(), QStringLiteral("IcheMoney"));
    }
  }
}

TEST_F(KindTest, ApartmentPayerNumberIsDongAndHo) {
  const BatchKind& kind = BatchKind::apartment();
  const qint64 header = f.addBatch(kind, -1);
  auto d = details(kind, header);
  // A newly opened apartment screen focuses the grid; inserting a row moves focus to Dong.
  EXPECT_EQ(d->focus(), QStringLiteral("grid"));
  // Dong is typed with spaces around it. It is stored as 101 and the payer number comes out as
  // 1011203, so the spaces are dropped.
  type(*d, QStringLiteral("11"), QStringLiteral("70000"), QStringLiteral(" 101 "), QStringLiteral("1203"));
  EXPECT_EQ(d->focus(), QStringLiteral("Dong"));
  // Ho keeps five characters, so 120345 becomes 12034.
  EXPECT_EQ(d->setValue(QStringLiteral("Ho"), QStringLiteral("120345")), QStringLiteral("12034"));  // five characters
  d->setValue(QStringLiteral("Ho"), QStringLiteral("1203"));
  d->setValue(QStringLiteral("NapbuNo"), QStringLiteral("typed"));  // read-only: made from 동 and 호
  // The payer number is Dong followed by Ho: 101 + 1203 gives 1011203.
  EXPECT_EQ(d->value(QStringLiteral("NapbuNo")), QStringLiteral("1011203"));
  d->setValue(QStringLiteral("Bigo"), QStringLiteral("김입주"));
  d->setValue(QStringLiteral("Kita"), QStringLiteral("김예금"));
  ASSERT_TRUE(d->save()) << f.messages.log().join(u'\n').toStdString();
  EXPECT_EQ(f.rows(QStringLiteral("SELECT Dong, Ho, NapbuNo, Bigo, Kita, BankNo, IcheMoney FROM Apt2")),
            QStringList{QStringLiteral("101|1203|1011203|김입주|김예금|30112345678|70000")});
  // Grid columns 1, 2, 4 and 7 hold 동, 호, the payer number and Kita.
  EXPECT_EQ(QStringList({d->cellText(0, 1), d->cellText(0, 2), d->cellText(0, 4), d->cellText(0, 7)}),
            QStringList({QStringLiteral("101"), QStringLiteral("1203"), QStringLiteral("1011203"), QStringLiteral("김예금")}));
  // Apartment details show no date caption, unlike the 출금일자 shown on withdrawals.
  EXPECT_EQ(d->dateCaption(), QString());
  EXPECT_TRUE(f.logLines().last().endsWith(QStringLiteral(", Dong 101, Ho 1203")));

  // A sent row is locked where it stands; the apartment screen follows the current row.
  f.addRow(kind, header, {{QStringLiteral("State"), 2}});
  // refresh brings the sent row (State 2) into the grid as row 1.
  ASSERT_TRUE(d->refresh());
  d->setCurrentRow(1);
  // With the sent row current, all six commands are off, Insert included.
  for (DetailCommand c : {DetailCommand::Insert, DetailCommand::Edit, DetailCommand::Delete, DetailCommand::Copy,
                          DetailCommand::Convert, DetailCommand::Continuous})
    EXPECT_FALSE(d->isEnabled(c)) << static_cast<int>(c);
  d->setCurrentRow(0);
  // Back on the unsent row 0, Insert is offered again.
  EXPECT_TRUE(d->isEnabled(DetailCommand::Insert));
}

TEST_F(KindTest, ApartmentCopiesTakeThePayerNumberFromDongAndHo) {
  const BatchKind& kind = BatchKind::apartment();
  const qint64 source = f.addBatch(kind, 3);
  f.exec(QStringLiteral("UPDATE Apt1 SET Bigo = '3월 관리비', E1TotNo = 9"));
  f.addRow(kind, source, {{QStringLiteral("Dong"), QStringLiteral("101")}, {QStringLiteral("Ho"), QStringLiteral("1203")},
                          {QStringLiteral("NapbuNo"), QStringLiteral("8001011234567")}, {QStringLiteral("BankNo"), QStringLiteral("301-12-345678")},
                          {QStringLiteral("IcheYebu"), QStringLiteral("N")}, {QStringLiteral("BankCode"), QStringLiteral("16")}});
  f.addRow(kind, source, {{QStringLiteral("Dong"), QStringLiteral("102")}, {QStringLiteral("Ho"), QStringLiteral("1")},
                          {QStringLiteral("IcheYebu"), QStringLiteral("Y")}});
  BatchHeaders headers(f.context, kind);
  ASSERT_TRUE(headers.open());
  // The copy keeps the source's Bigo and E1TotNo 9, sets SendDate 2024-03-13 and IcheDate
  // 2024-03-14, and counts State 1 and TotNo 1.
  ASSERT_TRUE(headers.copy(true));
  const QString copy = QString::number(headers.currentId());
  EXPECT_EQ(f.one(QStringLiteral("SELECT Bigo, SendDate, IcheDate, State, TotNo, E1TotNo FROM Apt1 WHERE AptID = ") + copy),
            QStringLiteral("3월 관리비|2024-03-13|2024-03-14|1|1|9"));
  // Of the two source rows, only the one with IcheYebu N is copied. Its payer number is rebuilt
  // from 101 and 1203 instead of taken from 8001011234567, its account loses the dashes, IcheYebu
  // becomes Z and State becomes 1.
  EXPECT_EQ(f.rows(QStringLiteral("SELECT Dong, Ho, NapbuNo, BankNo, BankCode, IcheYebu, State FROM Apt2 WHERE AptID = ") + copy),
            QStringList{QStringLiteral("101|1203|1011203|30112345678|16|Z|1")});

  // From a template: the deposit's bank groups until the screen's recount puts the kind's own.
  const BatchKind& templates = kind.templateKind();
  // The template group holds one row at 103/7 with bank 16 and a typed registration number.
  const qint64 group = f.addBatch(templates, -1);
  f.addRow(templates, group, {{QStringLiteral("Dong"), QStringLiteral("103")}, {QStringLiteral("Ho"), QStringLiteral("7")},
                              {QStringLiteral("NapbuNo"), QStringLiteral("8001011234567")}, {QStringLiteral("BankCode"), QStringLiteral("16")}});
  ASSERT_TRUE(headers.open());
  ASSERT_TRUE(headers.copyTemplate(group));
  const qint64 id = headers.currentId();
  // The copied row gets DataNo 1 and the payer number 1037, built from 103 and 7 rather than taken
  // from the template's typed number.
  EXPECT_EQ(f.rows(QStringLiteral("SELECT DataNo, NapbuNo, Dong, Ho FROM Apt2 WHERE AptID = %1").arg(id)),
            QStringList{QStringLiteral("1|1037|103|7")});
  // Right after the copy, bank 16 is counted in the last column, 1|1|0|0|1. Closing the apartment
  // details recounts and moves it to the first column, 1|1|1|0|0.
  EXPECT_EQ(totals(kind, id), QStringLiteral("1|1|0|0|1"));
  auto d = details(kind, id);
  EXPECT_TRUE(d->closing());
  EXPECT_EQ(totals(kind, id), QStringLiteral("1|1|1|0|0"));
}

TEST_F(KindTest, ApartmentTextFileHasItsTwentyColumns) {
  const BatchKind& kind = BatchKind::apartment();
  const qint64 header = f.addBatch(kind, 3);
  // The first row fills every exported field, including a 13-digit amount and the send and result
  // dates and time. The second row is mostly defaults, with bank 16 and Gubun 02.
  f.addRow(kind, header, {{QStringLiteral("Dong"), QStringLiteral("101")}, {QStringLiteral("Ho"), QStringLiteral("1203")},
                          {QStringLiteral("NapbuNo"), QStringLiteral("1011203")}, {QStringLiteral("Bigo"), QStringLiteral("김입주")},
                          {QStringLiteral("Kita"), QStringLiteral("김예금")}, {QStringLiteral("IcheMoney"), 1234567890123LL},
                          {QStringLiteral("IcheYebu"), QStringLiteral("N")}, {QStringLiteral("ResultID4"), QStringLiteral("0101")},
                          {QStringLiteral("State"), 3}, {QStringLiteral("Rdate"), QStringLiteral("2024-03-15")},
                          {QStringLiteral("Sdate"), QStringLiteral("2024-03-13")}, {QStringLiteral("Stime"), QStringLiteral("16:05:09")}});
  f.addRow(kind, header, {{QStringLiteral("Dong"), QStringLiteral("102")}, {QStringLiteral("Ho"), QStringLiteral("7")},
                          {QStringLiteral("BankCode"), QStringLiteral("16")}, {QStringLiteral("Gubun"), QStringLiteral("02")}});
  BatchHeaders headers(f.context, kind);
  ASSERT_TRUE(headers.open());
  // With toFile and fileName set, print writes apt.txt into the fixture's home folder.
  headers.printOption().toFile = true;
  headers.printOption().fileName = f.home.path(QStringLiteral("apt.txt"));
  ASSERT_TRUE(headers.print());
  QFile golden(sourceFolder() + QStringLiteral("/tests/client/batches/golden/apartment_export.txt"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  // The file must match the stored golden copy byte for byte.
  EXPECT_EQ(f.home.read(QStringLiteral("apt.txt")), golden.readAll());
}

}  // namespace
