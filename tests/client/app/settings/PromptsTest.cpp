/*
 * Tests the software password prompt and the wait window's counter text against scripted messages
 * that replay prepared entries and log each prompt. The prompt allows three entries, accepts an
 * empty one when no password is stored, and ends at once on cancel.
 */
#include <gtest/gtest.h>

#include "client/app/SoftwarePassword.h"
#include "common/Messages.h"
#include "tests/support/ScriptedMessages.h"

TEST(SoftwarePassword, EmptyEntryStartsWhenNoneIsStored) {
  ScriptedMessages messages;
  messages.enter(QString());
  EXPECT_TRUE(askSoftwarePassword(messages, QString()));
  EXPECT_EQ(messages.log(), QStringList{QStringLiteral("secret(S/W 비밀번호 확인): 비밀번호")});
}

TEST(SoftwarePassword, ThreeMismatchesEndAndCancelEndsAtOnce) {
  ScriptedMessages messages;
  messages.enter(QStringLiteral("a")).enter(QStringLiteral("b")).enter(QStringLiteral("c"));
  // All three scripted entries are used up by the three mismatches, after which the prompt gives
  // up.
  EXPECT_FALSE(askSoftwarePassword(messages, QStringLiteral("1234")));
  EXPECT_EQ(messages.texts(QStringLiteral("information")), QStringList(3, QStringLiteral("비밀번호가 다릅니다.")));
  EXPECT_FALSE(messages.answersLeft());

  ScriptedMessages second;
  second.enter(QStringLiteral("x")).enter(QStringLiteral("1234"));
  EXPECT_TRUE(askSoftwarePassword(second, QStringLiteral("1234")));

  ScriptedMessages cancelled;
  cancelled.cancelInput();
  EXPECT_FALSE(askSoftwarePassword(cancelled, QString()));
}

// Count mode shows current over maximum; percent mode rounds, so 2 of 3 shows 67 % and 5 of 5
// shows 100 %.
TEST(WaitWindow, CounterTextInCountAndPercentMode) {
  EXPECT_EQ(progressCounterText(0, 0, 250, true), QStringLiteral("0/250"));
  EXPECT_EQ(progressCounterText(1, 0, 3, false), QStringLiteral("33 %"));
  EXPECT_EQ(progressCounterText(2, 0, 3, false), QStringLiteral("67 %"));
  EXPECT_EQ(progressCounterText(5, 5, 5, false), QStringLiteral("100 %"));

  ScriptedMessages messages;
  messages.showProgress(QStringLiteral("자료를 복사하고 있습니다."), 0, 4, true);
  messages.stepProgress();
  EXPECT_EQ(messages.counterText(), QStringLiteral("1/4"));
  messages.information(QStringLiteral("완료"));  // closes the wait window first
  EXPECT_FALSE(messages.waitVisible());
}
