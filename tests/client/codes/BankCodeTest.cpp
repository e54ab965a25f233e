// The bank codes through their screen logic: the warnings before edit and delete, symbols
// vanishing from the name as it is typed, and the consent settings.
#include <gtest/gtest.h>

#include "client/codes/BankCodeEditor.h"
#include "tests/client/codes/CodesFixture.h"

using codes::BankCodeEditor;
using codes::Command;
using codes::OpenMode;

namespace {

// The caption is passed to the editor and starts every log line it writes, so the expected log
// lines below are built from it.
const QString kCaption = QStringLiteral("은행 코드 설정");
// The "confirm(No): " prefix is how the scripted messages record a confirmation, and the text,
// with its two carriage returns, must match exactly. Edit shows this before anything else.
const QString kEditWarning =
    QStringLiteral("confirm(No): 은행코드를 수정하면 처리가 정상적으로 수행되지 않을 수도 있습니다.\r\r수정하시겠습니까 ?");
const QString kDeleteWarning =
    QStringLiteral("confirm(No): 은행코드를 삭제하면 처리가 정상적으로 수행되지 않을 수도 있습니다.\r\r삭제하시겠습니까 ?");

// Rows are found by their stored Id rather than by position, because inserts and deletes shift the
// positions. The result is -1 when no row has that Id.
int rowOf(BankCodeEditor& e, const QString& id) {
  for (int r = 0; r < e.rowCount(); ++r)
    if (e.rowValue(r, "Id") == id) return r;
  return -1;
}

}  // namespace

TEST(BankCodes, ANewBankNeedsItsMessageVersionAndTheConsentSettingsFollowEachOther) {
  CodesFixture f;
  BankCodeEditor e(f.messages, f.log, f.connection(), OpenMode::Edit, kCaption);
  ASSERT_TRUE(e.open());
  ASSERT_TRUE(e.run(Command::Insert));
  // After Insert the version has no choice at all (-1), which differs from index 0. That is why
  // Save below refuses and asks for a version.
  EXPECT_EQ(e.sendVersionIndex(), -1);
  EXPECT_FALSE(e.consentGroupVisible());
  // setValue returns the text it kept. The hyphen, the blank and the exclamation mark are all
  // dropped, so six typed characters keep four.
  EXPECT_EQ(e.setValue("Name", "신-한 은행!"), QStringLiteral("신한은행"));
  e.setValue("Id", "9");
  // The refused Save shows one box, moves the focus to the version control and leaves the row in
  // edit mode.
  EXPECT_FALSE(e.run(Command::Save));
  EXPECT_EQ(f.messages.log(), QStringList{"box(; Ok): 은행송신전문 선택하세요 "});
  EXPECT_EQ(e.focus(), BankCodeEditor::kSendVersion);
  EXPECT_TRUE(e.editing());

  // Each step: the control changed, then message version, consent check, resident-number check.
  const struct {
    QString field, value;
    QString version, moneyLaw, jumin;
  } steps[] = {
      {BankCodeEditor::kSendVersion, "1", "1", "0", "0"},
      {BankCodeEditor::kJuminCheck, "1", "1", "1", "1"},  // the resident-number check needs the consent check
      {BankCodeEditor::kSendVersion, "0", "0", "0", "0"},  // before the law: both cleared
      {BankCodeEditor::kMoneyLaw, "1", "1", "1", "0"},     // a check means the new message version
      {BankCodeEditor::kMoneyLaw, "0", "1", "0", "0"},
      {BankCodeEditor::kJuminCheck, "1", "1", "1", "1"},
  };
  // Each step starts from the state the previous step left, so the order matters. For example, the
  // third step sets version 0 while both checks are on and clears them both, while the fifth step
  // unchecks consent and leaves the version at 1.
  for (const auto& s : steps) {
    SCOPED_TRACE((s.field + "=" + s.value).toStdString());
    e.setValue(s.field, s.value);
    EXPECT_EQ(e.value(BankCodeEditor::kSendVersion), s.version);
    EXPECT_EQ(e.value(BankCodeEditor::kMoneyLaw), s.moneyLaw);
    EXPECT_EQ(e.value(BankCodeEditor::kJuminCheck), s.jumin);
    // The group is visible exactly when the version is "1", and the combo index equals the version
    // as a number: "0" gives 0 and "1" gives 1.
    EXPECT_EQ(e.consentGroupVisible(), s.version == "1");
    EXPECT_EQ(e.sendVersionIndex(), s.version.toInt());
  }
  // The last step left version, consent and resident check all at "1", which is what the saved row
  // holds.
  ASSERT_TRUE(e.run(Command::Save));
  EXPECT_EQ(f.rows("SELECT Id, Name, SENDVERSION, MoneyLaw, JuminCheck FROM BankCode WHERE Id = '09'"),
            QStringList{"09|신한은행|1|1|1"});
  // One line is written for the insert: caption, action word, the padded ID and the name after its
  // symbols were stripped.
  EXPECT_EQ(f.logLines(), QStringList{kCaption + " 입력, ID 09, Name 신한은행"});
  const int row = rowOf(e, "09");
  // After a save the current row follows the new bank, wherever its Id sorts.
  EXPECT_EQ(e.currentRow(), row);
  EXPECT_EQ(e.cellText(row, 2), QStringLiteral("1"));
  EXPECT_EQ(e.cellText(row, 3), QStringLiteral("적용"));
  EXPECT_EQ(e.cellText(row, 4), QStringLiteral("검사"));
}

TEST(BankCodes, EditAndDeleteWarnFirstAndTheDisplayFollowsTheStoredSettings) {
  CodesFixture f;
  // The version is cleared before the editor opens, so the editor loads bank 03 with no version.
  ASSERT_TRUE(f.connection().exec("UPDATE BankCode SET SENDVERSION = NULL WHERE Id = '03'"));
  BankCodeEditor e(f.messages, f.log, f.connection(), OpenMode::Edit, kCaption);
  ASSERT_TRUE(e.open());
  // An empty message version shows the first item and no group.
  e.setCurrentRow(rowOf(e, "03"));
  EXPECT_EQ(e.sendVersionIndex(), 0);
  EXPECT_FALSE(e.consentGroupVisible());
  EXPECT_EQ(e.cellText(e.currentRow(), 3), QString());
  e.setCurrentRow(rowOf(e, "11"));
  EXPECT_EQ(e.sendVersionIndex(), 1);
  EXPECT_TRUE(e.consentGroupVisible());
  EXPECT_EQ(e.cellText(e.currentRow(), 3), QStringLiteral("적용"));

  // One queued No answers the edit warning. Edit then returns false and the row stays in browse
  // mode.
  f.messages.answerNo();
  EXPECT_FALSE(e.run(Command::Edit));
  EXPECT_EQ(f.messages.log(), QStringList{kEditWarning});
  EXPECT_FALSE(e.editing());

  // Editing the row whose version is empty asks for one.
  f.messages.clear();
  e.setCurrentRow(rowOf(e, "03"));
  f.messages.answerYes();
  // With Yes the edit starts and the focus goes to the code field.
  ASSERT_TRUE(e.run(Command::Edit));
  EXPECT_EQ(e.focus(), QStringLiteral("Id"));
  EXPECT_EQ(e.sendVersionIndex(), -1);
  EXPECT_FALSE(e.run(Command::Save));
  EXPECT_EQ(f.messages.last(), QStringLiteral("box(; Ok): 은행송신전문 선택하세요 "));
  // Choosing version 0 is enough to save, and the two checks are stored as 0 rather than NULL.
  e.setValue(BankCodeEditor::kSendVersion, "0");
  ASSERT_TRUE(e.run(Command::Save));
  EXPECT_EQ(f.rows("SELECT Id, Name, SENDVERSION, MoneyLaw, JuminCheck FROM BankCode WHERE Id = '03'"),
            QStringList{"03|기업|0|0|0"});

  // Two selected banks go after both questions.
  f.messages.clear();
  // Both selected rows are handled by one Delete. The first run answers Yes to the warning and No
  // to the count question, so it deletes nothing.
  e.setSelectedRows({rowOf(e, "03"), rowOf(e, "04")});
  f.messages.answerYes().answerNo();
  EXPECT_FALSE(e.run(Command::Delete));
  f.messages.answerYes().answerYes();
  ASSERT_TRUE(e.run(Command::Delete));
  // The second run asks both questions again, so a Yes given earlier does not skip the warning
  // next time.
  EXPECT_EQ(f.messages.log(), (QStringList{kDeleteWarning, "confirm(No): 선택된 2 개의 자료를 삭제하시겠습니까?",
                                           kDeleteWarning, "confirm(No): 선택된 2 개의 자료를 삭제하시겠습니까?"}));
  EXPECT_EQ(f.rows("SELECT COUNT(*) FROM BankCode WHERE Id IN ('03', '04')"), QStringList{"0"});
  // Each deleted bank gets its own line, in the order of the selection, after the earlier edit
  // line.
  EXPECT_EQ(f.logLines(), (QStringList{kCaption + " 수정, ID 03, Name 기업", kCaption + " 삭제, ID 03, Name 기업",
                                       kCaption + " 삭제, ID 04, Name 국민"}));
}
