/*
 * Tests the monthly activity log, the error list saved and offered for viewing, and the file
 * helpers that count, list, copy with a time stamp and delete files. A fixed clock sets every
 * date, so file names and stamps can be compared exactly. A recording shell notes which documents
 * were asked to open. Logs and error lists are CP949, so expected bytes are built with
 * cp949::encode and read back with cp949::decode.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "client/app/ActivityLog.h"
#include "client/app/ErrorList.h"
#include "client/app/FileOps.h"
#include "common/Clock.h"
#include "common/Cp949.h"
#include "platform/shell/Shell.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempHome.h"

namespace {

// openDocument records the path and reports success; the other calls return fixed values, pid 1
// and no processes.
class RecordingShell final : public Shell {
 public:
  bool openDocument(const QString& path) override {
    opened << path;
    return true;
  }
  bool startProgram(const QString&, const QStringList&) override { return true; }
  QList<ProcessInfo> processes() const override { return {}; }
  qint64 currentPid() const override { return 1; }
  QStringList opened;
};

}  // namespace

// The file name is yyyyMM.log in the program folder, taken from the clock, so moving the clock to
// December changes fileName. A line starts with day and time; an error entry carries an error word
// while a normal one is padded with blanks. A character outside CP949 becomes <U+XXXX>.
TEST(ActivityLog, MonthlyFileAndLineFormat) {
  TempHome home;
  FixedClock clock(QDateTime(QDate(2008, 11, 5), QTime(9, 30, 0)));
  ActivityLog log(home.program(), clock);
  EXPECT_EQ(log.log(QStringLiteral("대량입금 입력"), true), home.program() + QStringLiteral("200811.log"));
  clock.set(QDateTime(QDate(2008, 11, 6), QTime(17, 0, 1)));
  log.log(QStringLiteral("ok 😀"));
  EXPECT_EQ(home.read(QStringLiteral("200811.log")),
            "05 09:30:00" + *cp949::encode(QStringLiteral(" 에러 ")) + *cp949::encode(QStringLiteral("대량입금 입력")) +
                "\r\n06 17:00:01      ok <U+1F600>\r\n");
  clock.set(QDateTime(QDate(2008, 12, 1), QTime(0, 0, 0)));
  EXPECT_EQ(log.fileName(), home.program() + QStringLiteral("200812.log"));
}

// Message lines are joined with " | ". CR, LF and CRLF all count as breaks, empty lines are
// dropped and each piece is trimmed. Tabs stay, and other control characters become <U+XXXX>.
TEST(ActivityLog, OneEntryIsOneLine) {
  const QDateTime at(QDate(2008, 11, 5), QTime(9, 30, 0));
  struct Case {
    QString message;
    QString line;
  };
  const Case cases[] = {
      {QStringLiteral("자료를 사용할수가 없습니다.\r\rPC를 재시작한 후\r\n다시 \n\n 하십시오.\r"),
       QStringLiteral("자료를 사용할수가 없습니다. | PC를 재시작한 후 | 다시 | 하십시오.")},
      {QStringLiteral("\r\n 자동 업그레이드 후 첫 실행입니다."), QStringLiteral("자동 업그레이드 후 첫 실행입니다.")},
      {QStringLiteral("탭\t그대로, 제어문자\x01\x1b 보임"), QStringLiteral("탭\t그대로, 제어문자<U+0001><U+001B> 보임")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cp949::decode(ActivityLog::formatLine(at, c.message, false)), QStringLiteral("05 09:30:00      ") + c.line);
}

// Each row label and its error go on one CRLF line of Temp/Error.txt. A Yes to the confirmation,
// whose default is No, opens that file through the shell.
TEST(ErrorList, SavesTheListAndOpensItOnYes) {
  TempHome home;
  ScriptedMessages messages;
  RecordingShell shell;
  messages.answerYes();
  showErrorList(home.program(), {QStringLiteral("3행 홍길동"), QStringLiteral("5행")},
                {QStringLiteral("계좌번호 오류"), QStringLiteral("금액 오류")}, messages, shell);
  const QString path = home.program() + QStringLiteral("Temp/Error.txt");
  EXPECT_EQ(cp949::decode(home.read(QStringLiteral("Temp/Error.txt"))),
            QStringLiteral("3행 홍길동   오류 : 계좌번호 오류\r\n5행   오류 : 금액 오류\r\n"));
  EXPECT_EQ(messages.log(),
            QStringList{QStringLiteral("confirm(No): 총 2 건의 자료에서 오류가 발견되었습니다.\r오류 내역은 파일 \"%1\" 에 "
                                       "저장되었습니다.\r\r오류 내역 파일을 열람하시겠습니까?")
                            .arg(path)});
  EXPECT_EQ(shell.opened, QStringList{path});
}

// Folders are not counted. Copying with the stamp flag appends _yyyyMMddhhmmss from the clock, so
// Tong1_1 at 09:30:07 on 5 November 2008 becomes Tong1_1_20081105093007. Deleting clears Send but
// leaves the files under Old.
TEST(FileOps, CountListCopyWithStampAndDelete) {
  TempHome home;
  ScriptedMessages messages;
  FixedClock clock(QDateTime(QDate(2008, 11, 5), QTime(9, 30, 7)));
  home.write(QStringLiteral("Send/Tong1_1"), "a");
  home.write(QStringLiteral("Send/Tong21_1"), "b");
  home.write(QStringLiteral("Send/README.txt"), "c");
  QDir().mkpath(home.program() + QStringLiteral("Send/Old/deep"));
  const QString send = home.program() + QStringLiteral("Send/");
  EXPECT_EQ(files::countFiles(send), 3);  // folders do not count
  EXPECT_EQ(files::listFiles(send, QStringLiteral("Tong*")), (QStringList{QStringLiteral("Tong1_1"), QStringLiteral("Tong21_1")}));
  ASSERT_TRUE(files::copyFiles(send, send + QStringLiteral("Old"), QStringLiteral("Tong*"), true, messages, clock));
  EXPECT_EQ(files::listFiles(send + QStringLiteral("Old"), QStringLiteral("*.*")),
            (QStringList{QStringLiteral("Tong1_1_20081105093007"), QStringLiteral("Tong21_1_20081105093007")}));
  ASSERT_TRUE(files::deleteAllFiles(send, messages));
  EXPECT_EQ(files::countFiles(send), 0);
  EXPECT_EQ(files::countFiles(send + QStringLiteral("Old")), 2);
  EXPECT_TRUE(messages.log().isEmpty());

  // A target that cannot be written is reported, and the copy says so.
  EXPECT_FALSE(files::copyFiles(send + QStringLiteral("Old"), home.program() + QStringLiteral("Send/Old/Tong1_1_20081105093007"),
                                QStringLiteral("*.*"), false, messages, clock));
  EXPECT_EQ(messages.texts(QStringLiteral("error")).size(), 1);
}
