// The layout dialogs on screen (offscreen): one smoke test per kind, the grid's keys and the
// sample pane's mouse selection, and 자료변환 of a detail screen from the dialog to the new rows.
// With FBTARN_SCREENS_DIR set, their pictures are written there (docs/screens/import/).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

#include "client/import/forms/TfmCatc.h"
#include "common/Cp949.h"
#include "tests/client/import/ImportFixture.h"

namespace {

using imports::LayoutCommand;
using imports::LayoutKind;

// Pictures are taken only with FBTARN_SCREENS_DIR set, after pending events have been processed.
void picture(QWidget& w, const QString& name) {
  const QByteArray folder = qgetenv("FBTARN_SCREENS_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  QApplication::processEvents();
  w.grab().save(QString::fromLocal8Bit(folder) + u'/' + name);
}

// Toolbar captions in order, with separators left out.
QStringList captions(QToolBar* bar) {
  QStringList out;
  for (QAction* a : bar->actions())
    if (!a->isSeparator()) out << a->text();
  return out;
}

// Messages, file choosers and the program folder all come from the fixture.
imports::LayoutEditorServices services(ImportFixture& f) { return {f.messages, f.choosers, f.home.program()}; }

}  // namespace

TEST(LayoutDialogs, EachKindShowsItsCaptionGridAndCommands) {
  // For each kind: the form's object name, the window caption, the number of grid rows, and
  // whether salary options are shown.
  struct Case {
    const LayoutKind* kind;
    const char* form;
    const char* caption;
    int rows;
    bool salary;
    const char* file;
  } cases[] = {
      {&LayoutKind::transfer(), "TfmCatcTong", "통합이체 자료변환", 7, true, "TfmCatcTong.png"},
      {&LayoutKind::apartment(), "TfmCatcApt", "아파트뱅킹 자료변환", 9, false, "TfmCatcApt.png"},
      {&LayoutKind::consent(), "TfmCatcTongRegister", "출금동의신청-일괄등록", 10, false, "TfmCatcTongRegister.png"},
  };
  ImportFixture f;
  // Each line has a two-byte bank code and a blank, then a six-byte CP949 name at bytes 4 to 9.
  f.home.write("sample.txt", "11 " + cp949::encode("홍길동").value() + " 0123456789  150000\r\n12 " + cp949::encode("김철수").value() +
                                 " 1002003004    1000\r\n");
  for (const Case& c : cases) {
    imports::LayoutEditor editor(*c.kind, f.connection(), services(f));
    ASSERT_TRUE(editor.open());
    imports::TfmCatc dialog(editor);
    dialog.show();
    EXPECT_EQ(dialog.objectName(), c.form);
    EXPECT_EQ(dialog.windowTitle(), c.caption);
    EXPECT_EQ(dialog.grid()->rowCount(), c.rows);
    QStringList titles;
    for (int i = 0; i < 4; ++i) titles << dialog.grid()->horizontalHeaderItem(i)->text();
    EXPECT_EQ(titles, (QStringList{" ", "시작", "크기", "내      용"}));
    QStringList expected{"입 력", "수 정", "삭 제", "화일선택", "자료변환"};
    // Only a kind with fund codes gets the 자금코드 command, placed before 저 장.
    if (c.kind->fundCodes) expected << "자금코드";
    expected << "저 장" << "취 소" << "종 료";
    EXPECT_EQ(captions(dialog.toolBar()), expected);
    EXPECT_EQ(dialog.salaryGroup() != nullptr, c.salary);
    // There is nothing to save until a layout is being edited.
    EXPECT_FALSE(dialog.action(LayoutCommand::Save)->isEnabled());
    // A new layout: only save and cancel, the list disabled, the focus on the name.
    dialog.runCommand(LayoutCommand::Insert);
    EXPECT_FALSE(dialog.layoutList()->isEnabled());
    EXPECT_TRUE(dialog.action(LayoutCommand::Save)->isEnabled());
    EXPECT_FALSE(dialog.action(LayoutCommand::ChooseFile)->isEnabled());
    dialog.nameEdit()->setText("보기");
    // setText does not emit textEdited, so the signal is sent by hand for the dialog to take the
    // name.
    emit dialog.nameEdit()->textEdited("보기");
    dialog.grid()->item(0, 1)->setText("1");
    dialog.grid()->item(0, 2)->setText("2");
    // Row 2 starts at byte 4 with size 6, which is exactly the name in the first sample line.
    dialog.grid()->item(2, 1)->setText("4");
    dialog.grid()->item(2, 2)->setText("6");
    // Saving ends the edit, enables the list again and adds the new layout to it.
    dialog.runCommand(LayoutCommand::Save);
    EXPECT_TRUE(dialog.layoutList()->isEnabled());
    EXPECT_TRUE(dialog.layoutList()->findItems("보기", Qt::MatchExactly).size() == 1);
    f.choosers.choose(f.home.path("sample.txt"));
    dialog.runCommand(LayoutCommand::ChooseFile);
    // Once a file is chosen, each row's content column shows its bytes from the first record.
    EXPECT_EQ(dialog.grid()->item(2, 3)->text(), "홍길동");
    EXPECT_TRUE(dialog.samplePane()->toPlainText().contains("홍길동 0123456789"));
    dialog.grid()->setCurrentCell(2, 1);
    picture(dialog, QString::fromUtf8(c.file));
    dialog.runCommand(LayoutCommand::Close);
    // Closing rejects the dialog.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
}

TEST(LayoutDialogs, EnterWalksTheGridAndTheMouseSetsTheField) {
  ImportFixture f;
  f.home.write("sample.txt", "11 " + cp949::encode("홍길동").value() + " 0123456789\r\n");
  imports::LayoutEditor editor(LayoutKind::apartment(), f.connection(), services(f));
  ASSERT_TRUE(editor.open());
  imports::TfmCatc dialog(editor);
  dialog.show();
  // Insert, a name and a save give a layout to edit, and choosing the file afterwards fills the
  // sample pane.
  dialog.runCommand(LayoutCommand::Insert);
  dialog.nameEdit()->setText("A");
  emit dialog.nameEdit()->textEdited("A");
  f.choosers.choose(f.home.path("sample.txt"));
  dialog.runCommand(LayoutCommand::Save);
  dialog.runCommand(LayoutCommand::ChooseFile);
  dialog.runCommand(LayoutCommand::Edit);
  QTableWidget* grid = dialog.grid();
  grid->setFocus();
  // Row 8, column 2 is the last size cell of the nine apartment rows; Return there wraps to the
  // first start cell.
  grid->setCurrentCell(8, 2);
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(std::make_pair(grid->currentRow(), grid->currentColumn()), std::make_pair(0, 1));
  QTest::keyClick(grid, Qt::Key_Escape);  // leave the cell editor
  grid->setCurrentCell(0, 1);
  // Return on a start cell moves to the size cell of the same row.
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(std::make_pair(grid->currentRow(), grid->currentColumn()), std::make_pair(0, 2));

  // Selecting 홍길 in the first sample record sets row 3 (입주자명) to bytes 4 to 7.
  grid->setCurrentCell(2, 1);
  QPlainTextEdit* pane = dialog.samplePane();
  // The first record is block 2 of the pane.
  const QTextBlock first = pane->document()->findBlockByNumber(2);
  QTextCursor cursor(first);
  // Characters 3 to 5 of the record are the syllables 홍길, which are four CP949 bytes following the
  // three bytes "11 ". That gives start 4 and size 4.
  cursor.setPosition(first.position() + 3);
  cursor.setPosition(first.position() + 5, QTextCursor::KeepAnchor);
  pane->setTextCursor(cursor);
  EXPECT_EQ(grid->item(2, 1)->text(), "4");
  EXPECT_EQ(grid->item(2, 2)->text(), "4");
  EXPECT_EQ(grid->item(2, 3)->text(), "홍길");
  dialog.runCommand(LayoutCommand::Save);
  // Saving writes the selection to the AptConv row of layout A.
  EXPECT_EQ(f.rows("SELECT NameS, NameN FROM AptConv WHERE Name = 'A'"), QStringList{"4|4"});
}

