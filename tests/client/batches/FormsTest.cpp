// The deposit screens on screen, offscreen: captions, grid titles, the commands a user can use
// in each state, typing into the panels, and the main window's entry. With FBTARN_SCREENS_DIR
// set, every screen is also saved as a picture there.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "client/app/AppContext.h"
#include "client/app/FirmSettings.h"
#include "client/app/forms/ScreenCatalog.h"
#include "client/batches/forms/BatchGrid.h"
#include "client/batches/forms/DateField.h"
#include "client/batches/forms/BatchScreens.h"
#include "client/batches/forms/TfmFindTon1.h"
#include "client/batches/forms/TfmFindTon2.h"
#include "client/batches/forms/TfmPrintOption.h"
#include "client/batches/forms/TfmTong1.h"
#include "client/batches/forms/TfmTong2.h"
#include "client/batches/forms/TfmTong3.h"
#include "client/batches/forms/TfmTongMic2.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "tests/client/batches/BatchFixture.h"
#include "tests/client/batches/FormHelpers.h"

using namespace batches;

namespace {

// Starting from an empty deposit table, the test enters one header through the panel, saves it,
// and checks the grid, the toolbar and the formatted account afterwards.
TEST(DepositForms, HeaderScreenEntersAHeader) {
  BatchFixture f;
  auto form = headerScreen(f, BatchKind::deposit());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("대량입금-이용기관정보"));
  EXPECT_EQ(titles(form->grid()), QStringList({QStringLiteral("기관코드"), QStringLiteral("의뢰건수"), QStringLiteral("의 뢰 금 액"),
                                               QStringLiteral("이체일자"), QStringLiteral("송신일자"), QStringLiteral("수신일자"),
                                               QStringLiteral("상   태")}));
  // An empty table: insert, group and close only.
  EXPECT_EQ(enabled(form->toolBar()), QStringLiteral("입 력,그 룹,닫 기"));
  // With no templates, the group menu holds a single disabled "없 음" entry.
  const QList<QAction*> group = form->groupMenu()->actions();
  ASSERT_EQ(group.size(), 1);
  EXPECT_EQ(group[0]->text(), QStringLiteral("없 음"));
  EXPECT_FALSE(group[0]->isEnabled());

  // While entering, the toolbar offers only details, save and cancel, and the grid is locked
  // behind the enabled panel.
  form->runCommand(HeaderCommand::Insert);
  EXPECT_EQ(enabled(form->toolBar()), QStringLiteral("이체자료,저 장,취 소"));
  EXPECT_TRUE(form->findChild<QGroupBox*>(QStringLiteral("panel"))->isEnabled());
  EXPECT_FALSE(form->grid()->isEnabled());
  auto* institution = qobject_cast<QComboBox*>(form->fieldWidget(QStringLiteral("GiganID10")));
  EXPECT_EQ(institution->currentText(), QStringLiteral("가온상사"));
  EXPECT_EQ(institution->maxVisibleItems(), 4);
  auto* password = qobject_cast<QLineEdit*>(form->fieldWidget(QStringLiteral("Pass")));
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  auto* date = qobject_cast<DateField*>(form->fieldWidget(QStringLiteral("IcheDate")));
  // Typing starts at the first position of the date edit, so the eight digits fill the date from
  // its start.
  date->edit()->setFocus();
  date->edit()->setCursorPosition(0);
  QTest::keyClicks(date->edit(), QStringLiteral("20240315"));
  QTest::keyClicks(password, QStringLiteral("pw01"));
  commit(form->fieldWidget(QStringLiteral("Comment")), QStringLiteral("3월 급여"));
  grabTo(*form, QStringLiteral("TfmTong1-edit.png"));
  // Saving must produce no message. The new row shows the typed date, and its status reads 이체자료없음
  // because it has no details yet.
  form->runCommand(HeaderCommand::Save);
  EXPECT_TRUE(f.messages.log().isEmpty()) << f.messages.log().join(u'\n').toStdString();
  ASSERT_EQ(form->grid()->model()->rowCount(), 1);
  EXPECT_EQ(QStringList({cell(form->grid(), 0, 0), cell(form->grid(), 0, 3), cell(form->grid(), 0, 6)}),
            QStringList({QStringLiteral("GIGAN001"), QStringLiteral("2024-03-15"), QStringLiteral("이체자료없음")}));
  EXPECT_EQ(enabled(form->toolBar()), QStringLiteral("입 력,수 정,삭 제,복 사,이체자료,검 색,정 렬,결과보기,출 력,그 룹,목록 출력,닫 기"));
  // The institution's account 30112345678 is displayed grouped as 301-12-345678.
  EXPECT_EQ(qobject_cast<QLineEdit*>(form->fieldWidget(QStringLiteral("MoBankNoTxt")))->text(), QStringLiteral("301-12-345678"));
  EXPECT_EQ(form->focusWidget(), form->grid());
}

// beforeModal receives each dialog before it runs. whenShown then scripts the detail screen from
// inside its loop: it adds a bank-04 row of 70,000 next to the existing bank-12 row of 5,000 and
// closes the screen.
TEST(DepositForms, DetailScreenOpensFromTheHeaderAndRecountsOnClose) {
  BatchFixture f;
  const qint64 id = f.addHeader(-1);
  f.addDetail(id, QStringLiteral("12"), QStringLiteral("30112345678"), 5000);
  auto form = headerScreen(f, BatchKind::deposit());
  bool ran = false;
  form->beforeModal = [&](QDialog& d) { whenShown(d, [&] {
    auto* details = qobject_cast<TfmTong2*>(&d);
    ASSERT_TRUE(details);
    ran = true;
    EXPECT_EQ(details->windowTitle(), QStringLiteral("대량입금-가온상사 이체자료"));
    EXPECT_EQ(titles(details->grid()),
              QStringList({QStringLiteral("급여구분"), QStringLiteral("은 행 명"), QStringLiteral("통장인자내역"), QStringLiteral("성  명"),
                           QStringLiteral("계 좌 번 호"), QStringLiteral("이체금액"), QStringLiteral("납부자번호"), QStringLiteral("상  태")}));
    EXPECT_EQ(enabled(details->toolBar()), QStringLiteral("개별입력,입 력,수 정,삭 제,복 사,자료변환,검 색,정 렬,전체선택,오류 계좌 검색,"
                                                "선택자료 이체금액 수정,닫 기"));
    EXPECT_EQ(details->dateLabel()->text(), QStringLiteral("입금일자"));
    details->runCommand(DetailCommand::Insert);
    auto* bank = qobject_cast<QLineEdit*>(details->fieldWidget(QStringLiteral("BankCode")));
    EXPECT_EQ(details->focusWidget(), bank);
    // Insert gives focus to the bank code and selects its default 11, so typing replaces that
    // code.
    EXPECT_EQ(bank->selectedText(), QStringLiteral("11"));
    // Enter moves on to the next field; the bank code picks its name.
    QTest::keyClicks(bank, QStringLiteral("04"));
    EXPECT_EQ(qobject_cast<QComboBox*>(details->fieldWidget(QStringLiteral("BankName")))->currentText(), QStringLiteral("국민"));
    // Return moves focus forward and Shift+Return moves it back one field.
    QTest::keyClick(bank, Qt::Key_Return);
    EXPECT_EQ(details->focusWidget(), details->fieldWidget(QStringLiteral("BankName")));
    QTest::keyClick(details->focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(details->focusWidget(), bank);
    details->fieldWidget(QStringLiteral("BankNo"))->setFocus();
    QTest::keyClicks(qobject_cast<QLineEdit*>(details->fieldWidget(QStringLiteral("BankNo"))), QStringLiteral("123-456-7890"));
    auto* amount = qobject_cast<QLineEdit*>(details->fieldWidget(QStringLiteral("IcheMoney")));
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("70000"));
    commit(details->fieldWidget(QStringLiteral("Bigo")), QStringLiteral("김영희"));
    details->runCommand(DetailCommand::Save);
    EXPECT_TRUE(f.messages.log().isEmpty()) << f.messages.log().join(u'\n').toStdString();
    ASSERT_EQ(details->grid()->model()->rowCount(), 2);
    EXPECT_EQ(cell(details->grid(), 1, 4), QStringLiteral("123-456-7890"));
    EXPECT_EQ(cell(details->grid(), 1, 5), QStringLiteral("70,000"));
    grabTo(*details, QStringLiteral("TfmTong2.png"));
    details->runCommand(DetailCommand::Close);
  }); };
  // The details dialog runs modally here and returns only after Close. Its close then recounts: 2
  // rows, 75,000 in all, state 1 (shown as 송신대기), with bank 12 under E1Jo and bank 04 under E1Suc.
  form->runCommand(HeaderCommand::Details);
  EXPECT_TRUE(ran);
  EXPECT_EQ(f.one(QStringLiteral("SELECT State, TotNo, TotMoney, E1JoNo, E1SucNo FROM Tong1")), QStringLiteral("1|2|75000|1|1"));
  EXPECT_EQ(cell(form->grid(), 0, 6), QStringLiteral("송신대기"));
  EXPECT_EQ(cell(form->grid(), 0, 2), QStringLiteral("75,000"));
  grabTo(*form, QStringLiteral("TfmTong1.png"));
}

// A sent batch (state 3) with one Y and one N row. The failed row gets result code 0101, which the
// failed-rows dialog shows as 수취인계좌 없음.
TEST(DepositForms, ResultAndFailedRowsViews) {
  BatchFixture f;
  const qint64 id = f.addHeader(3);
  f.addDetail(id, QStringLiteral("11"), QStringLiteral("30112345678"), 1000, QStringLiteral("Y"), 3);
  f.addDetail(id, QStringLiteral("04"), QStringLiteral("1234567890"), 2000, QStringLiteral("N"), 3, QStringLiteral("김철수"));
  f.exec(QStringLiteral("UPDATE Tong2 SET ResultID4 = '0101' WHERE IcheYebu = 'N'"));
  auto form = headerScreen(f, BatchKind::deposit());
  int shown = 0;
  form->beforeModal = [&](QDialog& d) { whenShown(d, [&] {
    // The same hook serves two dialogs, so each one is recognised by its type. The detail screen
    // gets its own hook for the failed-rows dialog that it opens.
    if (auto* results = qobject_cast<TfmTong3*>(&d)) {
      ++shown;
      EXPECT_EQ(results->windowTitle(), QStringLiteral("결과보기"));
      QTableWidget* t = results->table();
      EXPECT_EQ(t->verticalHeaderItem(4)->text(), QStringLiteral("이체불능"));
      EXPECT_EQ(QStringList({t->item(0, 0)->text(), t->item(0, 1)->text(), t->item(4, 0)->text(), t->item(4, 1)->text()}),
                QStringList({QStringLiteral("5"), QStringLiteral("500"), QStringLiteral("2"), QStringLiteral("200")}));
      grabTo(d, QStringLiteral("TfmTong3.png"));
      d.accept();
    } else if (auto* details = qobject_cast<TfmTong2*>(&d)) {
      details->beforeModal = [&](QDialog& inner) { whenShown(inner, [&] {
        auto* failed = qobject_cast<TfmTongMic2*>(&inner);
        ASSERT_TRUE(failed);
        ++shown;
        EXPECT_EQ(failed->windowTitle(), QStringLiteral("이체 불능 자료 내역"));
        // These labels show 2 rows requested and 1 of them failed.
        EXPECT_EQ(failed->requestedLabel()->text(), QStringLiteral("2"));
        EXPECT_EQ(failed->failedLabel()->text(), QStringLiteral("1"));
        EXPECT_EQ(QStringList({cell(failed->grid(), 0, 0), cell(failed->grid(), 0, 2), cell(failed->grid(), 0, 5)}),
                  QStringList({QStringLiteral("국민"), QStringLiteral("김철수"), QStringLiteral("수취인계좌 없음")}));
        grabTo(inner, QStringLiteral("TfmTongMic2.png"));
        inner.accept();
      }); };
      // A sent batch opens read-only; the failed rows of its second row.
      EXPECT_EQ(enabled(details->toolBar()), QStringLiteral("검 색,불능자료,정 렬,오류 계좌 검색,닫 기"));
      details->grid()->showCurrent(1);
      EXPECT_EQ(details->dateLabel()->text(), QStringLiteral("처리일자"));
      details->runCommand(DetailCommand::FailedRows);
      details->runCommand(DetailCommand::Close);
    }
  }); };
  // Results runs first and is closed with accept; Details runs second and opens the failed-rows
  // dialog within itself. Both must have been shown.
  form->runCommand(HeaderCommand::Results);
  form->runCommand(HeaderCommand::Details);
  EXPECT_EQ(shown, 2);
}

// There are two headers, and the second is moved to GIGAN002. Only the first header has details,
// and its second detail is named O'Brien.
TEST(DepositForms, SearchDialogs) {
  BatchFixture f;
  const qint64 id = f.addHeader(1);
  f.addHeader(1);
  f.exec(QStringLiteral("UPDATE Tong1 SET GiganID10 = 'GIGAN002' WHERE TongID = 2"));
  f.addDetail(id, QStringLiteral("11"), QStringLiteral("30112345678"), 1000);
  f.addDetail(id, QStringLiteral("11"), QStringLiteral("30112345679"), 1000, QStringLiteral("Z"), 1, QStringLiteral("O'Brien"));
  auto form = headerScreen(f, BatchKind::deposit());
  int shown = 0;
  form->beforeModal = [&](QDialog& d) { whenShown(d, [&] {
    if (auto* find = qobject_cast<TfmFindTon1*>(&d)) {
      ++shown;
      EXPECT_EQ(find->windowTitle(), QStringLiteral("검색"));
      // The institution list starts with an empty entry, and choosing 나래물산 with "first" selects
      // row 1, the GIGAN002 header.
      EXPECT_EQ(find->institution()->itemText(0), QString());
      find->institution()->setCurrentIndex(find->institution()->findText(QStringLiteral("나래물산")));
      grabTo(d, QStringLiteral("TfmFindTon1.png"));
      find->findChild<QPushButton*>(QStringLiteral("first"))->click();
      EXPECT_EQ(form->grid()->currentIndex().row(), 1);
      d.accept();
    } else if (auto* details = qobject_cast<TfmTong2*>(&d)) {
      details->beforeModal = [&](QDialog& inner) { whenShown(inner, [&] {
        auto* find = qobject_cast<TfmFindTon2*>(&inner);
        ASSERT_TRUE(find);
        ++shown;
        // Typing "O'" and searching from the current row selects detail row 1, the O'Brien row, so
        // the quote in the name is taken literally.
        QTest::keyClicks(find->name(), QStringLiteral("O'"));
        grabTo(inner, QStringLiteral("TfmFindTon2.png"));
        find->search(true);
        EXPECT_EQ(details->grid()->currentIndex().row(), 1);
        inner.accept();
      }); };
      details->runCommand(DetailCommand::Search);
      details->runCommand(DetailCommand::Close);
    }
  }); };
  form->runCommand(HeaderCommand::Search);
  // The first header is made current again, because the search moved the cursor to the second
  // header, which has no details.
  form->grid()->showCurrent(0);
  form->runCommand(HeaderCommand::Details);
  EXPECT_EQ(shown, 2);
}

// The file chooser is scripted to return list.txt in the temporary home. After the dialog is
// accepted, a message confirms the save and the file holds two CRLF line ends.
TEST(DepositForms, PrintDialogWritesTheFile) {
  BatchFixture f;
  const qint64 id = f.addHeader(1);
  f.addDetail(id, QStringLiteral("11"), QStringLiteral("30112345678"), 1000);
  auto form = headerScreen(f, BatchKind::deposit());
  const QString file = f.home.path(QStringLiteral("list.txt"));
  f.choosers.choose(file);
  form->beforeModal = [&](QDialog& d) { whenShown(d, [&] {
    auto* print = qobject_cast<TfmPrintOption*>(&d);
    ASSERT_TRUE(print);
    EXPECT_EQ(print->windowTitle(), QStringLiteral("프린터 출력 설정"));
    // No printer yet: the file is chosen and the style is for the printer only.
    EXPECT_FALSE(print->printerChoice()->isEnabled());
    EXPECT_TRUE(print->fileChoice()->isChecked());
    EXPECT_FALSE(print->style()->isEnabled());
    EXPECT_EQ(print->data()->count(), 3);
    EXPECT_EQ(print->fileName()->text(), f.home.program() + QStringLiteral("FbTarn.txt"));
    print->chooseFile();
    // The chooser log records the dialog's title, its default file name and its filter string
    // exactly as passed.
    EXPECT_EQ(f.choosers.log(), QStringList{QStringLiteral("save: 출력 내용을 저장할 파일 선택 | ZARoz.txt | 텍스트 파일 (*.txt)|*.txt|모든 파일 (*.*)|*.*")});
    EXPECT_EQ(print->fileName()->text(), file);
    grabTo(d, QStringLiteral("TfmPrintOption.png"));
    print->accept();
  }); };
  form->runCommand(HeaderCommand::Print);
  EXPECT_EQ(f.messages.log().last(), QStringLiteral("information: 파일 \"") + file + QStringLiteral("\"에 저장했습니다."));
  EXPECT_EQ(f.home.read(QStringLiteral("list.txt")).count("\r\n"), 2);
}

// The main window's context is assembled from the fixture's log, messages, choosers and clock,
// along with a registry, folders and firm settings under the temporary home.
TEST(DepositForms, MainWindowEntriesOpenTheHeaderScreensOfEveryKind) {
  BatchFixture f;
  Registry registry(f.home.registryPath());
  Folders folders = Folders::initial(f.home.program());
  FirmSettings firm(folders.settingsFile);
  SystemShell shell;
  AppContext context{folders, registry, firm, f.log, f.messages, f.choosers, f.clock, shell};
  ScreenCatalog catalog;
  // Every header and template screen of the three kinds must then be obtainable from the catalog.
  registerBatchScreens(catalog, context, f.data, nullptr);
  const std::pair<WorkScreenKind, const char*> entries[] = {
      {WorkScreenKind::DepositHeaders, "대량입금-이용기관정보"},
      {WorkScreenKind::WithdrawalHeaders, "대량출금-이용기관정보"},
      {WorkScreenKind::ApartmentHeaders, "아파트뱅킹-관리사무소정보"},
      {WorkScreenKind::DepositTemplates, "대량입금그룹관리-이용기관정보"},
      {WorkScreenKind::WithdrawalTemplates, "대량출금그룹관리-이용기관정보"},
      {WorkScreenKind::ApartmentTemplates, "아파트뱅킹그룹관리-관리사무소정보"}};
  for (const auto& [kind, caption] : entries) {
    SCOPED_TRACE(caption);
    ASSERT_TRUE(catalog.hasScreen(kind));
    WorkScreenForm* screen = catalog.makeScreen(kind, nullptr);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->kind(), kind);
    // As the main window holds it: maximized in a sub-window of its work area.
    QMdiArea area;
    area.resize(900, 500);
    QMdiSubWindow* sub = area.addSubWindow(screen->widget());
    sub->showMaximized();
    area.show();
    EXPECT_TRUE(screen->widget()->isVisible());
    EXPECT_EQ(sub->windowTitle(), QString::fromUtf8(caption));
    EXPECT_TRUE(screen->closeQuery());
  }
}

}  // namespace
