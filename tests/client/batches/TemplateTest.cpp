// Templates (그룹) of the three kinds through the batch screen logic pointed at the template
// tables: the header save checks, the totals on closing the details, the duplicate, the search
// and what the template details accept.
#include <gtest/gtest.h>

#include "client/batches/BatchDetails.h"
#include "client/batches/BatchHeaders.h"
#include "tests/client/batches/BatchFixture.h"

using namespace batches;

namespace {

// Each test opens BatchHeaders or BatchDetails for a kind's template form, so the batch screen
// logic runs against the template tables. Data is set up through the fixture f and checked through
// the message log, focus, grid cells and rows read back with f.one and f.rows. details opens one
// template header's detail screen, titled with 월례 and never read-only; a failed open is recorded
// but the screen is still returned.
class TemplateTest : public ::testing::Test {
 protected:
  std::unique_ptr<BatchDetails> details(const BatchKind& kind, qint64 header) {
    DetailOpening o{header, false, QStringLiteral("기관"), QDate(2024, 3, 14), kind.titlePrefix + QStringLiteral("월례 이체자료")};
    auto d = std::make_unique<BatchDetails>(f.context, kind, o, 0);
    EXPECT_TRUE(d->open());
    return d;
  }

  BatchFixture f;
};

TEST_F(TemplateTest, SavingATemplateOfEachKind) {
  struct Case {
    const BatchKind* kind;
    const char* password;
    const char* stored;  // GroupName|GiganID10|IcheDate|IcheEDate|State|MoBankNo|TOIO
  } cases[] = {
      {&BatchKind::deposit().templateKind(), "pw01", "3월 급여|GIGAN001|2024-03-14|2024-03-14|-1|30112345678|1"},
      {&BatchKind::withdrawal().templateKind(), "pw21", "3월 급여|OUT001|2024-03-14|2024-03-14|-1|30155555555|2"},
      {&BatchKind::apartment().templateKind(), "pw31", "3월 급여|APT001|2024-03-14|2024-03-14|-1||-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind->headerCaption.toStdString());
    const BatchKind& kind = *c.kind;
    BatchHeaders headers(f.context, kind);
    ASSERT_TRUE(headers.open());
    // Template header screens offer neither Print nor CopyAll.
    EXPECT_FALSE(headers.offers(HeaderCommand::Print));
    EXPECT_FALSE(headers.offers(HeaderCommand::CopyAll));
    ASSERT_TRUE(headers.insert());
    // A new template starts with the name 이름없음 and focus on GroupName.
    EXPECT_EQ(headers.value(QStringLiteral("GroupName")), QStringLiteral("이름없음"));
    EXPECT_EQ(headers.focus(), QStringLiteral("GroupName"));
    f.messages.clear();
    // An empty name fails the save.
    headers.setValue(QStringLiteral("GroupName"), QString());
    EXPECT_FALSE(headers.save());
    headers.setValue(QStringLiteral("GroupName"), QStringLiteral("3월 급여"));
    headers.setValue(QStringLiteral("Pass"), QStringLiteral("wrong"));
    // A wrong password fails the save, keeps the header in editing and puts focus on Pass.
    EXPECT_FALSE(headers.save());
    EXPECT_TRUE(headers.editing());
    EXPECT_EQ(headers.focus(), QStringLiteral("Pass"));
    EXPECT_FALSE(headers.details());  // the details wait for a right password
    // Across the two failed saves, the log holds the missing-name box and two wrong-password
    // boxes, in that order.
    EXPECT_EQ(f.messages.texts(QStringLiteral("information")),
              QStringList({QStringLiteral("그룹명 항목이 누락되었습니다."), QStringLiteral("기관비밀번호가 틀립니다."),
                           QStringLiteral("기관비밀번호가 틀립니다.")}));
    headers.setValue(QStringLiteral("Pass"), QString::fromLatin1(c.password));
    ASSERT_TRUE(headers.save());  // no date check on a template
    const QString toio = kind.toio ? QStringLiteral("COALESCE(TOIO, '')") : QStringLiteral("'-'");
    // A saved template keeps State -1 with both dates 2024-03-14. The apartment stores no mother
    // account and shows '-' for its missing TOIO.
    EXPECT_EQ(f.one(QStringLiteral("SELECT GroupName || '|' || GiganID10 || '|' || IcheDate || '|' || IcheEDate || '|' || State || '|' || "
                                   "COALESCE(MoBankNo, '') || '|' || %1 FROM %2")
                        .arg(toio, kind.tables.header)),
              QString::fromUtf8(c.stored));
    // Grid column 0 shows the template name and column 2 the institution's name.
    EXPECT_EQ(headers.cellText(0, 0), QStringLiteral("3월 급여"));
    EXPECT_EQ(headers.cellText(0, 2), headers.institutions().first().name);
    const std::optional<DetailOpening> opening = headers.details();
    ASSERT_TRUE(opening);
    EXPECT_EQ(opening->title, kind.titlePrefix + QStringLiteral("3월 급여 이체자료"));
    // Found by its institution and by the beginning of its name.
    EXPECT_TRUE(headers.find({headers.institutions().first().code, {}, {}, QStringLiteral("3월")}, true));
    // "월" is not the start of 3월 급여, and with no institution given nothing matches.
    EXPECT_FALSE(headers.find({QString(), {}, {}, QStringLiteral("월")}, true));
  }
}

TEST_F(TemplateTest, ClosingTheDetailsCountsThemAndKeepsTheState) {
  const BatchKind& kind = BatchKind::deposit().templateKind();
  const qint64 id = f.addBatch(kind, -1);
  auto d = details(kind, id);
  // Template details offer neither a failed-rows command nor a consent check.
  EXPECT_FALSE(d->offers(DetailCommand::FailedRows));
  EXPECT_FALSE(d->offersConsentCheck());
  for (const char* amount : {"1000", "2000", "3000"}) {
    ASSERT_TRUE(d->insert());
    d->setValue(QStringLiteral("BankCode"), QStringLiteral("04"));
    d->setValue(QStringLiteral("BankNo"), QStringLiteral("1234567890"));
    d->setValue(QStringLiteral("IcheMoney"), QString::fromLatin1(amount));
    // Each save is checked separately, with the message log printed on failure.
    ASSERT_TRUE(d->save()) << f.messages.log().join(u'\n').toStdString();
  }
  EXPECT_TRUE(d->closing());
  // Closing counts three rows and 1000 + 2000 + 3000 = 6000, and leaves the template's State at
  // -1.
  EXPECT_EQ(f.one(QStringLiteral("SELECT TotNo, TotMoney, State FROM GroupTo1")), QStringLiteral("3|6000|-1"));
  // The salary kind is left to the user; what is chosen stays, also on a copied row.
  EXPECT_EQ(f.one(QStringLiteral("SELECT count(*) FROM GroupTo2 WHERE Salary IS NULL")), QStringLiteral("3"));
}

TEST_F(TemplateTest, DuplicateGivesANamelessTemplateWithTheSameDetails) {
  const BatchKind& kind = BatchKind::deposit().templateKind();
  const qint64 id = f.addBatch(kind, -1);
  // Gives the header values the duplicate should keep, plus an IcheDate it should replace.
  f.exec(QStringLiteral("UPDATE GroupTo1 SET MoBankNo = '30112345678', TOIO = 1, Salary = 2, TotNo = 2, TotMoney = 3000, IcheDate = '2024-01-02'"));
  f.addRow(kind, id, {{QStringLiteral("Salary"), 3}, {QStringLiteral("Bigo"), QStringLiteral("홍길동")}});
  f.addRow(kind, id, {{QStringLiteral("IcheMoney"), 2000}, {QStringLiteral("NapbuNo"), QStringLiteral("N2")}});
  BatchHeaders headers(f.context, kind);
  ASSERT_TRUE(headers.open());
  ASSERT_TRUE(headers.duplicate());
  const QString copy = QString::number(headers.currentId());
  // The duplicate takes the next id after the source.
  EXPECT_EQ(copy, QString::number(id + 1));
  // The name is reset to 이름없음, both dates become 2024-03-14 whatever the source had, and State is
  // -1. The password, mother account, TOIO, Salary and totals are copied.
  EXPECT_EQ(f.one(QStringLiteral("SELECT GroupName, GiganID10, Pass, MoBankNo, TOIO, Salary, IcheDate, IcheEDate, TotNo, TotMoney, State "
                                 "FROM GroupTo1 WHERE TongID = ") + copy),
            QStringLiteral("이름없음|GIGAN001|pw|30112345678|1|2|2024-03-14|2024-03-14|2|3000|-1"));
  // Details keep their values, nulls and Salary 3 included, but take IcheDate 2024-03-14 and
  // IcheYebu Z.
  EXPECT_EQ(f.rows(QStringLiteral("SELECT BankCode, BankNo, IcheMoney, NapbuNo, Bigo, Salary, IcheDate, IcheYebu FROM GroupTo2 "
                                  "WHERE TongID = ") + copy + QStringLiteral(" ORDER BY Tong2ID")),
            QStringList({QStringLiteral("11|30112345678|1000|<null>|홍길동|3|2024-03-14|Z"),
                         QStringLiteral("11|30112345678|2000|N2|<null>|<null>|2024-03-14|Z")}));
  EXPECT_TRUE(f.logLines().last().startsWith(QStringLiteral("대량입금그룹관리-이용기관정보 자료복사")));
}

TEST_F(TemplateTest, ApartmentTemplateDetails) {
  const BatchKind& kind = BatchKind::apartment().templateKind();
  auto d = details(kind, f.addBatch(kind, -1));
  ASSERT_TRUE(d->insert());
  // Inserting a row on the apartment template focuses Dong, just as on the apartment batch.
  EXPECT_EQ(d->focus(), QStringLiteral("Dong"));
  d->setValue(QStringLiteral("Dong"), QStringLiteral("101"));
  d->setValue(QStringLiteral("Ho"), QStringLiteral("1203"));
  d->setValue(QStringLiteral("NapbuNo"), QStringLiteral("8001011234567"));
  d->setValue(QStringLiteral("BankNo"), QStringLiteral("30112345678"));
  // The apartment limit holds; bank code 16, which apartment batches take, does not.
  for (const auto& [bank, amount, message] :
       {std::tuple{"16", "5000001", "이체금액이 한도를 초과했습니다.\r\r최대 이체 한도는 5,000,000원 입니다."},
        std::tuple{"16", "5000000", "은행코드가 적절하지 않습니다."}}) {
    // At 5000001 the save stops on the limit message before bank 16 is judged; at 5000000 it then
    // stops on the bank code.
    d->setValue(QStringLiteral("BankCode"), QString::fromLatin1(bank));
    d->setValue(QStringLiteral("IcheMoney"), QString::fromLatin1(amount));
    f.messages.clear();
    EXPECT_FALSE(d->save());
    EXPECT_EQ(f.messages.log(), QStringList{QStringLiteral("information: ") + QString::fromUtf8(message)});
  }
  // Bank 15 is accepted on the apartment template.
  d->setValue(QStringLiteral("BankCode"), QStringLiteral("15"));
  ASSERT_TRUE(d->save());
  // The typed registration number stays: a template does not make it from 동 and 호.
  EXPECT_EQ(f.rows(QStringLiteral("SELECT Dong, Ho, NapbuNo, BankCode FROM GroupAp2")), QStringList{QStringLiteral("101|1203|8001011234567|15")});
  // Grid column 3 shows the typed registration number.
  EXPECT_EQ(d->cellText(0, 3), QStringLiteral("8001011234567"));
}

TEST_F(TemplateTest, OnlyTheApartmentTemplateScreenTogglesItsState) {
  for (KindId id : {KindId::Deposit, KindId::Apartment}) {
    // The second argument true selects the template form of each kind.
    const BatchKind& kind = BatchKind::of(id, true);
    // The header and its one detail row both start at State 1.
    const qint64 header = f.addBatch(kind, 1);
    f.addRow(kind, header);
    BatchHeaders headers(f.context, kind);
    ASSERT_TRUE(headers.open());
    // The apartment's toggle is answered Yes in advance.
    if (id == KindId::Apartment) f.messages.answerYes();
    // Toggling row 0 succeeds only for the apartment, setting both header and detail to 0; the
    // deposit template leaves both at 1.
    EXPECT_EQ(headers.toggle(0), id == KindId::Apartment);
    EXPECT_EQ(f.rows(QStringLiteral("SELECT State FROM %1 UNION ALL SELECT State FROM %2").arg(kind.tables.header, kind.tables.detail)),
              id == KindId::Apartment ? QStringList({QStringLiteral("0"), QStringLiteral("0")})
                                      : QStringList({QStringLiteral("1"), QStringLiteral("1")}));
  }
}

}  // namespace
