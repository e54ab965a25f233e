/*
 * Tests the guards that run before the main window. First comes a question while the Holdex
 * program from the program folder is running, then a question while another process of the own
 * executable runs, then the software password prompt. It also checks that message boxes raised
 * during the start sit in front of the stay-on-top start window. The fixture's shell supplies
 * process lists and its messages log each prompt as a text line while replaying prepared answers,
 * so each case compares the exact sequence of prompts. start::Outcome::Run or End tells whether
 * the start goes on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

#include "client/app/AppNames.h"
#include "client/app/StartSequence.h"
#include "client/app/forms/StartWindow.h"
#include "common/widgets/QtMessages.h"
#include "tests/client/app/main/Fakes.h"

namespace {

// Each expected log line names the buttons and the default, so a change of default button shows up
// as a mismatch.
const QString kSiblingLine = QStringLiteral("question(Ok|Cancel; default Cancel): ") + start::kSiblingQuestion;
const QString kDuplicateLine = QStringLiteral("question(Ok|Cancel; default Cancel): ") + start::kDuplicateQuestion;
const QString kPasswordLine = QStringLiteral("secret(S/W 비밀번호 확인): 비밀번호");

// Builds a process list from pid and path pairs; {{7, "/opt/fbtarn/Holdex"}} gives one entry with
// pid 7.
QList<ProcessInfo> list(std::initializer_list<std::pair<qint64, const char*>> entries) {
  QList<ProcessInfo> out;
  for (const auto& [pid, exe] : entries) out << ProcessInfo{pid, QString::fromUtf8(exe)};
  return out;
}

}  // namespace

// A process matches only when it sits directly in the program folder and is named Holdex, with or
// without .exe, compared without case. A subfolder, another folder, an extra suffix or another
// name does not match.
TEST(StartGuards, SiblingProgramIsTheProgramFoldersHoldexByFullPathWithoutCase) {
  struct Case {
    const char* executable;
    bool running;
  };
  const Case cases[] = {
      {"/opt/fbtarn/Holdex", true},          {"/opt/fbtarn/Holdex.exe", true},
      {"/OPT/FBTARN/HOLDEX.EXE", true},      {"/opt/fbtarn/holdex", true},
      {"/opt/other/Holdex.exe", false},      {"/opt/fbtarn/Holdex.exe.old", false},
      {"/opt/fbtarn/sub/Holdex.exe", false}, {"/opt/fbtarn/FbTarn", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(start::siblingRunning(list({{7, c.executable}}), QStringLiteral("/opt/fbtarn/")), c.running)
        << c.executable;
}

// The own pid is left out, so the process alone is no duplicate. The path comparison ignores case,
// as pid 55 shows, while the same name in another folder does not count.
TEST(StartGuards, DuplicateIsAnotherProcessOfTheOwnExecutable) {
  const QString own = QStringLiteral("/opt/fbtarn/FbTarn");
  EXPECT_FALSE(start::duplicateRunning(list({{100, "/opt/fbtarn/FbTarn"}}), own, 100));
  EXPECT_TRUE(start::duplicateRunning(list({{100, "/opt/fbtarn/FbTarn"}, {55, "/opt/FBTARN/fbtarn"}}), own, 100));
  EXPECT_FALSE(start::duplicateRunning(list({{100, "/opt/fbtarn/FbTarn"}, {55, "/home/x/FbTarn"}}), own, 100));
}

TEST(StartGuards, QuestionsLoopUntilTheOtherProgramEndsOrTheUserCancels) {
  const char* holdex = "/opt/fbtarn/Holdex.exe";
  const char* self = "/opt/fbtarn/FbTarn";

  // The data-management program ends after the second OK; a second copy after one OK; then the
  // password (none stored: an empty entry starts).
  {
    ContextFixture f;
    // The five lists are read one per check in order. Lists one and two hold Holdex, so the
    // sibling question comes twice and list three ends that loop. List four still has pid 101, so
    // the duplicate question comes once, and list five ends it.
    f.shell.lists = {list({{9, holdex}, {100, self}}), list({{9, holdex}, {100, self}}),
                     list({{100, self}, {101, self}}), list({{100, self}, {101, self}}), list({{100, self}})};
    // Three OKs answer the three questions; the empty entry is then accepted because run gets an
    // empty stored password.
    f.messages.answer(MsgButton::Ok).answer(MsgButton::Ok).answer(MsgButton::Ok).enter(QString());
    start::StartGuards guards(f.messages, f.shell, QStringLiteral("/opt/fbtarn/"));
    EXPECT_EQ(guards.run(QString()), start::Outcome::Run);
    EXPECT_EQ(f.messages.log(),
              (QStringList{kSiblingLine, kSiblingLine, kDuplicateLine, kPasswordLine}));
  }
  // Cancel on either question ends the start at once: no further question, no password.
  {
    ContextFixture f;
    // One list is enough, because Cancel ends the start before another list is read.
    f.shell.lists = {list({{9, holdex}})};
    f.messages.answer(MsgButton::Cancel);
    start::StartGuards guards(f.messages, f.shell, QStringLiteral("/opt/fbtarn/"));
    EXPECT_EQ(guards.run(QString()), start::Outcome::End);
    EXPECT_EQ(f.messages.log(), QStringList{kSiblingLine});
  }
  {
    ContextFixture f;
    f.shell.lists = {list({{100, self}, {101, self}})};
    f.messages.answer(MsgButton::Cancel);
    start::StartGuards guards(f.messages, f.shell, QStringLiteral("/opt/fbtarn/"));
    EXPECT_EQ(guards.run(QString()), start::Outcome::End);
    EXPECT_EQ(f.messages.log(), QStringList{kDuplicateLine});
  }
}

// Each of three wrong entries gets the mismatch notice, and the third ends the start; with no
// stored password an empty entry gives Run.
TEST(StartGuards, PasswordEmptyWhenNoneStoredAndThreeWrongEntriesEnd) {
  ContextFixture f;
  ASSERT_TRUE(f.firm.setSoftwarePassword(QStringLiteral("4321")));
  f.messages.enter(QString()).enter(QStringLiteral("1234")).enter(QStringLiteral("0000"));
  start::StartGuards guards(f.messages, f.shell, f.folders.program);
  EXPECT_EQ(guards.run(f.firm.softwarePassword()), start::Outcome::End);
  EXPECT_EQ(f.messages.texts(QStringLiteral("information")), QStringList(3, QStringLiteral("비밀번호가 다릅니다.")));

  ContextFixture none;
  none.messages.enter(QString());
  start::StartGuards open(none.messages, none.shell, none.folders.program);
  EXPECT_EQ(open.run(none.firm.softwarePassword()), start::Outcome::Run);
}

// A message raised while the start window is up (the account-number library missing, a start
// picture that cannot be read) stands in front of it, not hidden behind the window that stays
// on top.
TEST(StartWindow, MessagesDuringTheStartStandInFrontOfIt) {
  StartWindow start;
  start.showNow();
  ASSERT_TRUE(start.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // With the start window as parent, each box becomes its child and takes the stay-on-top flag
  // while that window is up.
  QtMessages messages(app::kStartWindowCaption);
  messages.setParentWindow(&start);

  QStringList seen;
  // messages.error blocks in a modal loop, so a 20 ms timer acts as the user. It finds the active
  // modal box, records its text, checks it, and accepts it so error can return.
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen << box->text();
    EXPECT_EQ(box->parentWidget(), &start);
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(box->isVisible());
    // Screenshots are saved only when FBTARN_SCREENS_DIR is set.
    const QByteArray folder = qgetenv("FBTARN_SCREENS_DIR");
    if (!folder.isEmpty()) {
      QImage shot = start.grab().toImage();
      shot.save(QString::fromLocal8Bit(folder) + QStringLiteral("/start-window.png"));
      box->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/start-message.png"));
    }
    box->accept();
  });
  user.start(20);
  messages.error(QStringLiteral("계좌번호 검사 라이브러리를 읽을 수 없습니다."));
  EXPECT_EQ(seen, QStringList{QStringLiteral("계좌번호 검사 라이브러리를 읽을 수 없습니다.")});

  // Once the start window is gone, boxes take the window that is active, as before.
  start.hide();
  QWidget main;
  main.show();
  main.activateWindow();
  seen.clear();
  // The first handler is removed, since its check against the start window as parent must not run
  // for the next box.
  QObject::disconnect(&user, nullptr, nullptr, nullptr);
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen << box->text();
    EXPECT_FALSE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    box->accept();
  });
  messages.information(QStringLiteral("끝"));
  EXPECT_EQ(seen, QStringList{QStringLiteral("끝")});
}
