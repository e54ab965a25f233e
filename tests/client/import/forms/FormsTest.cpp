// The import dialogs on screen (offscreen): captions, what they show, what their buttons do.
// With FBTARN_SCREENS_DIR set, their pictures are written there (docs/screens/import/).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>

#include "client/app/forms/ScreenCatalog.h"
#include "client/consent/forms/RegisterScreen.h"
#include "client/consent/forms/TfmTongRegister.h"
#include "client/import/ConsentPreview.h"
#include "client/import/forms/ImportDialogs.h"
#include "client/import/forms/TfmCatcPreview.h"
#include "client/import/forms/TfmSelectGubun.h"
#include "tests/client/import/ImportFixture.h"

namespace {

// Pictures are taken only with FBTARN_SCREENS_DIR set; pending events are processed first so the
// grab shows the finished layout.
void picture(QWidget& w, const QString& name) {
  const QByteArray folder = qgetenv("FBTARN_SCREENS_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  QApplication::processEvents();
  w.grab().save(QString::fromLocal8Bit(folder) + u'/' + name);
}

}  // namespace

TEST(ImportForms, FundKindChoice) {
  // The entries are shown as given, with the first one chosen at the start.
  imports::TfmSelectGubun dialog({"[01] 급여", "[02] 상여금"});
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "적용할 자금구분 선택");
  QStringList labels;
  for (QLabel* l : dialog.findChildren<QLabel*>()) labels << l->text();
  EXPECT_EQ(labels, QStringList{"대량입금 자금구분"});
  EXPECT_EQ(dialog.list()->currentText(), "[01] 급여");
  EXPECT_EQ(dialog.okButton()->text(), " 확 인");
  // OK is the default button, so Enter accepts.
  EXPECT_TRUE(dialog.okButton()->isDefault());
  EXPECT_EQ(dialog.cancelButton()->text(), " 취 소");
  picture(dialog, "TfmSelectGubun.png");
  // Choosing the second entry and pressing OK gives Accepted and index 1.
  dialog.list()->setCurrentIndex(1);
  QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.chosenIndex(), 1);
}

TEST(ImportForms, PreviewOfTheConsentWorkbook) {
  imports::ImportGrid grid;
  grid.titles = {"이름", "기관업체코드", "은행코드", "계좌번호", "납부자번호", "주민_사업번호", "고객신청일자", "자동납부일자", "지점코드", "주민번호검사"};
  grid.rows = {QStringList{"홍길동", "000001", "13", "1234567890", "P1", "790312-1923456", "2008-11-21", "", "", "y"},
               QStringList{"김철수", "000001", "11", "9999", "P2", "7903121923456", "", "", "", ""},
               QStringList{"이영희", "NOSUCH", "11", "1234567890", "P3", "7903121923456", "", "", "", ""}};
  // Sheet rows become the grid's vertical header.
  grid.sheetRows = {3, 4, 5};
  ConsentFieldCheck check(QStringList{"000001"}, QStringList{"11", "12", "13"},
                          [](const QString&, const QString& account) { return account != "9999"; });
  const imports::ConsentPreview preview(grid, check, QDate(2024, 3, 13));
  QStringList saved;
  // The dialog shows the cleaned grid and hands the account notes to the callback when they are
  // saved.
  imports::TfmCatcPreview dialog(preview.grid(), &preview, [&](const QStringList& lines) { saved = lines; });
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "미리보기");
  EXPECT_EQ(dialog.grid()->model()->rowCount(), 3);
  EXPECT_EQ(dialog.grid()->model()->headerData(0, Qt::Vertical).toInt(), 3);  // the sheet's row
  // Bank 13 shows as 12, the cleaned value rather than the typed one.
  EXPECT_EQ(dialog.grid()->model()->index(0, 2).data().toString(), "12");    // cleaned values
  EXPECT_EQ(dialog.errorBox()->toPlainText(), preview.errors().join('\n'));
  EXPECT_EQ(dialog.accountBox()->toPlainText(), "[4행[김철수]: 4열]=9999");
  EXPECT_EQ(dialog.statusLine()->text(), " 전체=[3],오류=[1]");
  // One error, the unknown institution NOSUCH, disables applying.
  EXPECT_FALSE(dialog.applyButton()->isEnabled());
  QStringList notice;
  // The notice lines live in a child widget named notice.
  for (QLabel* l : dialog.findChild<QWidget*>("notice")->findChildren<QLabel*>()) notice << l->text();
  EXPECT_EQ(notice, imports::ConsentPreview::notice());
  picture(dialog, "TfmCatcPreview-consent.png");
  // The save button passes accountNotes() to the callback unchanged.
  QTest::mouseClick(dialog.saveAccountsButton(), Qt::LeftButton);
  EXPECT_EQ(saved, preview.accountNotes());

  // Without errors the rows can be applied.
  imports::ImportGrid fine;
  fine.titles = grid.titles;
  fine.rows = {grid.rows[0], grid.rows[1]};
  fine.sheetRows = {3, 4};
  const imports::ConsentPreview ok(fine, check, QDate(2024, 3, 13));
  imports::TfmCatcPreview accepted(ok.grid(), &ok, [](const QStringList&) {});
  EXPECT_TRUE(accepted.applyButton()->isEnabled());
  // With no errors there is nothing to save, so that button is off.
  EXPECT_FALSE(accepted.saveErrorsButton()->isEnabled());
  QTest::mouseClick(accepted.applyButton(), Qt::LeftButton);
  // Apply accepts the dialog.
  EXPECT_EQ(accepted.result(), QDialog::Accepted);
}

TEST(ImportForms, TheMainWindowsEntriesAreRegistered) {
  ImportFixture f;
  ScreenCatalog catalog;
  // Registration adds the payroll conversion and consent workbook entries to the catalog.
  imports::registerImportActions(catalog, f.context, f.data, nullptr);
  EXPECT_TRUE(catalog.hasAction(Command::PayrollConversion));
  EXPECT_TRUE(catalog.hasAction(Command::ConsentWorkbook));
  MenuItem entry;
  entry.command = Command::ConsentWorkbook;
  // Running the consent workbook entry writes one workbook into the temp folder, named after the
  // clock's time.
  EXPECT_TRUE(catalog.run(entry));
  EXPECT_EQ(f.tempFiles(), QStringList{"출금동의신청_20240313_100000.xlsx"});
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the hourglass is gone
}

// The consent register screen, opened from the main window, writes its rows through the hook.
TEST(ImportForms, TheConsentRegisterExportsThroughItsHook) {
  ImportFixture f;
  f.exec("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, Status, NAME, JuminNO) "
         "VALUES ('000001', '11', '0123456789', 'P1', 0, '홍길동', '7903121923456')");
  ScreenCatalog catalog;
  imports::registerImportActions(catalog, f.context, f.data, nullptr);
  QTimer driver;
  bool exported = false;
  // The register screen is modal, so the timer drives it: the first tick exports, and a later tick
  // rejects the screen so openConsentRegister can return.
  QObject::connect(&driver, &QTimer::timeout, [&] {
    auto* screen = qobject_cast<consent::TfmTongRegister*>(QApplication::activeModalWidget());
    if (!screen) return;
    if (!exported) {
      exported = true;
      picture(*screen, "TfmTongRegister-convert.png");
      screen->action(consent::RegisterCommand::Export)->trigger();
      return;
    }
    screen->reject();
  });
  driver.start(20);
  // Returns only after the timer has closed the screen.
  ASSERT_TRUE(consent::openConsentRegister(f.context, f.data, nullptr));
  ASSERT_TRUE(exported);
  const QStringList files = f.tempFiles();
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(files[0].startsWith("출금동의등록_20240313_100000")) << files[0].toStdString();
  // The export is handed to the shell once, to be opened.
  EXPECT_EQ(f.shell.opened.size(), 1);
}
