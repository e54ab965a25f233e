// The detail screens' hooks the import area sets: 엑셀로 내보내기 of the collection details and
// 자료변환 of every kind through the layout dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>

#include "client/app/AppContext.h"
#include "client/app/FirmSettings.h"
#include "client/app/forms/ScreenCatalog.h"
#include "client/batches/BatchDetails.h"
#include "client/batches/forms/BatchScreens.h"
#include "client/import/forms/ImportDialogs.h"
#include "client/import/forms/TfmCatc.h"
#include "client/import/forms/TfmCatcPreview.h"
#include "common/Cp949.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "platform/spreadsheet/WorkbookReader.h"
#include "tests/client/batches/BatchFixture.h"

namespace {

// A Shell that records every path it is asked to open instead of starting anything.
class Desktop final : public Shell {
 public:
  bool openDocument(const QString& path) override {
    opened << path;
    return true;
  }
  // A program start records its first argument, so a file handed to a program also shows up in
  // opened.
  bool startProgram(const QString&, const QStringList& arguments) override {
    opened << arguments.value(0);
    return true;
  }
  QList<ProcessInfo> processes() const override { return {}; }
  qint64 currentPid() const override { return 1; }
  QStringList opened;
};

// Saves a picture only when FBTARN_SCREENS_DIR is set; processing events first lets pending layout
// and painting finish before the grab.
void picture(QWidget& w, const QString& name) {
  const QByteArray folder = qgetenv("FBTARN_SCREENS_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  QApplication::processEvents();
  w.grab().save(QString::fromLocal8Bit(folder) + u'/' + name);
}

}  // namespace

TEST(DetailSheet, CollectionDetailsGoToTheSpreadsheetProgram) {
  BatchFixture f;
  Registry registry(f.home.registryPath());
  FirmSettings firm(f.folders.settingsFile);
  Desktop desktop;
  // The fixture's parts, with the recording desktop as the shell.
  AppContext context{f.folders, registry, firm, f.log, f.messages, f.choosers, f.clock, desktop};
  ScreenCatalog catalog;
  // Registering the import actions is what gives the detail screens the export and conversion
  // hooks used below.
  imports::registerImportActions(catalog, context, f.data, nullptr);

  const batches::BatchKind& kind = batches::BatchKind::withdrawal();
  const qint64 batch = f.addBatch(kind, 1);
  // Only the first row has an amount.
  f.addRow(kind, batch, {{"Bigo", "홍길동"}, {"BankNo", "0123456789"}, {"NapbuNo", "P1"}, {"IcheMoney", 150000}});
  f.addRow(kind, batch, {{"Bigo", "김철수"}, {"BankNo", "1002003004"}, {"NapbuNo", "P2"}});
  // A register entry with status 2 for the first row's account and payer number, shown in the
  // sheet as 등록완료; the second row has none and shows 미등록.
  f.exec("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, Status) VALUES ('OUT001', '11', '0123456789', 'P1', 2)");
  batches::BatchDetails details(f.context, kind, batches::DetailOpening{batch, false, "출금전용", QDate(2024, 3, 14), "t"}, 0,
                                batches::batchHooks(kind));
  ASSERT_TRUE(details.open().ok);
  ASSERT_TRUE(details.exportSheet()) << f.messages.log().join("\n").toStdString();

  const QStringList files = QDir(f.folders.temp).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  // The file name carries the clock's time, 2024-03-13 10:00:00, not the batch date of 2024-03-14.
  EXPECT_TRUE(files[0].startsWith("대량출금_20240313_100000"));
  // The exported file is handed to the shell exactly once.
  EXPECT_EQ(desktop.opened, QStringList{QDir(f.folders.temp).filePath(files[0])});
  QList<QStringList> rows;
  // The callback collects every row and returns true to keep reading.
  sheet::readWorkbook(QDir(f.folders.temp).filePath(files[0]), 9, [&](int, const QStringList& cells) {
    rows << cells;
    return true;
  });
  // The heading row and the two detail rows.
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0], kind.sheetHeadings);
  EXPECT_EQ(rows[1].mid(0, 2), (QStringList{"등록완료", "홍길동"}));
  // The account keeps its leading zero.
  EXPECT_EQ(rows[1][4], "0123456789");
  EXPECT_EQ(rows[1][7], "150000");
  EXPECT_EQ(rows[2].mid(0, 2), (QStringList{"미등록", "김철수"}));
}

// 자료변환 of a deposit detail screen: the layout dialog opens, the file is chosen and previewed,
// 적용 closes both and the rows are in the batch.
TEST(LayoutDialogs, DetailScreenConvertsThroughTheDialogs) {
  BatchFixture f;
  f.folders.accountCheck = false;  // the customer's accounts are made up
  Registry registry(f.home.registryPath());
  FirmSettings firm(f.folders.settingsFile);
  Desktop desktop;
  AppContext context{f.folders, registry, firm, f.log, f.messages, f.choosers, f.clock, desktop};
  context.accounts = &f.accounts;
  ScreenCatalog catalog;
  imports::registerImportActions(catalog, context, f.data, nullptr);
  // The six nonzero start and length pairs cut the sample lines at bytes 1-2, 4-7, 9-14, 16-25,
  // 27-33 and 35-36, and the last three pairs are zero. The rows below show P001, the name, the
  // account and the amount landing in NapbuNo, Bigo, BankNo and IcheMoney.
  f.exec("INSERT INTO TongConv (Name, Len, BankCodeS, BankCodeN, NameS, NameN, BankNoS, BankNoN, IcheDateS, IcheDateN, "
         "IcheMoneyS, IcheMoneyN, NapbuNoS, NapbuNoN, ChunDateS, ChunDateN, KitaS, KitaN) "
         "VALUES ('급여명세', 0, 1, 2, 4, 4, 9, 6, 16, 10, 27, 7, 35, 2, 0, 0, 0, 0)");
  // Each name is six CP949 bytes, which keeps the byte positions above. The amounts carry a comma
  // and leading blanks.
  const QByteArray file = "11 P001 " + cp949::encode("홍길동").value() + " 0123456789 150,000 01\r\n" + "11 P002 " +
                          cp949::encode("김철수").value() + " 1002003004   1,000 01\r\n";
  f.home.write("pay.txt", file);
  // The file the chooser hands back when the layout dialog asks for one.
  f.choosers.choose(f.home.path("pay.txt"));

  const batches::BatchKind& kind = batches::BatchKind::deposit();
  const qint64 batch = f.addBatch(kind, 1);
  batches::BatchDetails details(f.context, kind, batches::DetailOpening{batch, false, "가온", QDate(2024, 3, 14), "대량입금-가온 이체자료"},
                                0, batches::batchHooks(kind));
  ASSERT_TRUE(details.open().ok);
  // The dialogs are modal, so a timer polls the active modal widget every 20 ms and acts on
  // whichever dialog is up.
  QTimer driver;
  QStringList seen;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* preview = qobject_cast<imports::TfmCatcPreview*>(modal)) {
      seen << "preview " + QString::number(preview->grid()->model()->rowCount());
      picture(*preview, "TfmCatcPreview-transfer.png");
      QTest::mouseClick(preview->applyButton(), Qt::LeftButton);
    } else if (auto* dialog = qobject_cast<imports::TfmCatc*>(modal)) {
      // Converts only once, even when the layout dialog is seen again later.
      if (seen.contains("layout")) return;
      seen << "layout";
      // Out of the timer's call, so that the timer drives the preview too.
      QTimer::singleShot(0, dialog, [dialog] { dialog->runCommand(imports::LayoutCommand::Convert); });
    }
  });
  driver.start(20);
  f.messages.answerNo();  // the consent question is not asked for deposits; nothing else asks
  // On failure the conversion's error file is printed.
  EXPECT_TRUE(details.convert()) << f.home.read("Temp/Error.txt").toStdString();
  EXPECT_EQ(seen, (QStringList{"layout", "preview 2"}));
  // Amounts are stored without comma and blanks: 150,000 gives 150000, and "  1,000" gives 1000.
  EXPECT_EQ(f.rows("SELECT NapbuNo, Bigo, BankNo, IcheMoney, Salary FROM Tong2 WHERE TongID = " + QString::number(batch) +
                   " ORDER BY DataNo"),
            (QStringList{"P001|홍길동|0123456789|150000|1", "P002|김철수|1002003004|1000|1"}));
  EXPECT_EQ(f.messages.texts("information").value(0), "2 건의 자료가 변환되었습니다.");
  // The screen reloads and shows the two new rows.
  EXPECT_EQ(details.rowCount(), 2);
}
