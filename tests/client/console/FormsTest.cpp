// The console and the list of payers without consent on screen, offscreen: captions, the list
// and its counter, the message line's colour, the buttons through the road, and how the main
// window's entries open the console (the same-day cut-off first, skipped in the failure-handling
// mode). With FBTARN_SCREENS_DIR set, the windows are also saved as pictures there.
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "client/app/AppContext.h"
#include "client/app/FirmSettings.h"
#include "common/Cp949.h"
#include "client/consent/RegisterPreview.h"
#include "client/consent/forms/TfmRegisterPreview.h"
#include "client/console/forms/ConsoleDialogs.h"
#include "client/app/utilities/LivestockConversion.h"
#include "client/console/forms/TfmEdi.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "tests/client/console/ConsoleFixture.h"
#include "tests/support/ScriptedChoosers.h"

using console::Mode;
using console::TfmEdi;

namespace {

// Saves a grab of the window only when FBTARN_SCREENS_DIR is set, creating the folder first.
// Pending events are processed before the grab so that layout and painting are up to date in the
// picture.
void picture(QWidget& w, const QString& name) {
  const QByteArray folder = qgetenv("FBTARN_SCREENS_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  QApplication::processEvents();
  w.grab().save(QString::fromLocal8Bit(folder) + u'/' + name);
}

// Returns the texts of one grid row, column by column. It expects every cell in that row to hold
// an item.
QStringList row(QTableWidget* grid, int r) {
  QStringList out;
  for (int c = 0; c < grid->columnCount(); ++c) out << grid->item(r, c)->text();
  return out;
}

// Lists the send, cancel and close buttons in that fixed order. Each visible button shows as its
// trimmed text, in square brackets when enabled and in parentheses when disabled; hidden buttons
// are left out. For example, enabled send and cancel buttons with close hidden give "[송 신][취 소]".
QString shownButtons(TfmEdi& f) {
  QString out;
  for (QPushButton* b : {f.sendButton(), f.cancelButton(), f.closeButton()})
    if (b->isVisible()) out += (b->isEnabled() ? QStringLiteral("[%1]") : QStringLiteral("(%1)")).arg(b->text().trimmed());
  return out;
}

// An empty subclass of ConsoleTest, so these tests get their own suite name while sharing the
// console fixture.
class ConsoleForms : public ConsoleTest {};

// Walks one send and two receives through the form: captions, grid contents and alignment, the
// counter, the message colour and the buttons at each step.
TEST_F(ConsoleForms, TheRoadOnScreen) {
  // Two deposit details and one withdrawal detail for tomorrow become two grid rows: counts 2 and
  // 1, amounts 2,000,000 and 1,000,000.
  depositBatch(tomorrow(), {"30100000011", "30100000029"});
  withdrawalBatch(tomorrow(), {"30100000037"});
  preview_.answers = {true};
  auto logic = console(Mode::Send);
  TfmEdi form(*logic);
  form.show();
  // Work starts only after the form is shown, so QTRY_VERIFY keeps processing events until both
  // the form and the logic report readiness.
  QTRY_VERIFY(form.started() && logic->prepared());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("송신"));
  EXPECT_EQ(form.listTitle()->text(), QStringLiteral("송신 자료 내역 : "));
  QStringList titles;
  for (int c = 0; c < 5; ++c) titles << form.grid()->horizontalHeaderItem(c)->text();
  EXPECT_EQ(titles, (QStringList{"기  관  명", "업 무 명", "파일정보", "건 수", "금    액"}));
  ASSERT_EQ(form.grid()->rowCount(), 2);
  EXPECT_EQ(row(form.grid(), 0), (QStringList{"가온데모상사", "대량입금", "TO110", "2", "\\2,000,000"}));
  EXPECT_EQ(row(form.grid(), 1), (QStringList{"가온데모상사", "대량출금", "TO210", "1", "\\1,000,000"}));
  EXPECT_EQ(form.grid()->item(0, 4)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
  EXPECT_EQ(form.grid()->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
  // The counter reads as the current row, counted from 1, over the row count; moving to row 1
  // turns "1 / 2" into "2 / 2".
  EXPECT_EQ(form.counter()->text(), QStringLiteral("1 / 2"));
  form.grid()->setCurrentCell(1, 0);
  EXPECT_EQ(form.counter()->text(), QStringLiteral("2 / 2"));
  EXPECT_EQ(form.messageLine()->text(), QStringLiteral("\"송신\" 버튼을 누르세요."));
  EXPECT_TRUE(form.messageLine()->styleSheet().contains(QStringLiteral("black")));
  EXPECT_EQ(shownButtons(form), QStringLiteral("[송 신][취 소]"));
  // Passes either when the send button has focus or when no widget holds focus at all.
  EXPECT_TRUE(form.sendButton()->hasFocus() || QApplication::focusWidget() == nullptr);
  picture(form, QStringLiteral("TfmEdi-send-prepared.png"));

  // The message and buttons are checked right after the click, so the whole send finishes inside
  // the click. After it, only the close button is left.
  QTest::mouseClick(form.sendButton(), Qt::LeftButton);
  EXPECT_EQ(form.messageLine()->text(), QStringLiteral("송신 성공."));
  EXPECT_EQ(shownButtons(form), QStringLiteral("[닫 기]"));
  picture(form, QStringLiteral("TfmEdi-sent.png"));
  QTest::mouseClick(form.closeButton(), Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());

  // A fresh Receive logic on the same fixture gets back the bank's answer to the documents just
  // sent, shown under TI110.
  auto receiving = console(Mode::Receive);
  TfmEdi received(*receiving);
  received.show();
  QTRY_VERIFY(receiving->received());
  EXPECT_EQ(received.windowTitle(), QStringLiteral("수신"));
  EXPECT_EQ(received.listTitle()->text(), QStringLiteral("수신 자료 내역 : "));
  EXPECT_EQ(received.grid()->rowCount(), 2);
  EXPECT_EQ(row(received.grid(), 0), (QStringList{"가온데모상사", "대량입금", "TI110", "2", "\\2,000,000"}));
  EXPECT_EQ(received.messageLine()->text(), QStringLiteral("수신된 자료의 처리가 완료되었습니다."));
  EXPECT_EQ(shownButtons(received), QStringLiteral("[닫 기]"));
  picture(received, QStringLiteral("TfmEdi-received.png"));

  // Nothing waits any more: the failure in red, the list empty.
  auto nothing = console(Mode::Receive);
  TfmEdi failed(*nothing);
  failed.show();
  // Here the receive fails, so the wait is for the logic to stop being busy rather than for
  // received().
  QTRY_VERIFY(failed.started() && !nothing->view().busy);
  EXPECT_EQ(failed.messageLine()->text(), QStringLiteral("수신할 파일이 없습니다"));
  EXPECT_TRUE(failed.messageLine()->styleSheet().contains(QStringLiteral("red")));
  EXPECT_EQ(failed.grid()->rowCount(), 0);
  EXPECT_EQ(failed.counter()->text(), QStringLiteral("자료 없음"));
  picture(failed, QStringLiteral("TfmEdi-receive-failed.png"));
}

// Builds a livestock conversion request from the utilities menu, then checks that it shows as its
// own row when sending and that its answer shows when receiving.
TEST_F(ConsoleForms, TheLivestockRequestAndItsAnswerOnScreen) {
  apartmentBatch(tomorrow(), {"3011234567890"});
  // BankCode '16' is what makes this apartment detail count for the request: with one such detail,
  // requestLivestockConversion returns 1.
  exec("UPDATE Apt2 SET BankCode = '16'");
  messages_.answer(MsgButton::Ok);
  ASSERT_EQ(utilities::requestLivestockConversion(messages_, connection(), folders_.program), 1);
  preview_.answers = {true};
  auto logic = console(Mode::Send);
  TfmEdi form(*logic);
  form.show();
  QTRY_VERIFY(form.started() && logic->prepared());
  ASSERT_EQ(form.grid()->rowCount(), 2);
  // The request row has no amount, so its last column is empty.
  EXPECT_EQ(row(form.grid(), 0), (QStringList{"축협계좌 변환 요청", "아파트뱅킹", "CONVRQ", "1", ""}));
  picture(form, QStringLiteral("TfmEdi-livestock-request.png"));
  QTest::mouseClick(form.sendButton(), Qt::LeftButton);
  EXPECT_EQ(form.messageLine()->text(), QStringLiteral("송신 성공."));

  auto receiving = console(Mode::Receive);
  TfmEdi received(*receiving);
  received.show();
  QTRY_VERIFY(receiving->received());
  ASSERT_EQ(received.grid()->rowCount(), 2);
  EXPECT_EQ(row(received.grid(), 0), (QStringList{"축협계좌 변환 결과", "아파트뱅킹", "CONVRT", "1", ""}));
  picture(received, QStringLiteral("TfmEdi-livestock-answer.png"));
}

TEST_F(ConsoleForms, PayersWithoutConsentDialog) {
  withdrawalBatch(tomorrow(), {"30100000011", "30100000029"});
  const consent::RegisterPreview preview = consent::RegisterPreview::load(connection());
  int exported = 0;
  // The export callback only counts the rows it is handed, so the test can check that the whole
  // two-row list reached it.
  consent::TfmRegisterPreview dialog(preview, [&](const consent::RegisterPreview& list) { exported += static_cast<int>(list.rows().size()); });
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("출금동의 안된 자료 목록"));
  ASSERT_EQ(dialog.grid()->rowCount(), 2);
  EXPECT_EQ(row(dialog.grid(), 1), (QStringList{"9000000002", "11", "30100000029", "P2"}));
  EXPECT_EQ(dialog.countLabel()->text(), QStringLiteral("출금동의등록이 안된 자료(건):2"));
  QStringList labels;
  for (QLabel* l : dialog.findChildren<QLabel*>()) labels << l->text();
  EXPECT_TRUE(labels.contains(QStringLiteral("출금동의신청은 하루에 한번 18시 이전에 송신하시면 됩니다(최초 1회)")));
  EXPECT_EQ(dialog.exportButton()->text(), QStringLiteral("엑셀로 저장"));
  // Cancel is the default button, so pressing Enter does not send.
  EXPECT_TRUE(dialog.cancelButton()->isDefault());
  picture(dialog, QStringLiteral("TfmRegisterPreview.png"));

  // 엑셀로 저장 hands the list to the export (its workbook is checked with the exports).
  QTest::mouseClick(dialog.exportButton(), Qt::LeftButton);
  EXPECT_EQ(exported, 2);
  QTest::mouseClick(dialog.sendButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Checks how openConsole treats the same-day cut-off for each mode.
TEST_F(ConsoleForms, TheMainWindowsEntriesCheckTheCutOffFirst) {
  Registry registry;
  FirmSettings firm(folders_.settingsFile);
  ScriptedChoosers choosers;
  SystemShell shell;
  AppContext context{folders_, registry, firm, *log_, messages_, choosers, clock_, shell};
  db::TDM1& data = *module_;
  depositBatch(today(), {"30100000011"});
  // With a same-day deposit batch and the clock one second past 17:00, Send is refused with
  // exactly one information message.
  clock_.set(QDateTime(today(), QTime(17, 0, 1)));
  EXPECT_FALSE(console::openConsole(context, data, *bank_, Mode::Send, nullptr));
  EXPECT_EQ(messages_.texts(QStringLiteral("information")).size(), 1);
  EXPECT_TRUE(messages_.texts(QStringLiteral("information")).front().startsWith(QStringLiteral("대량입금 당일이체 데이타가 존재 합니다.")));
  // Receiving needs no cut-off.
  QTimer closer;
  // openConsole runs the form modally and returns only after it closes. A 10 ms timer therefore
  // finds the modal form and closes it once it has started and is no longer busy.
  const QMetaObject::Connection closing = QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* form = qobject_cast<TfmEdi*>(QApplication::activeModalWidget());
    if (form && form->started() && !form->logic().view().busy) form->closeButton()->click();
  });
  closer.start(10);
  EXPECT_TRUE(console::openConsole(context, data, *bank_, Mode::Receive, nullptr));
  // The failure-handling mode skips the cut-off and sends without the network when answered Yes.
  QObject::disconnect(closing);
  context.failureHandling = true;
  messages_.answerYes();
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* form = qobject_cast<TfmEdi*>(QApplication::activeModalWidget());
    // The form is sent once prepared and closed once sent; the same timer drives both steps.
    if (form && form->logic().prepared()) form->sendButton()->click();
    else if (form && form->logic().sent()) form->closeButton()->click();
  });
  EXPECT_TRUE(console::openConsole(context, data, *bank_, Mode::Send, nullptr));
  // The batch ends in State 2 even though the only bank call on record is the earlier Receive. The
  // failure-handling send made no network call.
  EXPECT_EQ(rows("SELECT State FROM Tong1"), QStringList{"2"});
  EXPECT_EQ(bank_->calls, QStringList{"Receive"});
}

TEST_F(ConsoleForms, ASendThatCannotBeSettledIsRefusedInRed) {
  // The last upload broke off after it reached the bank, and the delivery list cannot be had.
  depositBatch(tomorrow(), {"30100000011"});
  // The previous upload is left unsettled, and listCode -1 makes fetching the delivery list fail.
  // Because of this, the console refuses to send.
  sendBrokenAfterUpload();
  bank_->listCode = -1;

  messages_.answerNo();
  auto logic = console(Mode::Send);
  TfmEdi form(*logic);
  form.show();
  // Again the wait is for the logic to stop being busy, since the run ends in refusal rather than
  // in prepared().
  QTRY_VERIFY(form.started() && !logic->view().busy);
  EXPECT_EQ(form.messageLine()->text(), QStringLiteral("지난 송신의 전달 여부를 확인할 때까지 송신하지 않습니다."));
  EXPECT_TRUE(form.messageLine()->styleSheet().contains(QStringLiteral("red")));
  EXPECT_EQ(shownButtons(form), QStringLiteral("[닫 기]"));
  EXPECT_EQ(form.grid()->rowCount(), 0);
  picture(form, QStringLiteral("TfmEdi-send-not-settled.png"));
}

}  // namespace
