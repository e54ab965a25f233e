// The utilities' dialogs: what the user can press when, and the clock of the usage information.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QThread>

#include "client/app/AppNames.h"
#include "client/app/utilities/forms/TfmAbout.h"
#include "client/app/utilities/forms/TfmMemo.h"
#include "client/app/utilities/forms/TfmUsageInfo.h"
#include "tests/client/app/utilities/UtilityFixture.h"

using namespace utilities;

namespace {

// Saves a dialog's picture for the documentation of the screens (FBTARN_SCREENSHOTS).
void saveScreenshot(QWidget& w, const QString& name) {
  // Does nothing unless FBTARN_SCREENSHOTS names a folder, so ordinary runs never show a window.
  const QString folder = qEnvironmentVariable("FBTARN_SCREENSHOTS");
  if (folder.isEmpty()) return;
  w.show();
  // Processing events after show lets the widget lay itself out before it is grabbed.
  QCoreApplication::processEvents();
  w.grab().save(QDir(folder).filePath(name));
}

}  // namespace

class UtilityForms : public UtilityFixture {};

TEST_F(UtilityForms, TheUsageInformationKeepsItsClockCurrent) {
  // The dialog is given the fixture's fixed clock, so the starting time is known.
  TfmUsageInfo dialog(usageInformation(context, 0), clock);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("사용 환경 정보"));
  EXPECT_EQ(dialog.timeLabel()->text(), QStringLiteral("2008-11-05 09:30:00"));
  saveScreenshot(dialog, QStringLiteral("usage-information.png"));
  // After the clock moves 61 seconds, the label must change without any direct call. The loop
  // pumps events for up to 5 seconds waiting for the dialog's own refresh.
  clock.advanceSeconds(61);
  const QDeadlineTimer deadline(5000);
  while (dialog.timeLabel()->text() != QStringLiteral("2008-11-05 09:31:01") && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  EXPECT_EQ(dialog.timeLabel()->text(), QStringLiteral("2008-11-05 09:31:01"));
}

TEST_F(UtilityForms, TheMemoEditorEnablesPrintWithAFileAndSaveWithChanges) {
  MemoEditor logic(MemoEditor::Mode::Memo, messages, choosers, folders.program);
  logic.start();
  // TfmMemo drives the MemoEditor logic: typing into the editor enables save, and closing asks
  // through the same message script.
  TfmMemo memo(logic);
  EXPECT_EQ(memo.windowTitle(), QStringLiteral("메모 파일 보기"));
  EXPECT_TRUE(memo.action(QStringLiteral("화일선택"))->isVisible());
  EXPECT_FALSE(memo.action(QStringLiteral("출 력"))->isEnabled());
  EXPECT_FALSE(memo.action(QStringLiteral("저 장"))->isEnabled());
  memo.editor()->setPlainText(QStringLiteral("거래처 연락처 정리"));
  EXPECT_TRUE(memo.action(QStringLiteral("저 장"))->isEnabled());
  saveScreenshot(memo, QStringLiteral("memo-editor.png"));

  // Closing over the change asks; No keeps the editor open.
  messages.answerNo();
  // Answering No to the unsaved-changes question makes close() return false and keeps the dialog
  // open.
  EXPECT_FALSE(memo.close());
  messages.answerYes();
  EXPECT_TRUE(memo.close());
}

TEST_F(UtilityForms, TheNoticeViewerIsReadOnlyWithoutFileChoice) {
  MemoEditor logic(MemoEditor::Mode::Notice, messages, choosers, folders.program);
  logic.start();
  TfmMemo viewer(logic);
  // Notice mode hides file choice, is read-only, wraps at the widget width, and closes without
  // asking.
  EXPECT_FALSE(viewer.action(QStringLiteral("화일선택"))->isVisible());
  EXPECT_TRUE(viewer.editor()->isReadOnly());
  EXPECT_EQ(viewer.editor()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(viewer.editor()->toPlainText(), QStringLiteral("공지사항 파일이 없습니다."));
  saveScreenshot(viewer, QStringLiteral("notice-viewer-without-notice.png"));
  EXPECT_TRUE(viewer.close());
  EXPECT_TRUE(messages.log().isEmpty());
}

TEST_F(UtilityForms, TheAboutBox) {
  TfmAbout about(app::kTitle);
  EXPECT_EQ(about.windowTitle(), app::kTitle);
  QStringList texts;
  // Collects every label's text, so the checks do not depend on which label holds which text.
  for (const QLabel* l : about.findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("가온 보담 펌뱅킹 서비스")));
  EXPECT_TRUE(texts.contains(QStringLiteral("<전금법 가능>")));
  saveScreenshot(about, QStringLiteral("about.png"));
}
