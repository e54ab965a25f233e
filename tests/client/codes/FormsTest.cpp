// The code dialogs on screen, offscreen: captions, grid titles, the commands' state, typing into
// the fields, and how the main window's menu entries open them. With FBTARN_SCREENS_DIR set,
// each dialog is also saved as a picture there.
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
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "client/app/AppContext.h"
#include "client/app/FirmSettings.h"
#include "client/app/Folders.h"
#include "client/app/forms/ScreenCatalog.h"
#include "client/codes/forms/CodeDialogs.h"
#include "client/codes/forms/TfmCode1.h"
#include "client/codes/forms/TfmCode2.h"
#include "client/codes/forms/TfmCode_Bank.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "tests/client/codes/CodesFixture.h"
#include "tests/support/ScriptedChoosers.h"

using Cmd = codes::Command;
using codes::OpenMode;

namespace {

// The header texts are collected left to right, which assumes every column has a header item.
QStringList titles(QTableWidget* grid) {
  QStringList out;
  for (int c = 0; c < grid->columnCount(); ++c) out << grid->horizontalHeaderItem(c)->text();
  return out;
}

// The enabled commands as "IESCXQ" letters (insert, edit, delete, save, cancel, close), '-'
// for a disabled one; the pop-up menu must agree with the toolbar.
QString commands(const codes::CodeDialog& d) {
  // Each command's letter is picked by its position in the loop from "IEDSCX", so "IED--X" means
  // insert, edit, delete and close are enabled.
  QString out;
  const QList<QAction*> popup = d.popupMenu()->actions();
  int i = 0;
  for (Cmd c : {Cmd::Insert, Cmd::Edit, Cmd::Delete, Cmd::Save, Cmd::Cancel, Cmd::Close}) {
    QAction* a = d.action(c);
    out += a->isEnabled() ? QStringLiteral("IEDSCX")[i] : u'-';
    // This EXPECT records a failure when an action is missing from the pop-up menu, but it does
    // not stop the helper.
    EXPECT_TRUE(popup.contains(a));
    ++i;
  }
  return out;
}

void grabTo(QWidget& w, const QString& name) {
  // Without the variable the helper returns at once, so by default no pictures are written.
  const QByteArray folder = qgetenv("FBTARN_SCREENS_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  // Pending layout and paint events are processed first, so the grab shows the current state.
  QApplication::processEvents();
  w.grab().save(QString::fromLocal8Bit(folder) + u'/' + name);
}

// Text as a Korean input method commits it.
void commit(QWidget* edit, const QString& text) {
  // A commit string delivers the whole text the way an input method does. Hangul cannot be typed
  // key by key with QTest::keyClicks.
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(edit, &event);
}

// Shortcuts reach only the active window.
void showActive(QWidget& w) {
  w.show();
  // Key shortcuts such as Esc and Ctrl+S reach only the active window, and the wait below fails
  // the test if activation never happens.
  QApplication::setActiveWindow(&w);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
}

void exec(CodesFixture& f, const QString& sql, const db::Params& params = {}) {
  const db::Status s = f.connection().exec(sql, params);
  // An ASSERT in a void helper returns only from the helper, and the test goes on after it.
  ASSERT_TRUE(s) << s.text().toStdString();
}

}  // namespace

TEST(CodeForms, InstitutionDialog) {
  CodesFixture f;
  exec(f, "INSERT INTO UserCode (Name, TONGOUT, TONGIN, TOID10, TOPASS, TOBCODE, BankNoT1, TONG2OUT, TONG2IN, TOID210, "
          "TO2PASS, TO2BCODE, BankNoT2, HY1, TRegisterIN, TRegisterOUT) VALUES ('(주)가온상사', 'TG001', 'TG002', "
          "'D000000001', '1234', 'GAON001', '30101234567890', 'TW001', 'TW002', 'W000000001', '5678', 'GAON002', "
          "'30109876543210', 'HY001', 'NA150', 'NA150')");
  exec(f, "INSERT INTO UserCode (Name, APOUT, APIN, APID10, APPASS, APBCODE, TRegisterIN, TRegisterOUT) VALUES "
          "('가온아파트 관리사무소', 'AP001', 'AP002', 'A000000001', '4321', 'GAON003', 'NA150', 'NA150')");
  codes::InstitutionEditor logic(f.messages, f.log, f.connection(), OpenMode::Edit, "이용자설정 (이용기관)");
  ASSERT_TRUE(logic.open());
  TfmCode1 form(logic);
  showActive(form);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("이용자설정 (이용기관)"));
  EXPECT_EQ(titles(form.grid()), (QStringList{"기 관 명 칭", "대량입금 기관코드", "대량출금 기관코드", "아파트뱅킹 기관코드"}));
  EXPECT_EQ(form.grid()->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(form.grid()->item(1, 3)->text(), QStringLiteral("A000000001"));
  // While browsing, save and cancel are disabled, and insert, edit, delete and close are enabled.
  EXPECT_EQ(commands(form), QStringLiteral("IED--X"));
  QAction* insert = form.action(Cmd::Insert);
  EXPECT_EQ(insert->text(), QStringLiteral("  입 력  "));
  EXPECT_EQ(insert->toolTip(), QStringLiteral("신규 설정 내용 입력[Ctrl-I]"));
  EXPECT_EQ(insert->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
  EXPECT_EQ(form.action(Cmd::Cancel)->shortcut(), QKeySequence(Qt::Key_Escape));
  EXPECT_EQ(form.action(Cmd::Close)->shortcut(), QKeySequence(QStringLiteral("Ctrl+F4")));
  // The password shows as dots but holds the stored text, and its field is disabled while
  // browsing.
  auto* password = qobject_cast<QLineEdit*>(form.fieldWidget("TOPASS"));
  ASSERT_TRUE(password);
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(password->text(), QStringLiteral("1234"));
  EXPECT_FALSE(password->isEnabled());
  grabTo(form, "TfmCode1.png");

  // Esc does nothing while cancel is disabled: the dialog stays open.
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());

  form.grid()->setCurrentCell(1, 0);
  // Insert clears the name even though row 1 was current, and fills the consent name with its
  // default.
  form.runCommand(Cmd::Insert);
  // While editing, only save and cancel are on; close is off and the grid is disabled, so the
  // current row cannot change mid-edit.
  EXPECT_EQ(commands(form), QStringLiteral("---SC-"));
  EXPECT_FALSE(form.grid()->isEnabled());
  auto* name = qobject_cast<QLineEdit*>(form.fieldWidget("Name"));
  EXPECT_TRUE(name->isEnabled());
  EXPECT_EQ(name->text(), QString());
  EXPECT_EQ(qobject_cast<QLineEdit*>(form.fieldWidget("TRegisterIN"))->text(), QStringLiteral("NA150"));
  auto* apout = qobject_cast<QLineEdit*>(form.fieldWidget("APOUT"));
  // "ap0012" is made upper case and cut to five characters, which gives "AP001".
  QTest::keyClicks(apout, "ap0012");
  EXPECT_EQ(apout->text(), QStringLiteral("AP001"));
  auto* account = qobject_cast<QLineEdit*>(form.fieldWidget("BankNoT1"));
  // Only digits are kept, so "301-01x2" becomes "301012".
  QTest::keyClicks(account, "301-01x2");
  EXPECT_EQ(account->text(), QStringLiteral("301012"));
  commit(name, "새 기관");
  EXPECT_EQ(logic.value("Name"), QStringLiteral("새 기관"));
  grabTo(form, "TfmCode1-insert.png");
  // The mother account counts as deposit information, so the incomplete deposit set refuses the
  // save.
  form.runCommand(Cmd::Save);
  EXPECT_EQ(f.messages.last(), QStringLiteral("information: 대량입금 송신화일정보를 정확히 입력 하세요."));
  // Esc now runs Cancel. The grid is back to two rows and enabled again.
  QTest::keyClick(&form, Qt::Key_Escape);  // cancel
  EXPECT_EQ(commands(form), QStringLiteral("IED--X"));
  EXPECT_EQ(form.grid()->rowCount(), 2);
  EXPECT_TRUE(form.grid()->isEnabled());
}

TEST(CodeForms, CodeTableDialog) {
  CodesFixture f;
  int n = 0;
  // The counter gives the codes "01" to "05" for the five names.
  for (const char* name : {"급여", "상여금", "성과급", "경조금", "출장비"})
    exec(f, "INSERT INTO CodeV (Id, Name) VALUES (:i, :n)", {{":i", QStringLiteral("0%1").arg(++n)}, {":n", name}});
  codes::CodeTableEditor logic(f.messages, f.log, f.connection(), *codes::codeTableFor(19), OpenMode::Edit,
                               "대량입금 자금구분 코드 설정");
  ASSERT_TRUE(logic.open());
  TfmCode2 form(logic);
  showActive(form);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("대량입금 자금구분 코드 설정"));
  EXPECT_EQ(titles(form.grid()), (QStringList{"코  드", "내             용"}));
  EXPECT_EQ(form.grid()->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(form.grid()->rowCount(), 5);
  EXPECT_EQ(commands(form), QStringLiteral("IED--X"));
  // Selecting row 1 loads that row's name into the field.
  form.grid()->setCurrentCell(1, 0);
  EXPECT_EQ(qobject_cast<QLineEdit*>(form.fieldWidget("Name"))->text(), QStringLiteral("상여금"));
  grabTo(form, "TfmCode2.png");

  form.runCommand(Cmd::Insert);
  auto* code = qobject_cast<QLineEdit*>(form.fieldWidget("Id"));
  QTest::keyClicks(code, "6");
  commit(form.fieldWidget("Name"), "식대");
  // Ctrl+S saves. "6" is stored as "06", and the new row becomes current as the sixth row.
  QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);  // save
  EXPECT_EQ(f.rows("SELECT Name FROM CodeV WHERE Id = '06'"), QStringList{"식대"});
  EXPECT_EQ(form.grid()->rowCount(), 6);
  EXPECT_EQ(form.grid()->currentRow(), 5);
  EXPECT_EQ(commands(form), QStringLiteral("IED--X"));

  // The result codes, from their "설정" entry: shown, never changed.
  codes::CodeTableEditor results(f.messages, f.log, f.connection(), *codes::codeTableFor(16), OpenMode::Edit,
                                 "대량입.출금 처리결과 코드 설정");
  ASSERT_TRUE(results.open());
  TfmCode2 view(results);
  showActive(view);
  EXPECT_EQ(commands(view), QStringLiteral("-----X"));
  EXPECT_EQ(view.grid()->rowCount(), 59);
  QTest::keyClick(&view, Qt::Key_I, Qt::ControlModifier);
  EXPECT_FALSE(results.editing());
}

TEST(CodeForms, BankCodeDialog) {
  CodesFixture f;
  codes::BankCodeEditor logic(f.messages, f.log, f.connection(), OpenMode::Edit, "은행 코드 설정");
  ASSERT_TRUE(logic.open());
  TfmCode_Bank form(logic);
  showActive(form);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("은행 코드 설정"));
  EXPECT_EQ(titles(form.grid()), (QStringList{"코  드", "내         용", "은행전문", "출금동의신청", "주민번호"}));
  EXPECT_EQ(commands(form), QStringLiteral("IED--X"));
  EXPECT_EQ(form.sendVersion()->itemText(1), QStringLiteral("전금법후(1)"));
  EXPECT_EQ(form.consentGroup()->title(), QStringLiteral("[전금법 후] 설정"));
  // The label is found by its object name, and only part of its text is checked.
  EXPECT_TRUE(form.findChild<QLabel*>("restoredNote")->text().contains(QStringLiteral("10~15")));
  EXPECT_EQ(form.grid()->item(0, 0)->text(), QStringLiteral("03"));
  // Bank 03 is before the law, so the consent group is hidden.
  EXPECT_FALSE(form.consentGroup()->isVisible());  // bank 03: before the law
  form.grid()->setCurrentCell(5, 0);               // bank 11
  EXPECT_EQ(form.grid()->item(5, 3)->text(), QStringLiteral("적용"));
  EXPECT_TRUE(form.consentGroup()->isVisible());
  EXPECT_EQ(form.sendVersion()->currentIndex(), 1);
  EXPECT_TRUE(form.moneyLaw()->isChecked());
  // While browsing, the stored settings are shown but their controls are disabled.
  EXPECT_FALSE(form.moneyLaw()->isEnabled());
  EXPECT_FALSE(form.sendVersion()->isEnabled());
  grabTo(form, "TfmCode_Bank.png");

  form.runCommand(Cmd::Insert);
  EXPECT_TRUE(form.sendVersion()->isEnabled());
  // Insert enables the version combo with nothing chosen.
  EXPECT_EQ(form.sendVersion()->currentIndex(), -1);
  auto* name = qobject_cast<QLineEdit*>(form.fieldWidget("Name"));
  QTest::keyClicks(name, "AB-C");
  EXPECT_EQ(name->text(), QStringLiteral("ABC"));  // the hyphen vanishes as it is typed
  QTest::keyClicks(qobject_cast<QLineEdit*>(form.fieldWidget("Id")), "9");
  // setCurrentIndex alone does not emit activated, which Qt sends only on user interaction. The
  // signal is emitted here so the form's handler runs and shows the group.
  form.sendVersion()->setCurrentIndex(1);
  emit form.sendVersion()->activated(1);
  EXPECT_TRUE(form.consentGroup()->isVisible());
  // Clicking the resident-number check also checks consent.
  form.juminCheck()->click();
  EXPECT_TRUE(form.moneyLaw()->isChecked());
  grabTo(form, "TfmCode_Bank-insert.png");
  form.runCommand(Cmd::Save);
  EXPECT_EQ(f.rows("SELECT Id, Name, SENDVERSION, MoneyLaw, JuminCheck FROM BankCode WHERE Id = '09'"),
            QStringList{"09|ABC|1|1|1"});
}

TEST(CodeForms, MenuEntriesOpenTheDialogsAndEditingRefreshesTheSharedTables) {
  CodesFixture f;
  Registry registry(f.home.registryPath());
  Folders folders = Folders::initial(f.home.program());
  FirmSettings firm(folders.settingsFile);
  ScriptedChoosers choosers;
  SystemShell shell;
  // The context bundles the fixture's log, messages and clock with the other services the dialogs
  // use.
  AppContext context{folders, registry, firm, f.log, f.messages, choosers, f.clock, shell};
  ScreenCatalog catalog;
  QWidget window;
  // The dialogs are registered against the fixture's data module, so they read and refresh the
  // same tables the test inspects.
  codes::registerCodeDialogs(catalog, context, f.data, &window);

  db::Table& banks = f.data.table("BankCode");
  const int before = banks.count();
  // A row inserted by SQL does not change the shared table's count until a dialog refreshes it.
  exec(f, "INSERT INTO BankCode (Id, Name, SENDVERSION) VALUES ('98', '새은행', '0')");
  QStringList opened;
  // Each call queues a single zero-delay closure. It runs inside the modal dialog's event loop,
  // records the title and closes the dialog so catalog.run returns. One call is needed before each
  // run.
  auto closeNext = [&] {
    QTimer::singleShot(0, [&] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        opened << w->windowTitle();
        w->close();
      }
    });
  };
  MenuItem entry;
  entry.command = ::Command::BankCodes;
  entry.viewMode = true;
  entry.dialogCaption = "은행 코드 보기";
  closeNext();
  catalog.run(entry);
  EXPECT_EQ(banks.count(), before);  // viewing changes nothing
  entry.viewMode = false;
  entry.dialogCaption = "은행 코드 설정";
  closeNext();
  catalog.run(entry);
  EXPECT_EQ(banks.count(), before + 1);

  MenuItem table;
  table.command = ::Command::CodeTable;
  // The argument selects table 20.
  table.argument = 20;
  table.dialogCaption = "대량출금(아파트뱅킹) 자금구분 코드 설정";
  closeNext();
  catalog.run(table);
  MenuItem institutions;
  institutions.command = ::Command::Institutions;
  institutions.dialogCaption = "이용자설정 (이용기관)";
  closeNext();
  catalog.run(institutions);
  // The titles, in order, show that each entry opened its own dialog under the menu's caption.
  EXPECT_EQ(opened, (QStringList{"은행 코드 보기", "은행 코드 설정", "대량출금(아파트뱅킹) 자금구분 코드 설정",
                                 "이용자설정 (이용기관)"}));
  // None of the dialogs showed a message.
  EXPECT_TRUE(f.messages.log().isEmpty());
}
