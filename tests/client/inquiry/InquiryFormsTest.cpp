// The inquiry screens on screen, offscreen: each family's list screen with its commands, the
// detail screen with its panel, search and sort, the result dialog, both search dialogs, the
// print dialog, and the main window's entries. With FBTARN_SCREENS_DIR set, every screen is also
// saved as a picture there.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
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
#include "client/batches/forms/TfmPrintOption.h"
#include "client/inquiry/forms/InquiryScreens.h"
#include "client/inquiry/forms/InquirySearch.h"
#include "client/inquiry/forms/TfmReceivedDetail.h"
#include "client/inquiry/forms/TfmReceivedList.h"
#include "client/inquiry/forms/TfmReceivedResult.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "tests/client/inquiry/InquiryFixture.h"

using namespace inquiry;

namespace {

// Saves a picture only when FBTARN_SCREENS_DIR is set and non-empty; otherwise it returns at once,
// so ordinary runs write no files.
void grabTo(QWidget& w, const QString& name) {
  const QByteArray folder = qgetenv("FBTARN_SCREENS_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  // Handles pending layout and paint events first, so the grab shows the finished widget rather
  // than a half-laid-out one.
  QApplication::processEvents();
  w.grab().save(QString::fromLocal8Bit(folder) + u'/' + name);
}

// Collects the horizontal header text of each model column, so a test can compare both the column
// titles and their count.
QStringList titles(const QAbstractItemView* grid) {
  QStringList out;
  for (int c = 0; c < grid->model()->columnCount(); ++c) out << grid->model()->headerData(c, Qt::Horizontal).toString();
  return out;
}

// Describes a toolbar as its action texts joined by commas, skipping separators. An action without
// text is named by its widget's objectName. A disabled action gets a leading '!', for example
// "!세부정보" once the list is empty.
QString toolbar(const QToolBar* bar) {
  QStringList out;
  for (QAction* a : bar->actions()) {
    if (a->isSeparator()) continue;
    const QString text = a->text().isEmpty() ? bar->widgetForAction(a)->objectName() : a->text();
    out << (a->isEnabled() ? text : u'!' + text);
  }
  return out.join(u',');
}

// Opens the list logic (expecting success), hands its ownership to the form, and shows the form at
// a fixed size so every grabbed picture has the same layout.
std::unique_ptr<TfmReceivedList> listScreen(InquiryFixture& f, Family family) {
  auto logic = std::make_unique<ReceivedList>(f.context, family);
  EXPECT_TRUE(logic->open().ok);
  auto form = std::make_unique<TfmReceivedList>(std::move(logic));
  form->resize(900, 500);
  form->show();
  return form;
}

// The expected row counts 2, 1 and 1 are the seeded header rows: two in Hyun1, one in Eum1 and one
// in Ilban1. The column counts are the families' list columns.
TEST(InquiryForms, ListScreensOfTheThreeFamilies) {
  InquiryFixture f;
  const struct {
    Family family;
    const char* objectName;
    const char* caption;
    int columns;
    int rows;
  } cases[] = {{Family::Collections, "TfmHyun", "CMS자금수납-거래정보", 7, 2},
               {Family::Notes, "TfmNote", "CMS받을어음-거래정보", 8, 1},
               {Family::Passbook, "TfmIlban", "통장거래내역-거래정보", 7, 1}};
  for (const auto& c : cases) {
    auto form = listScreen(f, c.family);
    EXPECT_EQ(form->objectName(), QString::fromLatin1(c.objectName));
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(form->kind(), screenKind(c.family));
    EXPECT_EQ(titles(form->grid()).size(), c.columns);
    EXPECT_EQ(form->grid()->model()->rowCount(), c.rows);
    // The toolbar and the popup menu carry the same commands, except that 전체선택 appears only in the
    // popup.
    EXPECT_EQ(toolbar(form->toolBar()), QStringLiteral("세부정보,삭 제,검 색,결과보기,출 력,닫 기"));
    QStringList popup;
    for (QAction* a : form->popupMenu()->actions())
      if (!a->isSeparator()) popup << a->text();
    EXPECT_EQ(popup.join(u','), QStringLiteral("세부정보,삭 제,전체선택,검 색,결과보기,출 력,닫 기"));
    grabTo(*form, QString::fromLatin1(c.objectName) + QStringLiteral(".png"));
  }
  // A further passbook screen is opened to check its exact column titles and the tooltip of the
  // details command.
  auto form = listScreen(f, Family::Passbook);
  EXPECT_EQ(titles(form->grid()), (QStringList{"기관코드", "은 행 명", "거래일자", "전송일자", "수납건수", "수납금액", "전송시간"}));
  EXPECT_EQ(form->action(ListCommand::Details)->toolTip(), QStringLiteral("통장거래내역의 세부내역 보기 [Ctrl-Enter]"));

  // 전체선택 selects every row; deleting empties the list and leaves only closing.
  auto cms = listScreen(f, Family::Collections);
  cms->runCommand(ListCommand::SelectAll);
  EXPECT_EQ(cms->grid()->selectedRowNumbers(), (QList<int>{0, 1}));
  // Two Yes answers are queued because a deletion asks for confirmation twice.
  f.messages.answerYes().answerYes();
  cms->runCommand(ListCommand::Delete);
  EXPECT_EQ(cms->grid()->model()->rowCount(), 0);
  // With no rows left, every command except 닫 기 is disabled.
  EXPECT_EQ(toolbar(cms->toolBar()), QStringLiteral("!세부정보,!삭 제,!검 색,!결과보기,!출 력,닫 기"));
  EXPECT_FALSE(cms->action(ListCommand::SelectAll)->isEnabled());
  grabTo(*cms, QStringLiteral("TfmHyun-empty.png"));
}

TEST(InquiryForms, DetailScreenWithSearchSortAndResults) {
  InquiryFixture f;
  auto list = listScreen(f, Family::Collections);
  QStringList seen;
  int depth = 0;
  // Every dialog the list opens comes through this hook, including the search and result dialogs
  // opened from inside the detail screen. singleShot with the dialog as its context runs the
  // checks only once the dialog's own event loop is running. Each branch then ends its dialog with
  // accept.
  list->beforeModal = [&](QDialog& d) {
    QTimer::singleShot(0, &d, [&, dialog = &d] {
      ++depth;
      if (auto* detail = qobject_cast<TfmReceivedDetail*>(dialog)) {
        seen << detail->objectName() + u' ' + detail->windowTitle();
        EXPECT_EQ(titles(detail->grid()),
                  (QStringList{"거래일자", "입금자성명", "거래금액", "거래후잔액", "거래처코드", "기타코드", "취급점"}));
        // Document 1 of the collections has three Hyun2 rows.
        EXPECT_EQ(detail->grid()->model()->rowCount(), 3);
        // The first row's account, 30112345678, has 11 characters and is shown hyphenated as
        // 301-12-345678.
        EXPECT_EQ(detail->panelField(2, 0)->text(), QStringLiteral("301-12-345678"));
        // The sort order 입금자성명 순: checked, rows in that order, the panel follows the row.
        detail->sortMenu()->actions().at(3)->trigger();
        EXPECT_TRUE(detail->sortMenu()->actions().at(3)->isChecked());
        EXPECT_EQ(detail->grid()->model()->index(0, 1).data().toString(), QStringLiteral("김가온"));
        // Row 2 after the sort is 이보담, whose Trade_id '1' names CodeE 현금입금 in the panel.
        detail->grid()->selectionModel()->setCurrentIndex(detail->grid()->model()->index(2, 0),
                                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        EXPECT_EQ(detail->panelField(0, 0)->text(), QStringLiteral("현금입금"));
        grabTo(*detail, QStringLiteral("TFmHyunsub.png"));
        // The search dialog is handled below: it types "김한" and searches from the first row. That
        // leaves 김한결, row 1 in the sorted order, as the current row, while the selection is
        // cleared.
        detail->openSearch();
        // The detail search cleared the selection of a collections screen, the current row stays.
        EXPECT_TRUE(detail->grid()->selectedRowNumbers().isEmpty());
        EXPECT_EQ(detail->grid()->currentIndex().row(), 1);
        // The result dialog is opened from inside the detail dialog; its handler checks the five
        // rows and accepts. Only after that does the detail dialog accept.
        detail->openResults();
        dialog->accept();
      } else if (auto* search = qobject_cast<TfmHyunSSer*>(dialog)) {
        seen << search->objectName() + u' ' + search->windowTitle();
        EXPECT_TRUE(search->firstField()->isVisible());
        search->secondField()->setText(QStringLiteral("김한"));
        search->search(true);
        grabTo(*search, QStringLiteral("TfmHyunSSer.png"));
        dialog->accept();
      } else if (auto* result = qobject_cast<TfmReceivedResult*>(dialog)) {
        seen << result->objectName() + u' ' + result->windowTitle();
        EXPECT_EQ(result->table()->rowCount(), 5);
        EXPECT_EQ(result->table()->item(1, 1)->text(), QStringLiteral("60,000"));
        grabTo(*result, QStringLiteral("TFmHyunend.png"));
        dialog->accept();
      }
      --depth;
    });
  };
  list->runCommand(ListCommand::Details);
  // The detail's entry is listed first because it is appended before its nested dialogs open.
  EXPECT_EQ(seen, (QStringList{"TFmHyunsub CMS자금수납-세부정보", "TfmHyunSSer 검색", "TFmHyunend CMS 자금수납-거래결과보기"}));
  // The order chosen there orders the list's export and printouts.
  EXPECT_EQ(list->logic().detailOrder(), 3);
  // An empty message log shows that the detail search found a row and gave no "not found" notice.
  EXPECT_TRUE(f.messages.log().isEmpty()) << f.messages.log().join(u'\n').toStdString();

  // The notes' panel: codes beside their names, the cheque amounts.
  {
    // A details object is opened directly, without going through a list: notes document 1 in order
    // 0.
    ReceivedDetails notes(f.context, Family::Notes, 1, 0);
    ASSERT_TRUE(notes.open().ok);
    TfmReceivedDetail detail(notes);
    detail.show();
    EXPECT_EQ(detail.objectName(), QStringLiteral("TfmNoteSub"));
    EXPECT_EQ(detail.windowTitle(), QStringLiteral("CMS받을어음-세부정보"));
    grabTo(detail, QStringLiteral("TfmNoteSub.png"));
  }

  // The passbook's detail search has only 입금자, and keeps the selection.
  ReceivedDetails passbook(f.context, Family::Passbook, 1, 0);
  ASSERT_TRUE(passbook.open().ok);
  TfmReceivedDetail detail(passbook);
  detail.show();
  EXPECT_EQ(detail.objectName(), QStringLiteral("TFmIlbansub"));
  grabTo(detail, QStringLiteral("TFmIlbansub.png"));
  // The passbook's search dialog hides its first field. "마바" then matches 마바산업, the fourth seeded
  // row, so the current row becomes 3.
  TfmHyunSSer search(passbook);
  search.show();
  EXPECT_FALSE(search.firstField()->isVisible());
  search.secondField()->setText(QStringLiteral("마바"));
  search.search(true);
  EXPECT_EQ(passbook.currentRow(), 3);
}

TEST(InquiryForms, ListSearchAndPrintDialogs) {
  InquiryFixture f;
  auto list = listScreen(f, Family::Notes);
  bool searched = false, printed = false;
  list->beforeModal = [&](QDialog& d) {
    QTimer::singleShot(0, &d, [&, dialog = &d] {
      // search(true) finds the single 2024-05-16 document. search(false) then continues past it,
      // finds none, and produces the first message checked below.
      if (auto* search = qobject_cast<TFmHyunser*>(dialog)) {
        EXPECT_EQ(search->windowTitle(), QStringLiteral("검색"));
        EXPECT_EQ(search->findChild<QPushButton*>(QStringLiteral("first"))->toolTip(), QStringLiteral("처음부터 검색[Ctrl-F]"));
        search->date()->setText(QStringLiteral("2024-05-16"));
        search->search(true);
        search->search(false);
        grabTo(*search, QStringLiteral("TFmHyunser.png"));
        searched = true;
      } else if (auto* print = qobject_cast<batches::TfmPrintOption*>(dialog)) {
        // The notes offer 전체출력 and 요약출력; the printer stays a choice.
        EXPECT_EQ(print->style()->count(), 2);
        EXPECT_FALSE(print->data()->isVisible());
        EXPECT_TRUE(print->printerChoice()->isEnabled());
        // File output is chosen with a path inside the program folder, so accepting the dialog
        // writes the text file.
        print->fileChoice()->setChecked(true);
        print->fileName()->setText(f.home.program() + QStringLiteral("notes.txt"));
        grabTo(*print, QStringLiteral("TfmPrintOption-notes.png"));
        printed = true;
        print->accept();
        return;
      }
      // Any other dialog is rejected.
      dialog->reject();
    });
  };
  list->runCommand(ListCommand::Search);
  list->runCommand(ListCommand::Print);
  EXPECT_TRUE(searched && printed);
  // The first message comes from the continued search. The progress and saved messages come from
  // writing notes.txt.
  EXPECT_EQ(f.messages.log(), (QStringList{"information: 더이상 조건에 해당하는 자료가 없습니다.", "progress: 파일에 저장중...",
                                           "information: 파일 \"" + f.home.program() + "notes.txt\"에 저장했습니다."}));
  // Three CR LF line ends: one title line plus one line for each of the two Eum2 transactions.
  EXPECT_EQ(f.home.read(QStringLiteral("notes.txt")).count("\r\n"), 3);
}

TEST(InquiryForms, MainWindowEntriesOpenTheListScreens) {
  InquiryFixture f;
  Registry registry(f.home.registryPath());
  Folders folders = Folders::initial(f.home.program());
  FirmSettings firm(folders.settingsFile);
  SystemShell shell;
  // Builds the application context from the fixture's log, messages, choosers and clock, together
  // with its own registry, firm settings and shell.
  AppContext context{folders, registry, firm, f.log, f.messages, f.choosers, f.clock, shell};
  ScreenCatalog catalog;
  registerInquiryScreens(catalog, context, f.data);
  // Each family's kind is built through the catalog and shown maximised in an MDI area. The
  // sub-window's title must equal the family's list caption, and closeQuery must allow closing.
  for (const Family family : families()) {
    WorkScreenForm* screen = catalog.makeScreen(screenKind(family), nullptr);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->kind(), screenKind(family));
    QMdiArea area;
    QMdiSubWindow* sub = area.addSubWindow(screen->widget());
    sub->showMaximized();
    area.show();
    EXPECT_EQ(sub->windowTitle(), description(family).listCaption);
    EXPECT_TRUE(screen->closeQuery());
  }
  // The main menu's entries and picture buttons name the three kinds.
  QStringList entries;
  // Collects, in menu order, the captions of the submenu entries that open one of the three
  // inquiry kinds.
  for (const MenuItem& top : menu::fullMenu(false))
    for (const MenuItem& m : top.children)
      if (m.command == Command::OpenScreen &&
          (m.argument == static_cast<int>(WorkScreenKind::CollectionInquiry) ||
           m.argument == static_cast<int>(WorkScreenKind::NotesInquiry) ||
           m.argument == static_cast<int>(WorkScreenKind::PassbookInquiry)))
        entries << m.caption;
  EXPECT_EQ(entries, (QStringList{"CMS 자금수납 조회", "CMS 받을어음 조회", "통장 거래내역 조회"}));
  // The picture buttons at positions 3 and 4 open the collections and the passbook inquiries.
  EXPECT_EQ(pictureButtons().at(3).action.argument, static_cast<int>(WorkScreenKind::CollectionInquiry));
  EXPECT_EQ(pictureButtons().at(4).action.argument, static_cast<int>(WorkScreenKind::PassbookInquiry));
}

}  // namespace
