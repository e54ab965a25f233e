// The consent register on screen, offscreen: caption, grid titles, the commands a user can use
// in each state, typing a row in, the status area with its counts and filter, the search dialog,
// the failed rows, and the main window's entry. With FBTARN_SCREENS_DIR set, every screen is also
// saved as a picture there (the batch form tests' helpers).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "client/app/AppContext.h"
#include "client/app/FirmSettings.h"
#include "client/app/forms/ScreenCatalog.h"
#include "client/batches/forms/BatchGrid.h"
#include "client/batches/forms/TfmTongMic2.h"
#include "client/consent/forms/RegisterScreen.h"
#include "client/consent/forms/TfmFindRegister.h"
#include "client/consent/forms/TfmTongRegister.h"
#include "platform/registry/Registry.h"
#include "tests/client/batches/FormHelpers.h"
#include "tests/client/consent/RegisterFixture.h"
#include "tests/support/ScriptedChoosers.h"

using namespace consent;

namespace {

// Joins the captions of the toolbar's enabled actions with commas, so one comparison checks the
// whole command state of the form.
QString enabled(const TfmTongRegister& form) { return ::enabled(form.toolBar()); }

// Looks the button up by object name, so the caption passed must be exactly the name the screen
// gives that button.
QPushButton* button(const TfmTongRegister& form, const char* caption) {
  return form.findChild<QPushButton*>(QString::fromUtf8(caption));
}

class RegisterForms : public ::testing::Test, protected RegisterFixture {};

TEST_F(RegisterForms, TheScreenEntersARowAndKeepsItsStatusArea) {
  addRow(QStringLiteral("P7"), 3, QStringLiteral("이오류"), QStringLiteral("30100000007"), QStringLiteral("107"));
  ConsentRegister logic(context);
  ASSERT_TRUE(logic.open());
  TfmTongRegister form(logic);
  form.show();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("출금동의 등록/해지"));
  EXPECT_EQ(titles(form.grid()), (QStringList{"상태", "성  명", "기관코드", "은 행 명", "계 좌 번 호", "납부자번호", "주민번호", "송신일",
                                             "수신일", "오류코드"}));
  // While browsing one row, every command but save and cancel is on.
  EXPECT_EQ(enabled(form), QStringLiteral("개별입력,입 력,수 정,삭 제,자료변환,검 색,불능자료,정 렬,닫 기"));
  EXPECT_EQ(form.selectionLabel()->text(), QStringLiteral("선택갯수:[1]/[1]"));
  // Each status button carries its row count in brackets, and the 전체 box starts checked, so no
  // filter is applied.
  EXPECT_EQ(form.statusButton(3)->text(), QStringLiteral("등록오류(1)"));
  EXPECT_EQ(form.allBox()->text(), QStringLiteral("전체(1)"));
  EXPECT_TRUE(form.allBox()->isChecked());
  // The result field shows the text for result 107 rather than the stored number.
  EXPECT_EQ(qobject_cast<QLineEdit*>(form.fieldWidget(QStringLiteral("cResultCD")))->text(), QStringLiteral("[107]주민등록번호 불일치"));
  grabTo(form, QStringLiteral("TfmTongRegister.png"));

  // During an insert only the entry toggle, save and cancel stay on. The grid and the request
  // buttons are off while the row is being typed.
  form.runCommand(RegisterCommand::Insert);
  EXPECT_EQ(enabled(form), QStringLiteral("개별입력,저 장,취 소"));
  EXPECT_FALSE(form.grid()->isEnabled());
  EXPECT_FALSE(button(form, "등록신청(등록대기)")->isEnabled());
  auto* bank = qobject_cast<QLineEdit*>(form.fieldWidget(QStringLiteral("Bankcd")));
  bank->setFocus();
  // Typing bank code 11 selects the matching bank name in the combo box.
  QTest::keyClicks(bank, QStringLiteral("11"));
  EXPECT_EQ(qobject_cast<QComboBox*>(form.fieldWidget(QStringLiteral("BankName")))->currentText(), QStringLiteral("가온중앙회"));
  auto* account = qobject_cast<QLineEdit*>(form.fieldWidget(QStringLiteral("Bankno")));
  QTest::keyClicks(account, QStringLiteral("301-12-3456ab78"));  // letters do not get in
  EXPECT_EQ(account->text(), QStringLiteral("301-12-345678"));
  QTest::keyClicks(qobject_cast<QLineEdit*>(form.fieldWidget(QStringLiteral("NAME"))), QStringLiteral("Kim"));
  auto* institution = qobject_cast<QComboBox*>(form.fieldWidget(QStringLiteral("Giganid")));
  ASSERT_EQ(institution->count(), 2);
  EXPECT_EQ(institution->itemText(0), QStringLiteral("대량출금-출금상사  (OUT001)"));
  institution->setCurrentIndex(0);
  // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the test
  // emits it by hand to reach the form's handler.
  emit institution->activated(0);
  QTest::keyClicks(qobject_cast<QLineEdit*>(form.fieldWidget(QStringLiteral("JuminNO"))), QStringLiteral("80010112345678"));
  // The payer field drops the hyphen and shows what was typed in lower case. The save below stores
  // it upper-cased as P1.
  QTest::keyClicks(qobject_cast<QLineEdit*>(form.fieldWidget(QStringLiteral("NapbuNO"))), QStringLiteral("p-1"));
  EXPECT_EQ(qobject_cast<QLineEdit*>(form.fieldWidget(QStringLiteral("NapbuNO")))->text(), QStringLiteral("p1"));
  EXPECT_EQ(qobject_cast<QLineEdit*>(form.fieldWidget(QStringLiteral("Autoichedate")))->text(), QStringLiteral("사용안함(기본:0)"));
  grabTo(form, QStringLiteral("TfmTongRegister-edit.png"));
  // The account 30112345678 passes the account check, so no question is asked and the message log
  // stays empty.
  form.runCommand(RegisterCommand::Save);
  EXPECT_TRUE(messages.log().isEmpty()) << messages.log().join(u'\n').toStdString();
  // The 14 typed resident digits end up as 13 stored digits, and the account is stored without its
  // hyphens.
  EXPECT_EQ(rows(QStringLiteral("SELECT NAME, Bankno, NapbuNO, JuminNO, Status FROM TongRegister WHERE Giganid = 'OUT001' AND NapbuNO = 'P1'")),
            QStringList{"Kim|30112345678|P1|8001011234567|0"});
  // The new row lands at index 1 because the key orders by account: 30112345678 sorts after P7's
  // 30100000007.
  EXPECT_EQ(form.grid()->model()->rowCount(), 2);
  EXPECT_EQ(cell(form.grid(), 1, 5), QStringLiteral("P1"));
  EXPECT_EQ(form.statusButton(0)->text(), QStringLiteral("등록대기(1)"));
  EXPECT_EQ(form.allBox()->text(), QStringLiteral("전체(2)"));

  // The filter shows the rows of one status; 전체 shows every row again.
  form.statusButton(3)->click();
  EXPECT_EQ(form.grid()->model()->rowCount(), 1);
  EXPECT_FALSE(form.allBox()->isChecked());
  form.allBox()->click();
  EXPECT_EQ(form.grid()->model()->rowCount(), 2);
  EXPECT_TRUE(form.allBox()->isChecked());
  EXPECT_FALSE(form.statusButton(3)->isChecked());

  // 전체 선택/해제, then 해지신청 over both rows.
  button(form, "전체 선택/해제")->click();
  EXPECT_EQ(form.selectionLabel()->text(), QStringLiteral("선택갯수:[2]/[2]"));
  // Queues the Ok answer for the confirmation question the cancel request asks.
  messages.answer(MsgButton::Ok);
  button(form, "해지신청(해지대기)")->click();
  // The question counts the selected rows. Afterwards both rows, the failed one included, are
  // waiting to be cancelled (status 4), and the grid cell shows it at once.
  EXPECT_EQ(messages.texts(QStringLiteral("box")), QStringList{"선택갯수 = [2] 일괄 신청하시겠습니까?"});
  EXPECT_EQ(form.statusButton(4)->text(), QStringLiteral("해지대기(2)"));
  EXPECT_EQ(cell(form.grid(), 1, 0), QStringLiteral("해지대기"));
  form.accept();
}

TEST_F(RegisterForms, TheSearchDialogAndTheFailedRows) {
  addRow(QStringLiteral("P1"), 0, QStringLiteral("김대기"), QStringLiteral("30100000001"));
  addRow(QStringLiteral("P2"), 7, QStringLiteral("이해지"), QStringLiteral("30100000002"), QStringLiteral("2003"));
  ConsentRegister logic(context);
  ASSERT_TRUE(logic.open());
  TfmTongRegister form(logic);
  form.show();
  bool searched = false;
  // A dialog's exec runs its own event loop, so a zero timer fires inside that loop. This lets the
  // script fill the dialog in and accept it instead of blocking the test.
  form.beforeModal = [&](QDialog& d) {
    QTimer::singleShot(0, &d, [&] {
      if (auto* find = qobject_cast<TfmFindRegister*>(&d)) {
        EXPECT_EQ(find->windowTitle(), QStringLiteral("검색"));
        // The account is typed with hyphens and still matches the stored 30100000002 of 이해지.
        find->field(QStringLiteral("account"))->setText(QStringLiteral("301-00-000002"));
        find->findChild<QPushButton*>(QStringLiteral("first"))->click();
        grabTo(d, QStringLiteral("TfmFindRegister.png"));
        searched = true;
      } else if (auto* failed = qobject_cast<batches::TfmTongMic2*>(&d)) {
        EXPECT_EQ(failed->failedLabel()->text(), QStringLiteral("1"));
        EXPECT_EQ(failed->requestedLabel()->text(), QStringLiteral("2"));
        EXPECT_EQ(cell(failed->grid(), 0, 5), QStringLiteral("[2003]해지신청시 계좌번호 불일치"));
        grabTo(d, QStringLiteral("TfmTongRegister-failed.png"));
      }
      // Every dialog is accepted so that its exec returns and the command can finish.
      d.accept();
    });
  };
  form.runCommand(RegisterCommand::Search);
  EXPECT_TRUE(searched);
  // The found row is index 1 because P1's account 30100000001 sorts before 이해지's 30100000002.
  EXPECT_EQ(logic.currentRow(), 1);
  EXPECT_EQ(qobject_cast<QLineEdit*>(form.fieldWidget(QStringLiteral("NAME")))->text(), QStringLiteral("이해지"));
  form.runCommand(RegisterCommand::FailedRows);
  EXPECT_TRUE(messages.log().isEmpty()) << messages.log().join(u'\n').toStdString();
  form.accept();
}

TEST_F(RegisterForms, TheMainWindowsEntryOpensTheRegister) {
  Registry registry;
  FirmSettings firm(folders.settingsFile);
  ScriptedChoosers choosers;
  // The accounts pointer is set after the aggregate initialisation and before registration, so the
  // register opened from the catalog gets the fixture's account checks.
  AppContext app{folders, registry, firm, log, messages, choosers, clock, shell};
  app.accounts = &accounts;
  ScreenCatalog catalog;
  registerConsentRegister(catalog, app, data, nullptr);
  ASSERT_TRUE(catalog.hasAction(Command::ConsentRegister));
  bool shown = false;
  // This timer fires only inside an event loop, so shown being true after run means run keeps a
  // loop going while the form is up. Closing the form here lets run return.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* form = qobject_cast<TfmTongRegister*>(w)) {
        shown = form->isVisible();
        form->runCommand(RegisterCommand::Close);
      }
  });
  MenuItem entry;
  entry.command = Command::ConsentRegister;
  catalog.run(entry);
  EXPECT_TRUE(shown);
}

}  // namespace
