// The reports on screen and paper: the preview (pages, PDF 저장, 인 쇄), the print dialog's
// output, and the print hooks of the batch and inquiry screens. With FBTARN_SCREENS_DIR set, the
// first page of every report is written there as a picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include "client/app/AppContext.h"
#include "client/app/FirmSettings.h"
#include "client/app/calendar/BusinessCalendar.h"
#include "client/app/forms/ScreenCatalog.h"
#include "client/batches/BatchContext.h"
#include "client/batches/BatchHeaders.h"
#include "client/batches/forms/BatchScreens.h"
#include "client/inquiry/forms/InquiryScreens.h"
#include "client/inquiry/forms/TfmReceivedList.h"
#include "client/reports/Report.h"
#include "client/reports/forms/ReportOutput.h"
#include "client/reports/forms/ReportScreens.h"
#include "client/reports/forms/TfmReportPreview.h"
#include "client/reports/paint/ReportPainter.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "tests/client/reports/ReportFixture.h"

using namespace reports;
using batches::BatchKind;
using batches::KindId;
using inquiry::Family;

namespace {

// Builds one batch report for header id in the given style. The fixture's account checks are
// passed in, so accounts print in the form f.account returns.
MadeReport batch(ReportFixture& f, KindId kind, qint64 id, int style) {
  return makeBatchReport(f.data.connection(), BatchKind::of(kind), id, style, nullptr, &f.accounts);
}

// Runs `step` on the modal dialog once it is shown.
void whenShown(std::function<void(QWidget&)> step) {
  // A zero timer runs once the event loop turns, which happens inside the dialog's own modal loop.
  // whenShown must therefore be called just before the call that opens the dialog.
  QTimer::singleShot(0, [step = std::move(step)] {
    QWidget* w = QApplication::activeModalWidget();
    // This ASSERT leaves only the queued lambda; the dialog stays open and the test is marked
    // failed.
    ASSERT_TRUE(w) << "no dialog is shown";
    step(*w);
  });
}

// Samples every third pixel along both axes, about one pixel in nine, which is enough to tell a
// drawn page from an empty one. Any sampled pixel that is not pure white gives false, and an empty
// image counts as white.
bool isWhite(const QImage& image) {
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
  return true;
}

}  // namespace

TEST(ReportForms, PreviewTurnsPagesAndSavesPdf) {
  ReportFixture f;
  // Header 3 has no details in the fixture, so these 70 rows alone fill the report to three or
  // more pages.
  f.addDepositDetails(3, 70);
  MadeReport made = batch(f, KindId::Deposit, 3, kFull);
  ASSERT_TRUE(made.report);
  const int pages = made.report->pageCount();
  ASSERT_GE(pages, 3);
  const QString file = f.home.path(QStringLiteral("preview.pdf"));
  f.choosers.choose(file);
  ReportOutput out(f.messages, f.choosers, f.home.program(), nullptr);
  QStringList seen;
  // beforeModal receives the dialog before it runs modally. The inner zero timer defers the clicks
  // until the preview's event loop is running.
  out.beforeModal = [&](QDialog& dialog) {
    auto* preview = qobject_cast<TfmReportPreview*>(&dialog);
    ASSERT_TRUE(preview);
    QTimer::singleShot(0, [&, preview] {
      seen << preview->windowTitle();
      EXPECT_EQ(preview->page(), 0);
      EXPECT_FALSE(isWhite(preview->pageImage()));
      preview->findChild<QPushButton*>(QStringLiteral("next"))->click();
      EXPECT_EQ(preview->page(), 1);
      preview->findChild<QPushButton*>(QStringLiteral("last"))->click();
      EXPECT_EQ(preview->page(), pages - 1);
      EXPECT_FALSE(preview->findChild<QPushButton*>(QStringLiteral("next"))->isEnabled());
      // A page past the end is clamped to the last page instead of being rejected.
      preview->showPage(pages + 5);  // past the end: the last page
      EXPECT_EQ(preview->page(), pages - 1);
      // Saving asks the choosers, which answer with the file scripted above, and the preview stays
      // open afterwards.
      preview->pdfButton()->click();
      EXPECT_TRUE(preview->isVisible());  // saving keeps the preview open
      preview->reject();
    });
  };
  // The preview was closed by reject, so preview returns false even though a PDF was saved from
  // it.
  EXPECT_FALSE(out.preview(*made.report));
  EXPECT_EQ(seen, QStringList{"인쇄 미리 보기 - 대 량 입 금  이 체 자 료"});
  EXPECT_EQ(f.choosers.log(), QStringList{"save: PDF 파일로 저장 | 대량입금이체자료.pdf | PDF 파일 (*.pdf)|*.pdf|모든 파일 (*.*)|*.*"});
  EXPECT_EQ(f.messages.log().last(), "information: 파일 \"" + QDir::toNativeSeparators(file) + "\"에 저장했습니다.");
  const QStringList read = pdfPages(file);
  EXPECT_EQ(read.size(), pages);
  EXPECT_TRUE(read.last().contains(QStringLiteral("[끝]")));

  // A cancelled save dialog writes nothing and says nothing.
  const qsizetype messages = f.messages.log().size();
  // With the chooser set to cancel, savePdf returns false and adds no message, which the log size
  // compared before and after confirms.
  f.choosers.cancel();
  EXPECT_FALSE(out.savePdf(*made.report));
  EXPECT_EQ(f.messages.log().size(), messages);
}

TEST(ReportForms, PrintDialogPrintsTheChosenPages) {
  ReportFixture f;
  f.addDepositDetails(3, 70);
  MadeReport made = batch(f, KindId::Deposit, 3, kFull);
  ASSERT_TRUE(made.report);
  ASSERT_GE(made.report->pageCount(), 3);
  const QString file = f.home.path(QStringLiteral("printed.pdf"));
  ReportOutput out(f.messages, f.choosers, f.home.program(), nullptr);
  // The dialog's printer prints into a PDF file, pages 2 to 3.
  out.beforeModal = [&](QDialog& dialog) {
    // The dialog offers pages 1 to the report's page count.
    auto* print = qobject_cast<QPrintDialog*>(&dialog);
    ASSERT_TRUE(print);
    EXPECT_EQ(print->minPage(), 1);
    EXPECT_EQ(print->maxPage(), made.report->pageCount());
    QTimer::singleShot(0, [&, print] {
      // accept only ends the dialog's loop; the print happens after the dialog returns, so the
      // printer settings made right after accept, within this same queued call, still apply to
      // that print.
      print->accept();
      print->printer()->setOutputFormat(QPrinter::PdfFormat);
      print->printer()->setOutputFileName(file);
      print->printer()->setPrintRange(QPrinter::PageRange);
      print->printer()->setFromTo(2, 3);
    });
  };
  ASSERT_TRUE(out.print(*made.report)) << f.messages.log().join(u'\n').toStdString();
  const QStringList read = pdfPages(file);
  // Only pages 2 and 3 are printed. Their page numbers show up as "-2-" and "-3-" once squeezed,
  // and the title band, which only page 1 carries, is absent.
  ASSERT_EQ(read.size(), 2);
  EXPECT_TRUE(squeezed(read[0]).contains(QStringLiteral("-2-"))) << read[0].toStdString();
  EXPECT_TRUE(squeezed(read[1]).contains(QStringLiteral("-3-")));
  EXPECT_FALSE(read[0].contains(QStringLiteral("이용기관")));

  // Cancelled: nothing printed, nothing said.
  out.beforeModal = [](QDialog& dialog) { QTimer::singleShot(0, &dialog, &QDialog::reject); };
  const qsizetype messages = f.messages.log().size();
  EXPECT_FALSE(out.print(*made.report));
  EXPECT_EQ(f.messages.log().size(), messages);
}

TEST(ReportForms, ScreensPrintThroughTheirHooks) {
  ReportFixture f;
  // Account checking is switched on, so the screens print accounts through f.accounts like the
  // direct report tests do.
  f.folders.accountCheck = true;
  Registry registry(f.home.registryPath());
  FirmSettings firm(f.folders.settingsFile);
  SystemShell shell;
  AppContext context{f.folders, registry, firm, f.log, f.messages, f.choosers, f.clock, shell};
  context.accounts = &f.accounts;
  ScreenCatalog catalog;
  inquiry::registerInquiryScreens(catalog, context, f.data);
  registerReports(context, f.data, nullptr);

  BusinessCalendar calendar;
  batches::BatchContext batchContext{f.data, f.messages, f.choosers, f.log, f.clock, calendar, f.accounts, f.home.program()};
  QStringList shown;
  // Arms exactly one close for the next preview, and records its title. It must be called before
  // each call that opens a preview; a preview with nothing armed would stay modal.
  auto closePreview = [&] {
    whenShown([&](QWidget& w) {
      shown << w.windowTitle();
      w.close();
    });
  };
  // Each kind shows four previews in order: the header list, then the full, summary and list
  // styles. Full and summary share one title, so it appears twice in the expected list below.
  for (KindId id : {KindId::Deposit, KindId::Withdrawal, KindId::Apartment}) {
    batches::BatchHeaders headers(batchContext, BatchKind::of(id), batches::batchHooks(BatchKind::of(id)));
    ASSERT_TRUE(headers.open().ok);
    headers.setCurrentRow(0);
    // 목록 출력: the header list in the preview.
    closePreview();
    headers.printList();
    // 출 력 to the printer with the preview, in each style.
    for (int style : {kFull, kSummary, kList}) {
      // The option is reset to its defaults each time, so that only preview and style differ
      // between the three prints.
      headers.printOption() = batches::TFBPrintOption{};
      headers.printOption().preview = true;
      headers.printOption().style = style;
      closePreview();
      headers.print();
    }
  }
  EXPECT_EQ(shown, (QStringList{"인쇄 미리 보기 - 보담 펌뱅킹 - 대량입금 목록", "인쇄 미리 보기 - 대 량 입 금  이 체 자 료",
                                "인쇄 미리 보기 - 대 량 입 금  이 체 자 료", "인쇄 미리 보기 - 대량 입금 이체 자료",
                                "인쇄 미리 보기 - 보담 펌뱅킹 - 대량출금 목록", "인쇄 미리 보기 - 대 량 출 금  이 체 자 료",
                                "인쇄 미리 보기 - 대 량 출 금  이 체 자 료", "인쇄 미리 보기 - 대량 출금 이체 자료",
                                "인쇄 미리 보기 - 보담 펌뱅킹 - 아파트뱅킹 목록", "인쇄 미리 보기 - 아 파 트 뱅 킹  이 체 자 료",
                                "인쇄 미리 보기 - 아 파 트 뱅 킹  이 체 자 료", "인쇄 미리 보기 - 아파트뱅킹 이체 자료"}));

  // The inquiry list screens' 출 력.
  shown.clear();
  for (Family family : {Family::Collections, Family::Notes, Family::Passbook}) {
    // Each family's screen is built from the catalog the inquiry screens were registered in, and
    // its first received document is selected before printing.
    WorkScreenForm* screen = catalog.makeScreen(inquiry::screenKind(family), nullptr);
    ASSERT_TRUE(screen);
    auto* list = dynamic_cast<inquiry::TfmReceivedList*>(screen);
    ASSERT_TRUE(list);
    list->logic().setCurrentRow(0);
    list->logic().printOption() = batches::TFBPrintOption{};
    list->logic().printOption().preview = true;
    closePreview();
    list->logic().print();
    // Deleting the widget disposes of the screen before the next family's screen is made.
    delete screen->widget();
  }
  EXPECT_EQ(shown, (QStringList{"인쇄 미리 보기 - C M S  자 금 수 납  내 역", "인쇄 미리 보기 - C M S  받 을 어 음  내 역",
                                "인쇄 미리 보기 - 통 장 거 래  내 역"}));
  // Nothing said that printing is not available.
  for (const QString& line : f.messages.log()) EXPECT_FALSE(line.contains(QStringLiteral("준비되지"))) << line.toStdString();
}

TEST(ReportForms, PicturesOfEveryReport) {
  // The environment variable is optional. Every page is drawn and checked either way; the PNG
  // files are written only when it is set.
  const QByteArray folder = qgetenv("FBTARN_SCREENS_DIR");
  ReportFixture f;
  struct Picture {
    QString name;
    MadeReport made;
  };
  std::vector<Picture> all;
  all.push_back({QStringLiteral("list-deposit"), makeHeaderList(f.data.connection(), BatchKind::deposit(), &f.accounts)});
  for (KindId id : {KindId::Deposit, KindId::Withdrawal, KindId::Apartment}) {
    const QString name = BatchKind::of(id).name();
    all.push_back({name + QStringLiteral("-full"), batch(f, id, 1, kFull)});
    all.push_back({name + QStringLiteral("-list"), batch(f, id, 1, kList)});
  }
  all.push_back({QStringLiteral("deposit-summary"), batch(f, KindId::Deposit, 1, kSummary)});
  for (Family family : {Family::Collections, Family::Notes, Family::Passbook}) {
    const QString name = inquiry::familyName(family);
    all.push_back({name + QStringLiteral("-full"),
                   makeDocumentReport(f.data.connection(), family, 1, kFull, nullptr, &f.accounts)});
    // Notes are skipped for the list style because makeDocumentReport gives no list report for
    // them.
    if (family != Family::Notes)
      all.push_back({name + QStringLiteral("-list"),
                     makeDocumentReport(f.data.connection(), family, 1, kList, nullptr, &f.accounts)});
  }
  for (Picture& p : all) {
    ASSERT_TRUE(p.made.report) << p.name.toStdString();
    // A page at 120 dots per inch.
    QImage image(992, 1403, QImage::Format_RGB32);
    // 992 × 1403 pixels at 120 dots per inch is 8.27 × 11.69 inches, an A4 page. 120 / 0.0254 m ≈
    // 4724 dots per meter.
    image.setDotsPerMeterX(4724);
    image.setDotsPerMeterY(4724);
    image.fill(Qt::white);
    {
      // The painter lives only inside this block; its destructor ends painting before the image is
      // checked and saved.
      QPainter painter(&image);
      ReportPainter(*p.made.report).drawPage(painter, 0);
    }
    EXPECT_FALSE(isWhite(image)) << p.name.toStdString();
    if (!folder.isEmpty()) {
      QDir().mkpath(QString::fromLocal8Bit(folder));
      image.save(QString::fromLocal8Bit(folder) + u'/' + p.name + QStringLiteral(".png"));
    }
  }
}
