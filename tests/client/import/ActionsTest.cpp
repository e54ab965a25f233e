/*
 * Checks the import actions that the windows start. Payroll conversion goes through an open
 * chooser, a save chooser and a fund-kind dialog, and the layout dialog converts a payroll file
 * before cutting it. Consent rows come from a workbook or from a text file cut by the stored
 * layout. In both consent paths a preview callback decides whether any row reaches TongRegister.
 * The fixture's scripted choosers, message log and database are what the checks read.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "client/consent/ConsentRegister.h"
#include "client/import/ConsentPreview.h"
#include "client/import/ImportActions.h"
#include "client/import/LayoutActions.h"
#include "client/import/LayoutEditor.h"
#include "client/import/WorkbookExport.h"
#include "common/Cp949.h"
#include "platform/spreadsheet/SheetWriter.h"
#include "tests/client/import/ImportFixture.h"

namespace {

// The file is an 80-byte blank record followed by one 80-byte record holding "220000001", "11", a
// CP949 name, an account padded to 15 bytes and the trailing digits 00010000. Converting it gives
// text that starts with "11 0000001".
QByteArray payrollFile() {
  QByteArray record = "220000001" + QByteArray("11") + QByteArray(4, ' ') + cp949::encode("홍길동").value() + "  " +
                      QByteArray(9, ' ') + QByteArray("12345678901").leftJustified(15, ' ') + "   00010000";
  return QByteArray(80, ' ') + record.leftJustified(80, ' ');
}

// The dialog counts each call through `asked` and always picks the first choice, index 0.
imports::FundKindDialog first(int* asked) {
  return [asked](const QStringList&) {
    ++*asked;
    return std::optional<int>(0);
  };
}

}  // namespace

TEST(ImportActions, PayrollConversionFromTheMainWindow) {
  ImportFixture f;
  f.home.write("FJiro.dat", payrollFile());
  const QString target = f.home.path("Pay94/FJiro.txt");
  // The choices are queued in the order they are asked: the source file for the open chooser, then
  // the target for the save chooser.
  f.choosers.choose(f.home.path("FJiro.dat")).choose(target);
  int asked = 0;
  ASSERT_TRUE(imports::runPayrollConversion(f.context, f.connection(), first(&asked)));
  EXPECT_EQ(f.choosers.log(),
            (QStringList{"open: 처리할 공무원 급여 파일 선택 | 급여 자료 파일 (FJiro.dat)|FJiro.dat|모든 자료 파일 (*.dat)|*.dat|모든 파일 (*.*)|*.*",
                         "save: 저장할 파일 선택 | FJiro.txt | 급여 자료 변환 파일 (FJiro.txt)|FJiro.txt|모든 자료 파일 (*.txt)|*.txt|모든 파일 (*.*)|*.*"}));
  // The fund kind is asked exactly once for one conversion.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(f.messages.last(), "information: 공무원 급여 파일의 변환이 완료되었습니다.");
  EXPECT_TRUE(f.home.read("Pay94/FJiro.txt").startsWith("11 0000001"));

  // Cancelling either choice does nothing.
  f.messages.clear();
  // Cancelling the open chooser ends the action before the save chooser or the fund-kind dialog.
  f.choosers.cancel();
  EXPECT_FALSE(imports::runPayrollConversion(f.context, f.connection(), first(&asked)));
  // Cancelling only the save chooser also returns false, and the count staying at 1 shows that the
  // fund kind is asked only after both files are chosen.
  f.choosers.choose(f.home.path("FJiro.dat")).cancel();
  EXPECT_FALSE(imports::runPayrollConversion(f.context, f.connection(), first(&asked)));
  EXPECT_EQ(f.messages.log(), QStringList{});
  EXPECT_EQ(asked, 1);
}

TEST(ImportActions, ALayoutDialogConvertsAPayrollFileFirst) {
  ImportFixture f;
  f.home.write("fjiro.DAT", payrollFile());
  int asked = 0;
  // The payroll name is matched without regard to case ("fjiro.DAT"), converted into
  // Temp/FJiro.tmp, and that path is returned.
  const QString used = imports::layoutFile(f.context, f.connection(), f.home.path("fjiro.DAT"), first(&asked));
  EXPECT_EQ(used, f.folders.temp + "FJiro.tmp");
  EXPECT_TRUE(f.home.read("Temp/FJiro.tmp").startsWith("11 0000001"));
  EXPECT_EQ(imports::layoutFile(f.context, f.connection(), f.home.path("other.prn"), first(&asked)), f.home.path("other.prn"));
  f.home.write("FJIRO.DAT", "no payroll");
  // A payroll-named file that does not hold payroll data yields an empty path, and since the count
  // stays 1 it fails before the fund-kind dialog.
  EXPECT_EQ(imports::layoutFile(f.context, f.connection(), f.home.path("FJIRO.DAT"), first(&asked)), "");
  EXPECT_EQ(asked, 1);
}

TEST(ImportActions, ConsentImportAddsOnlyWhatThePreviewApplies) {
  ImportFixture f;
  const QString path = f.home.path("payers.xlsx");
  {
    // The workbook holds a heading row followed by one payer row.
    sheet::SheetWriter writer(path, "S");
    const QStringList& headings = imports::consentHeadings();
    for (int c = 0; c < headings.size(); ++c) writer.text(0, c, headings[c]);
    const QStringList payer{"홍길동", "000001", "11", "1234567890", "P1", "7903121923456"};
    for (int c = 0; c < payer.size(); ++c) writer.text(1, c, payer[c]);
    ASSERT_TRUE(writer.save(true));
  }
  QString shown;
  // Each callback records the preview's status text and answers `apply`, which decides whether the
  // rows are added.
  auto preview = [&](bool apply) {
    return [&shown, apply](const imports::ConsentPreview& p) {
      shown = p.statusText();
      return apply;
    };
  };
  consent::ConsentRegister screen(f.registerContext);
  ASSERT_TRUE(screen.open().ok);
  f.choosers.choose(path);
  // A declined preview adds nothing even though the one row passed with no errors. The open
  // chooser offered the consent workbook filter.
  EXPECT_EQ(imports::runConsentImport(f.context, screen, preview(false)), 0);
  EXPECT_EQ(shown, " 전체=[1],오류=[0]");
  EXPECT_TRUE(f.choosers.log().value(0).endsWith(imports::consentWorkbookFilter()));
  EXPECT_EQ(f.rows("SELECT COUNT(*) FROM TongRegister"), QStringList{"0"});

  f.choosers.choose(path);
  // An applied preview adds the payer with Status 0 and reports the number converted.
  EXPECT_EQ(imports::runConsentImport(f.context, screen, preview(true)), 1);
  EXPECT_EQ(f.rows("SELECT NAME, Status FROM TongRegister"), QStringList{"홍길동|0"});
  EXPECT_EQ(f.messages.last(), "information: 1 건의 자료가 변환되었습니다.");

  // No file chosen: nothing at all.
  f.messages.clear();
  f.choosers.cancel();
  // With no file chosen, no preview is shown and no message appears.
  EXPECT_EQ(imports::runConsentImport(f.context, screen, preview(true)), 0);
  EXPECT_EQ(f.messages.log(), QStringList{});
}

// 데이타 읽기 of the register through its layout dialog: a text file cut by the stored layout,
// or the workbook, both through the checked preview into the register's import.
TEST(ImportActions, ConsentImportThroughTheLayoutDialog) {
  ImportFixture f;
  // The stored layout "출금동의": 이름 1-6, 기관 8-17, 은행 18-19, 계좌 25-38, 납부자 39-52, 주민 53-65.
  const QByteArray record = cp949::encode("홍길동").value() + " " + QByteArray("000001").leftJustified(10, ' ') + "11" +
                            "     " + QByteArray("1234567890").leftJustified(14, ' ') + QByteArray("P1").leftJustified(14, ' ') +
                            "7903121923456";
  // The trailing blank line produces no row, so exactly one payer is imported.
  f.home.write("payers.txt", record + "\r\n\r\n");
  consent::ConsentRegister screen(f.registerContext);
  ASSERT_TRUE(screen.open().ok);
  QStringList shown;
  imports::LayoutDialogs dialogs;
  dialogs.consentPreview = [&](const imports::ConsentPreview& p) {
    shown << p.statusText();
    return true;
  };
  // The layout dialog must open on the stored "출금동의" layout. The text file is queued just before
  // convert asks for it.
  dialogs.layout = [&](imports::LayoutEditor& editor) {
    EXPECT_EQ(editor.layout().name, "출금동의");
    f.choosers.choose(f.home.path("payers.txt"));
    return editor.convert();
  };
  EXPECT_EQ(imports::importConsentThroughLayouts(f.context, screen, dialogs), 1);
  EXPECT_EQ(shown, QStringList{" 전체=[1],오류=[0]"});
  EXPECT_EQ(f.rows("SELECT NAME, Giganid, Bankcd, Bankno, NapbuNO, JuminNO, Status FROM TongRegister"),
            QStringList{"홍길동|000001|11|1234567890|P1|7903121923456|0"});
  // The text path offers the "*.txt" filter, unlike the workbook path.
  EXPECT_TRUE(f.choosers.log().value(0).contains("|*.txt"));

  // Closed without applying: nothing.
  dialogs.layout = [](imports::LayoutEditor&) { return false; };
  // A layout dialog closed without converting returns 0 and leaves the earlier row alone.
  EXPECT_EQ(imports::importConsentThroughLayouts(f.context, screen, dialogs), 0);
  EXPECT_EQ(f.rows("SELECT COUNT(*) FROM TongRegister"), QStringList{"1"});
}
