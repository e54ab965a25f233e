// The withdrawal, apartment and template screens on screen, offscreen: what each kind's
// description gives its forms (captions, grids, panels, commands), the consent check box with
// its warning colours and status line, and the apartment and template search dialogs. With
// FBTARN_SCREENS_DIR set, every screen is also saved as a picture there.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "client/batches/forms/BatchGrid.h"
#include "client/batches/forms/TfmFindTon1.h"
#include "client/batches/forms/TfmFindTon2.h"
#include "client/batches/forms/TfmTong1.h"
#include "client/batches/forms/TfmTong2.h"
#include "tests/client/batches/BatchFixture.h"
#include "tests/client/batches/FormHelpers.h"

using namespace batches;

namespace {

QStringList menuTexts(const QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) out << (a->menu() ? a->menu()->title() : a->text());
  return out;
}

TEST(CollectionForms, WithdrawalScreensShowTheConsentOfEachPayer) {
  BatchFixture f;
  const BatchKind& kind = BatchKind::withdrawal();
  const qint64 id = f.addBatch(kind, -1);
  f.addRow(kind, id, {{QStringLiteral("NapbuNo"), QStringLiteral("P1")}, {QStringLiteral("Bigo"), QStringLiteral("김가온")}});
  f.addRow(kind, id, {{QStringLiteral("NapbuNo"), QStringLiteral("P2")}, {QStringLiteral("Bigo"), QStringLiteral("이보담")}});
  f.exec(QStringLiteral("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, Status, DisplayBankno) VALUES "
                        "('OUT001', '11', '30112345678', 'P1', 2, ''), ('OUT001', '11', '30112345678', 'P2', 6, '')"));
  auto form = headerScreen(f, kind);
  EXPECT_EQ(form->objectName(), QStringLiteral("TfmTong21"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("대량출금-이용기관정보"));
  EXPECT_EQ(cell(form->grid(), 0, 0), QStringLiteral("OUT001"));
  bool ran = false;
  form->beforeModal = [&](QDialog& d) { whenShown(d, [&] {
    auto* details = qobject_cast<TfmTong2*>(&d);
    ASSERT_TRUE(details);
    ran = true;
    EXPECT_EQ(details->objectName(), QStringLiteral("TfmTong22"));
    EXPECT_EQ(details->windowTitle(), QStringLiteral("대량출금-출금전용 이체자료"));
    EXPECT_EQ(titles(details->grid()), QStringList({QStringLiteral("출금동의"), QStringLiteral("은 행 명"), QStringLiteral("납부자번호"),
                                                    QStringLiteral("성  명"), QStringLiteral("계 좌 번 호"), QStringLiteral("이체금액"),
                                                    QStringLiteral("상  태")}));
    // 불능자료 stays in the pop-up menu only; 자료변환 drops down its two items.
    EXPECT_EQ(enabled(details->toolBar()), QStringLiteral("개별입력,입 력,수 정,삭 제,복 사,자료변환,검 색,정 렬,전체선택,"
                                                          "오류 계좌 검색,선택자료 이체금액 수정,닫 기"));
    EXPECT_TRUE(menuTexts(details->popupMenu()).contains(QStringLiteral("불능자료")));
    EXPECT_EQ(menuTexts(details->convertMenu()), QStringList({QStringLiteral("데이타 읽기(*.prn)"), QStringLiteral("엑셀로 내보내기")}));
    EXPECT_EQ(details->dateLabel()->text(), QStringLiteral("출금일자"));
    EXPECT_EQ(details->statusLine()->text(), QStringLiteral("출금동의 등록이 안된 데이타가 발견되었습니다"));
    EXPECT_EQ(cell(details->grid(), 1, 0), QString());

    f.messages.answerYes();
    details->consentBox()->click();
    EXPECT_TRUE(details->consentBox()->isChecked());
    EXPECT_EQ(QStringList({cell(details->grid(), 0, 0), cell(details->grid(), 1, 0)}),
              QStringList({QStringLiteral("등록완료"), QStringLiteral("해지완료")}));
    EXPECT_EQ(cell(details->grid(), 1, 3, Qt::BackgroundRole), QStringLiteral("#ffff00"));
    EXPECT_EQ(cell(details->grid(), 1, 3, Qt::ForegroundRole), QStringLiteral("#ff0000"));
    EXPECT_EQ(cell(details->grid(), 0, 3, Qt::BackgroundRole), QStringLiteral("#000000"));  // none
    details->grid()->clearSelection();
    grabTo(*details, QStringLiteral("TfmTong22.png"));

    f.messages.clear();
    details->runCommand(DetailCommand::ExportSheet);
    EXPECT_EQ(f.messages.log(),
              QStringList{QStringLiteral("information: 엑셀로 내보내기는 스프레드시트 기능과 함께 제공될 예정입니다.")});
    details->runCommand(DetailCommand::Close);
  }); };
  form->runCommand(HeaderCommand::Details);
  EXPECT_TRUE(ran);
  EXPECT_EQ(cell(form->grid(), 0, 6), QStringLiteral("송신대기"));
  grabTo(*form, QStringLiteral("TfmTong21.png"));
}

TEST(CollectionForms, ApartmentScreens) {
  BatchFixture f;
  const BatchKind& kind = BatchKind::apartment();
  const qint64 id = f.addBatch(kind, -1);
  f.addRow(kind, id, {{QStringLiteral("Dong"), QStringLiteral("101")}, {QStringLiteral("Ho"), QStringLiteral("1203")},
                      {QStringLiteral("NapbuNo"), QStringLiteral("1011203")}, {QStringLiteral("Bigo"), QStringLiteral("김입주")},
                      {QStringLiteral("Kita"), QStringLiteral("김예금")}, {QStringLiteral("BankCode"), QStringLiteral("16")}});
  f.addRow(kind, id, {{QStringLiteral("Dong"), QStringLiteral("102")}, {QStringLiteral("Ho"), QStringLiteral("301")},
                      {QStringLiteral("Bigo"), QStringLiteral("박한결")}});
  auto form = headerScreen(f, kind);
  EXPECT_EQ(form->objectName(), QStringLiteral("TfmApt1"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("아파트뱅킹-관리사무소정보"));
  EXPECT_EQ(titles(form->grid()).mid(2), QStringList({QStringLiteral("의뢰금액"), QStringLiteral("이체일자"), QStringLiteral("송신일자"),
                                                      QStringLiteral("수신일자"), QStringLiteral("상태")}));
  // No mother account on an apartment header; its remark is Bigo.
  EXPECT_FALSE(form->fieldWidget(QStringLiteral("MoBankNoTxt")));
  EXPECT_TRUE(form->fieldWidget(QStringLiteral("Bigo")));
  int shown = 0;
  form->beforeModal = [&](QDialog& d) { whenShown(d, [&] {
    auto* details = qobject_cast<TfmTong2*>(&d);
    ASSERT_TRUE(details);
    ++shown;
    EXPECT_EQ(details->objectName(), QStringLiteral("TfmApt2"));
    EXPECT_EQ(details->windowTitle(), QStringLiteral("아파트뱅킹-한빛아파트 이체자료"));
    EXPECT_EQ(titles(details->grid()),
              QStringList({QStringLiteral("출금동의"), QStringLiteral("동"), QStringLiteral("호"), QStringLiteral("입주자명"),
                           QStringLiteral("납부자번호"), QStringLiteral("은 행 명"), QStringLiteral("계 좌 번 호"), QStringLiteral("예금주명"),
                           QStringLiteral("이체금액"), QStringLiteral("상  태")}));
    EXPECT_EQ(QStringList({cell(details->grid(), 0, 4), cell(details->grid(), 0, 5)}),
              QStringList({QStringLiteral("1011203"), QStringLiteral("축협")}));
    EXPECT_FALSE(details->dateLabel());
    // 동 and 호 as typed make the payer number shown beside them.
    details->runCommand(DetailCommand::Insert);
    auto* dong = qobject_cast<QLineEdit*>(details->fieldWidget(QStringLiteral("Dong")));
    EXPECT_EQ(details->focusWidget(), dong);
    QTest::keyClicks(dong, QStringLiteral("103"));
    QTest::keyClicks(details->fieldWidget(QStringLiteral("Ho")), QStringLiteral("502"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(details->fieldWidget(QStringLiteral("NapbuNo")))->text(), QStringLiteral("103502"));
    grabTo(*details, QStringLiteral("TfmApt2-insert.png"));
    details->runCommand(DetailCommand::Cancel);

    details->beforeModal = [&](QDialog& inner) { whenShown(inner, [&] {
      auto* find = qobject_cast<TfmFindTon2*>(&inner);
      ASSERT_TRUE(find);
      ++shown;
      EXPECT_EQ(find->objectName(), QStringLiteral("TfmFindApt2"));
      EXPECT_FALSE(find->fund());
      commit(find->name(), QStringLiteral("박한결"));
      grabTo(inner, QStringLiteral("TfmFindApt2.png"));
      find->search(true);
      EXPECT_EQ(details->grid()->currentIndex().row(), 1);
      inner.accept();
    }); };
    details->runCommand(DetailCommand::Search);
    grabTo(*details, QStringLiteral("TfmApt2.png"));
    details->runCommand(DetailCommand::Close);
  }); };
  form->runCommand(HeaderCommand::Details);
  EXPECT_EQ(shown, 2);
  grabTo(*form, QStringLiteral("TfmApt1.png"));
}

TEST(TemplateForms, TemplateScreensOfEveryKind) {
  BatchFixture f;
  struct Case {
    KindId id;
    const char* header;
    const char* detail;
    const char* password;
  } cases[] = {{KindId::Deposit, "TfmGroupTong1", "TfmGroupTong2", "pw01"},
               {KindId::Withdrawal, "TfmGroupTong21", "TfmGroupTong22", "pw21"},
               {KindId::Apartment, "TfmGroupApt1", "TfmGroupApt2", "pw31"}};
  for (const Case& c : cases) {
    const BatchKind& kind = BatchKind::of(c.id, true);
    SCOPED_TRACE(c.header);
    f.messages.clear();
    auto form = headerScreen(f, kind);
    EXPECT_EQ(form->objectName(), QString::fromLatin1(c.header));
    EXPECT_EQ(form->windowTitle(), kind.headerCaption);
    EXPECT_EQ(form->kind(), workScreenKind(kind));
    EXPECT_EQ(enabled(form->toolBar()), QStringLiteral("입 력,닫 기"));
    form->runCommand(HeaderCommand::Insert);
    auto* name = qobject_cast<QLineEdit*>(form->fieldWidget(QStringLiteral("GroupName")));
    ASSERT_TRUE(name);
    EXPECT_EQ(form->focusWidget(), name);
    EXPECT_EQ(name->selectedText(), QStringLiteral("이름없음"));
    commit(name, QStringLiteral("월례 관리"));
    QTest::keyClicks(form->fieldWidget(QStringLiteral("Pass")), QString::fromLatin1(c.password));
    grabTo(*form, QString::fromLatin1(c.header) + QStringLiteral("-edit.png"));
    form->runCommand(HeaderCommand::Save);
    EXPECT_TRUE(f.messages.log().isEmpty()) << f.messages.log().join(u'\n').toStdString();
    EXPECT_EQ(enabled(form->toolBar()), QStringLiteral("입 력,수 정,삭 제,복 사,이체자료,검 색,정 렬,닫 기"));
    EXPECT_EQ(cell(form->grid(), 0, 0), QStringLiteral("월례 관리"));
    bool ran = false;
    form->beforeModal = [&](QDialog& d) { whenShown(d, [&] {
      auto* details = qobject_cast<TfmTong2*>(&d);
      ASSERT_TRUE(details);
      ran = true;
      EXPECT_EQ(details->objectName(), QString::fromLatin1(c.detail));
      EXPECT_EQ(details->windowTitle(), kind.titlePrefix + QStringLiteral("월례 관리 이체자료"));
      EXPECT_FALSE(details->consentBox());
      EXPECT_FALSE(details->action(DetailCommand::FailedRows));
      EXPECT_EQ(titles(details->grid()).size(), kind.detailColumns.size());
      grabTo(*details, QString::fromLatin1(c.detail) + QStringLiteral(".png"));
      details->runCommand(DetailCommand::Close);
    }); };
    form->runCommand(HeaderCommand::Details);
    EXPECT_TRUE(ran);
    if (c.id == KindId::Withdrawal) {
      f.messages.clear();
      form->beforeModal = [&](QDialog& d) { whenShown(d, [&] {
        auto* find = qobject_cast<TfmFindTon1*>(&d);
        ASSERT_TRUE(find);
        EXPECT_EQ(find->objectName(), QStringLiteral("TfmFindGroupTon1"));
        EXPECT_FALSE(find->from());
        find->institution()->setCurrentIndex(1);
        commit(find->groupName(), QStringLiteral("월례"));
        grabTo(d, QStringLiteral("TfmFindGroupTon1.png"));
        find->search(true);
        EXPECT_TRUE(f.messages.log().isEmpty()) << f.messages.log().join(u'\n').toStdString();
        d.accept();
      }); };
      form->runCommand(HeaderCommand::Search);
    }
    grabTo(*form, QString::fromLatin1(c.header) + QStringLiteral(".png"));
  }
}

}  // namespace
