// 엑셀로 내보내기 of the collection detail screens through the hook the import area sets.
#include <gtest/gtest.h>

#include <QDir>

#include "client/app/AppContext.h"
#include "client/app/FirmSettings.h"
#include "client/app/forms/ScreenCatalog.h"
#include "client/batches/BatchDetails.h"
#include "client/batches/forms/BatchScreens.h"
#include "client/import/forms/ImportDialogs.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "platform/spreadsheet/WorkbookReader.h"
#include "tests/client/batches/BatchFixture.h"

namespace {

class Desktop final : public Shell {
 public:
  bool openDocument(const QString& path) override {
    opened << path;
    return true;
  }
  bool startProgram(const QString&, const QStringList& arguments) override {
    opened << arguments.value(0);
    return true;
  }
  QList<ProcessInfo> processes() const override { return {}; }
  qint64 currentPid() const override { return 1; }
  QStringList opened;
};

}  // namespace

TEST(DetailSheet, CollectionDetailsGoToTheSpreadsheetProgram) {
  BatchFixture f;
  Registry registry(f.home.registryPath());
  FirmSettings firm(f.folders.settingsFile);
  Desktop desktop;
  AppContext context{f.folders, registry, firm, f.log, f.messages, f.choosers, f.clock, desktop};
  ScreenCatalog catalog;
  imports::registerImportActions(catalog, context, f.data, nullptr);

  const batches::BatchKind& kind = batches::BatchKind::withdrawal();
  const qint64 batch = f.addBatch(kind, 1);
  f.addRow(kind, batch, {{"Bigo", "홍길동"}, {"BankNo", "0123456789"}, {"NapbuNo", "P1"}, {"IcheMoney", 150000}});
  f.addRow(kind, batch, {{"Bigo", "김철수"}, {"BankNo", "1002003004"}, {"NapbuNo", "P2"}});
  f.exec("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, Status) VALUES ('OUT001', '11', '0123456789', 'P1', 2)");
  batches::BatchDetails details(f.context, kind, batches::DetailOpening{batch, false, "출금전용", QDate(2024, 3, 14), "t"}, 0,
                                batches::batchHooks(kind));
  ASSERT_TRUE(details.open().ok);
  ASSERT_TRUE(details.exportSheet()) << f.messages.log().join("\n").toStdString();

  const QStringList files = QDir(f.folders.temp).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(files[0].startsWith("대량출금_20240313_100000"));
  EXPECT_EQ(desktop.opened, QStringList{QDir(f.folders.temp).filePath(files[0])});
  QList<QStringList> rows;
  sheet::readWorkbook(QDir(f.folders.temp).filePath(files[0]), 9, [&](int, const QStringList& cells) {
    rows << cells;
    return true;
  });
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0], kind.sheetHeadings);
  EXPECT_EQ(rows[1].mid(0, 2), (QStringList{"등록완료", "홍길동"}));
  EXPECT_EQ(rows[1][4], "0123456789");
  EXPECT_EQ(rows[1][7], "150000");
  EXPECT_EQ(rows[2].mid(0, 2), (QStringList{"미등록", "김철수"}));
}
