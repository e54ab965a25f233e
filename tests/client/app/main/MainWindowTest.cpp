/*
 * Builds TfmMain over the fixture context with fake data, upgrade and backup services and two fake
 * work screens, then checks what the user sees: the menus rendered as text lines, the panel the
 * stack shows, the title bar's close button, the messages and the monthly log. Work screens record
 * create, ask and free in a shared journal, and deferred deletions are flushed by hand so that the
 * journal order can be compared. Start rules are driven by the command-line arguments and the
 * COM-TYPE registry value. First-show work is checked through the calls the fake data service
 * records.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStackedWidget>
#include <QWindow>

#include "client/app/AppNames.h"
#include "client/app/forms/NoticePanel.h"
#include "client/app/forms/NoticeTicker.h"
#include "client/app/forms/PicturePanel.h"
#include "client/app/forms/TfmMain.h"
#include "common/Cp949.h"
#include "tests/client/app/main/Fakes.h"

namespace {

// The visible menus as the user sees them: "top:" lines, then the entries; "-" a line, "!" a
// disabled entry, "sub ▸ entry" inside a submenu.
void describeMenu(const QMenu* menu, const QString& prefix, QStringList& out) {
  // Depth-first: a submenu's entries follow its own line, with its caption and " ▸ " added to the
  // prefix, so nested entries read "sub ▸ entry".
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      out << prefix + QStringLiteral("-");
      continue;
    }
    // The "!" goes before the prefix, so a disabled entry inside a submenu reads "!sub ▸ entry",
    // as the expected lists write it.
    out << (a->isEnabled() ? QString() : QStringLiteral("!")) + prefix + a->text();
    if (a->menu()) describeMenu(a->menu(), prefix + a->text() + QStringLiteral(" ▸ "), out);
  }
}

QStringList visibleMenus(const TfmMain& window) {
  QStringList out;
  for (QAction* top : window.menuBar()->actions()) {
    // Hidden top entries and top entries without a drop-down are left out, so only the menu set
    // now shown is listed.
    if (!top->isVisible() || !top->menu()) continue;
    out << top->text() + QStringLiteral(":");
    describeMenu(top->menu(), QString(), out);
  }
  return out;
}

// The visible entry `caption` of the visible top entry `top`.
QAction* entry(const TfmMain& window, const QString& top, const QString& caption) {
  // Searches only the first level of the top entry's menu; an entry inside a submenu is never
  // found here.
  for (QAction* t : window.menuBar()->actions())
    if (t->isVisible() && t->text() == top && t->menu())
      for (QAction* a : t->menu()->actions())
        if (a->text() == caption) return a;
  // Records a non-fatal gtest failure naming both captions and returns nullptr.
  ADD_FAILURE() << "no entry " << caption.toStdString() << " in " << top.toStdString();
  return nullptr;
}

// Code entries shared by the 코드설정 menu of the full menu set and the 코드보기 menu of the work-screen
// set; each "-" is a separator line as describeMenu writes it.
const QStringList kCodeEntries{
    QStringLiteral("은행 코드"),
    QStringLiteral("-"),
    QStringLiteral("대량입금 자금구분 코드"),
    QStringLiteral("대량출금(아파트뱅킹) 자금구분 코드"),
    QStringLiteral("대량입.출금 화일구분 코드"),
    QStringLiteral("처리결과 이체여부 코드"),
    QStringLiteral("대량입.출금 처리결과 코드"),
    QStringLiteral("-"),
    QStringLiteral("자금수납 거래구분 코드"),
    QStringLiteral("자금수납 취소구분 코드"),
    QStringLiteral("-"),
    QStringLiteral("받을어음 거래구분 코드"),
    QStringLiteral("받을어음 취소구분 코드"),
    QStringLiteral("-"),
    QStringLiteral("타점권내역 코드"),
    QStringLiteral("-"),
    QStringLiteral("통장거래구분 코드"),
    QStringLiteral("통장마감 거래구분 코드"),
};

// Expected text of the menu set shown while no work screen is open; autoUpgrade adds a separator
// and the automatic-upgrade entry at the end of 환경설정, which the tests expect only with COM-TYPE 0.
QStringList fullMenu(bool autoUpgrade) {
  QStringList m{
      QStringLiteral("업무:"),           QStringLiteral("대량 입금"),
      QStringLiteral("대량 출금"),       QStringLiteral("아파트 뱅킹"),
      QStringLiteral("-"),               QStringLiteral("대량 입금 그룹 관리"),
      QStringLiteral("대량 출금 그룹 관리"), QStringLiteral("아파트 뱅킹 그룹 관리"),
      QStringLiteral("-"),               QStringLiteral("CMS 자금수납 조회"),
      QStringLiteral("CMS 받을어음 조회"), QStringLiteral("통장 거래내역 조회"),
      QStringLiteral("-"),               QStringLiteral("종료"),
      QStringLiteral("자료전송:"),       QStringLiteral("송신"),
      QStringLiteral("수신"),            QStringLiteral("송수신"),
      QStringLiteral("문서 선택수신 (재수신)"), QStringLiteral("-"),
      QStringLiteral("송신 결과 조회"),  QStringLiteral("이체상황조회"),
      QStringLiteral("코드설정:"),       QStringLiteral("출금동의 등록/해지"),
      QStringLiteral("-")};
  m << kCodeEntries;
  m << QStringLiteral("자료관리:") << QStringLiteral("자료받기 (PC로 저장.백업)") << QStringLiteral("자료복구 (불러오기)")
    << QStringLiteral("자료 재정리") << QStringLiteral("-") << QStringLiteral("통합Orin텔레콤으로 자료송신")
    << QStringLiteral("통합Orin텔레콤으로 자료송신 ▸ DB 자료 보내기")
    << QStringLiteral("통합Orin텔레콤으로 자료송신 ▸ 파일 보내기");
  m << QStringLiteral("환경설정:") << QStringLiteral("통신 환경 설정") << QStringLiteral("이용자설정 (이용기관)")
    << QStringLiteral("-") << QStringLiteral("S/W 비밀번호 설정") << QStringLiteral("화면 설정")
    << QStringLiteral("기타 설정");
  if (autoUpgrade) m << QStringLiteral("-") << QStringLiteral("자동업그레이드설정");
  m << QStringLiteral("기타:") << QStringLiteral("공무원 급여 자료 변환") << QStringLiteral("메모 화일 편집")
    << QStringLiteral("공지 사항 보기") << QStringLiteral("출금동의신청(예:엑셀파일)") << QStringLiteral("사용 환경 정보")
    << QStringLiteral("-") << QStringLiteral("가온 보담 펌뱅킹은...");
  return m;
}

// Expected text of the menu set shown over a work screen. The work, sending and data entries are
// disabled, 종료 becomes 닫기, and the codes move under 코드보기 with an extra 출금이체 신청 entry. 기타 drops two
// entries and gains two conversion entries, and the automatic-upgrade entry never appears.
QStringList workMenu() {
  QStringList m{QStringLiteral("업무:"),
                QStringLiteral("!대량 입금"),
                QStringLiteral("!대량 출금"),
                QStringLiteral("!아파트 뱅킹"),
                QStringLiteral("-"),
                QStringLiteral("!대량 입금 그룹 관리"),
                QStringLiteral("!대량 출금 그룹 관리"),
                QStringLiteral("!아파트 뱅킹 그룹 관리"),
                QStringLiteral("-"),
                QStringLiteral("!CMS 자금수납 조회"),
                QStringLiteral("!CMS 받을어음 조회"),
                QStringLiteral("!통장 거래내역 조회"),
                QStringLiteral("-"),
                QStringLiteral("닫기"),
                QStringLiteral("자료전송:"),
                QStringLiteral("!송신"),
                QStringLiteral("!수신"),
                QStringLiteral("!송수신"),
                QStringLiteral("!문서 선택 수신 (재수신)"),
                QStringLiteral("-"),
                QStringLiteral("송신 결과 조회"),
                QStringLiteral("이체상황조회"),
                QStringLiteral("코드보기:"),
                QStringLiteral("!출금동의 등록/해지"),
                QStringLiteral("-")};
  m << kCodeEntries;
  m << QStringLiteral("-") << QStringLiteral("출금이체 신청");
  m << QStringLiteral("자료관리:") << QStringLiteral("!자료받기 (PC로 저장.백업)") << QStringLiteral("!자료복구 (불러오기)")
    << QStringLiteral("!자료 재정리") << QStringLiteral("-") << QStringLiteral("!통합Orin텔레콤으로 자료송신")
    << QStringLiteral("!통합Orin텔레콤으로 자료송신 ▸ DB 자료 보내기")
    << QStringLiteral("!통합Orin텔레콤으로 자료송신 ▸ 파일 보내기");
  m << QStringLiteral("환경설정:") << QStringLiteral("통신 환경 설정") << QStringLiteral("이용자설정 (이용기관) 보기")
    << QStringLiteral("-") << QStringLiteral("S/W 비밀번호 설정") << QStringLiteral("화면 설정")
    << QStringLiteral("기타 설정");
  m << QStringLiteral("기타:") << QStringLiteral("공무원 급여 자료 변환") << QStringLiteral("메모 화일 편집")
    << QStringLiteral("공지 사항 보기") << QStringLiteral("-") << QStringLiteral("가온 보담 펌뱅킹은...")
    << QStringLiteral("-") << QStringLiteral("축협->가온전산실로") << QStringLiteral("축협->가온계좌로 변환");
  return m;
}

// Processes pending deleteLater deletions now, so that closed FakeScreens run their destructors
// and write "free N" before the journal is compared.
void freeClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

struct MainFixture : ContextFixture {
  // The first argument stands for the program name; tests add further ones such as test or
  // upgrade.
  explicit MainFixture(QStringList arguments = {QStringLiteral("FbTarn")}) { services.arguments = arguments; }
  // Work screens closed during a test are deleted later, and they write into `journal`: free them
  // while it still exists, not during a later test's event loop.
  ~MainFixture() { freeClosedWindows(); }

  // nullopt leaves COM-TYPE unwritten, a case the upgrade test checks separately from COM-TYPE 1.
  void setConnectionType(std::optional<quint32> type) {
    if (type) registry.setInteger(app::kCommKey, QStringLiteral("COM-TYPE"), *type);
  }

  // The services must point at the fakes before construction, since constructing TfmMain already
  // runs the upgrade check and can request the end. Only the deposit and withdrawal header screens
  // are registered. Each factory builds a FakeScreen that shares the fixture's journal and agrees
  // flag by reference, so a test can change the close answer after the screen exists.
  std::unique_ptr<TfmMain> make() {
    services.data = &data;
    services.upgrade = &upgrade;
    services.backup = &backup;
    auto window = std::make_unique<TfmMain>(context, services);
    for (WorkScreenKind kind : {WorkScreenKind::DepositHeaders, WorkScreenKind::WithdrawalHeaders})
      window->catalog().addScreen(kind, [this, kind](QWidget*) { return new FakeScreen(kind, journal, agrees); });
    return window;
  }

  TfmMain::Services services;
  FakeData data;
  FakeUpgrade upgrade;
  FakeBackup backup;
  QStringList journal;
  bool agrees = true;
};

// Saves the window, with the 업무 menu dropped down, for the documentation of the screens.
void saveScreenshot(TfmMain& window, const QString& name) {
  // Without FBTARN_SCREENSHOTS set, the function returns before touching the window.
  const QString folder = qEnvironmentVariable("FBTARN_SCREENSHOTS");
  if (folder.isEmpty()) return;
  // The operator's page as it appears when it could be fetched.
  window.firstShow();
  NoticePanel* notice = window.picturePanel()->notice();
  notice->loader()->abort();
  notice->setHtml(QStringLiteral("<h3 style='color:#1f4f8f'>공지사항</h3><p><b>12월 정기 점검 안내</b></p>"
                                 "<p>12월 20일(토) 02:00 ~ 06:00 사이 서버 점검으로 송수신이 중단됩니다.</p><hr>"
                                 "<p>연말 대량이체는 마감 하루 전까지 송신하여 주십시오.</p>"));
  notice->show();
  window.show();
  QCoreApplication::processEvents();
  // A popup menu is its own top-level window and does not appear in the window's grab. So the 업무
  // menu is popped up below its title, grabbed separately, painted onto the image at the same
  // point, then hidden again.
  QImage image = window.grab().toImage();
  QMenu* work = nullptr;
  for (QAction* t : window.menuBar()->actions())
    if (t->isVisible() && t->menu() && t->text() == QStringLiteral("업무")) work = t->menu();
  if (work) {
    const QRect at = window.menuBar()->actionGeometry(work->menuAction());
    work->popup(window.menuBar()->mapTo(&window, at.bottomLeft()));
    QCoreApplication::processEvents();
    QPainter p(&image);
    p.drawPixmap(window.menuBar()->mapTo(&window, at.bottomLeft()), work->grab());
    work->hide();
  }
  image.save(QDir(folder).filePath(name));
}

}  // namespace

TEST(MainWindow, MenusSwitchAsAWorkScreenOpensAndCloses) {
  MainFixture f;
  // COM-TYPE 0 makes the full menu carry the automatic-upgrade entry.
  f.setConnectionType(0);
  auto window = f.make();
  auto* stack = window->findChild<QStackedWidget*>();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("가온 보담 펌뱅킹 서비스[중앙회가온] [버전: 4.0.0.4]"));
  EXPECT_EQ(visibleMenus(*window), fullMenu(true));
  EXPECT_EQ(stack->currentWidget(), window->picturePanel());
  saveScreenshot(*window, QStringLiteral("main-full-menu.png"));

  // The 대량 입금 entry opens the deposit header screen, kind 0 in the journal, inside the MDI area,
  // and the stack switches from the picture panel to it.
  entry(*window, QStringLiteral("업무"), QStringLiteral("대량 입금"))->trigger();
  EXPECT_EQ(visibleMenus(*window), workMenu());
  EXPECT_EQ(stack->currentWidget(), window->mdiArea());
  ASSERT_NE(window->workScreen(), nullptr);
  EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);
  QAction* close = entry(*window, QStringLiteral("업무"), QStringLiteral("닫기"));
  EXPECT_EQ(close->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
  saveScreenshot(*window, QStringLiteral("main-work-screen-menu.png"));

  // Closing asks the screen once; its deletion is deferred, so freeClosedWindows must run before
  // the journal can show free 0.
  close->trigger();
  freeClosedWindows();
  EXPECT_EQ(visibleMenus(*window), fullMenu(true));
  EXPECT_EQ(stack->currentWidget(), window->picturePanel());
  EXPECT_EQ(f.journal, (QStringList{QStringLiteral("create 0"), QStringLiteral("ask 0"), QStringLiteral("free 0")}));
  EXPECT_TRUE(f.messages.log().isEmpty());
}

TEST(MainWindow, OneWorkScreenAtATimeAndOnlyWhenTheOpenOneAgreesToClose) {
  MainFixture f;
  // No COM-TYPE is set here, so the full menu checked at the end has no automatic-upgrade entry.
  auto window = f.make();
  const QStringList opened{QStringLiteral("create 0")};

  EXPECT_TRUE(window->openWorkScreen(WorkScreenKind::DepositHeaders));
  EXPECT_FALSE(window->openWorkScreen(WorkScreenKind::DepositHeaders));  // the same kind: nothing, not even asked
  EXPECT_EQ(f.journal, opened);

  // With agrees false, opening a different kind asks the open screen, is refused, and neither
  // creates the new screen nor closes the old one.
  f.agrees = false;
  EXPECT_FALSE(window->openWorkScreen(WorkScreenKind::WithdrawalHeaders));
  EXPECT_EQ(window->workScreen()->kind(), WorkScreenKind::DepositHeaders);
  EXPECT_EQ(f.journal, opened + QStringList{QStringLiteral("ask 0")});

  // A screen not built yet: it says so, and the open one is not disturbed.
  f.journal.clear();
  // The journal stays empty afterwards, so the open screen is not asked to close before the
  // not-ready message and stays open.
  window->picturePanel()->button(4)->click();  // the collection inquiry
  EXPECT_TRUE(f.journal.isEmpty());
  EXPECT_EQ(f.messages.log(), QStringList{QStringLiteral("information: 준비 중인 기능입니다.")});

  f.agrees = true;
  EXPECT_TRUE(window->openWorkScreen(WorkScreenKind::WithdrawalHeaders));
  freeClosedWindows();
  // Order: the old screen is asked and agrees, and the new one is created. The old one's deferred
  // deletion runs only at freeClosedWindows, so free 0 comes last and one subwindow remains.
  EXPECT_EQ(f.journal, (QStringList{QStringLiteral("ask 0"), QStringLiteral("create 1"), QStringLiteral("free 0")}));
  EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);

  // The screen's own close button asks the screen.
  f.journal.clear();
  f.agrees = false;
  QMdiSubWindow* sub = window->mdiArea()->subWindowList().front();
  // The subwindow's own close goes through the screen's close query; refusing keeps both the
  // screen and the work-screen menu.
  EXPECT_FALSE(sub->close());
  EXPECT_EQ(window->workScreen()->kind(), WorkScreenKind::WithdrawalHeaders);
  EXPECT_EQ(visibleMenus(*window), workMenu());
  f.agrees = true;
  // Asks the screen again, which explains the second ask 1. With agreement it closes the screen,
  // and free 1 follows once the deferred deletion runs.
  requestWorkScreenClose(window->workScreen()->widget());
  freeClosedWindows();
  EXPECT_EQ(window->workScreen(), nullptr);
  EXPECT_EQ(visibleMenus(*window), fullMenu(false));
  EXPECT_EQ(f.journal, (QStringList{QStringLiteral("ask 1"), QStringLiteral("ask 1"), QStringLiteral("free 1")}));
}

TEST(MainWindow, TheTitleBarsCloseDoesNotEndTheClientOverAWorkScreen) {
  MainFixture f;
  auto window = f.make();
  window->show();
  // While no work screen is open, the title bar keeps its close button.
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  ASSERT_TRUE(window->openWorkScreen(WorkScreenKind::DepositHeaders));
  // The close button is disabled, as the system menu's Close; the window stays shown.
  EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  // Checked on the native window's flags as well as the widget's.
  EXPECT_FALSE(window->windowHandle()->flags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(window->isVisible());
  // A close the desktop delivers all the same (the screen would agree) ends nothing and says so.
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_NE(window->workScreen(), nullptr);
  EXPECT_EQ(f.messages.log(), QStringList{QStringLiteral("information: ") + TfmMain::kCloseScreenFirst});
  // Only create 0 is in the journal: the main window's close was refused without calling the
  // screen's close query.
  EXPECT_EQ(f.journal, QStringList{QStringLiteral("create 0")});

  // Closing the work screen gives the close button back in both places, after which the window
  // closes normally.
  ASSERT_TRUE(window->closeWorkScreen());
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(window->windowHandle()->flags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(window->close());
}

TEST(MainWindow, UpgradeCheckAndItsEntryFollowTheConnectionTypeAndTheTestParameter) {
  // Per case: the program arguments, the COM-TYPE value or nullopt for none, the upgrade-check
  // runs expected at construction, whether the automatic-upgrade entry shows, and the expected
  // failure-handling flag.
  struct Case {
    QStringList arguments;
    std::optional<quint32> connectionType;
    int checks;
    bool entry;
    bool failureHandling;
  };
  const QString exe = QStringLiteral("FbTarn");
  // Traces: test in lower or upper case turns the check off and failure handling on, also with
  // UPGRADE after it. TESTING is not taken as the test parameter, so it behaves like no argument.
  // A missing COM-TYPE or COM-TYPE 1 neither checks nor shows the entry.
  const Case cases[] = {
      {{exe}, 0, 1, true, false},
      {{exe, QStringLiteral("test")}, 0, 0, true, true},
      {{exe, QStringLiteral("TEST"), QStringLiteral("UPGRADE")}, 0, 0, true, true},
      {{exe}, std::nullopt, 0, false, false},
      {{exe}, 1, 0, false, false},
      {{exe, QStringLiteral("TESTING")}, 0, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString() + " COM-TYPE " +
                 (c.connectionType ? std::to_string(*c.connectionType) : std::string("missing")));
    MainFixture f(c.arguments);
    f.setConnectionType(c.connectionType);
    auto window = f.make();
    EXPECT_EQ(f.upgrade.runs, c.checks);
    EXPECT_EQ(visibleMenus(*window), fullMenu(c.entry));
    EXPECT_EQ(window->logic().failureHandling(), c.failureHandling);
    // The flag must match both on the logic object and on the shared context.
    EXPECT_EQ(f.context.failureHandling, c.failureHandling);
    // today() is the fixed clock's day in yyyyMMdd form.
    EXPECT_EQ(window->logic().today(), QStringLiteral("20081105"));
    // Without a started upgrade, no end is requested in any case.
    EXPECT_FALSE(window->endRequested());
  }
}

TEST(MainWindow, AStartedUpgradeEndsTheClientBeforeAnythingElse) {
  MainFixture f;
  f.setConnectionType(0);
  // The fake reports a started upgrade, which the constructor answers by requesting the end.
  f.upgrade.startsUpgrade = true;
  auto window = f.make();
  EXPECT_TRUE(window->endRequested());
  // Before ending, the program's version and folder are written under the Setup.exe subkey of the
  // upgrade key.
  EXPECT_EQ(f.registry.readString(app::kUpgradeKey + QStringLiteral("\\Setup.exe"), QStringLiteral("Ver")),
            QStringLiteral("4.0.0.4"));
  EXPECT_EQ(f.registry.readString(app::kUpgradeKey + QStringLiteral("\\Setup.exe"), QStringLiteral("Dir")),
            f.folders.program);
  // Send/Old is not created, which is how this test sees that later start steps did not run.
  EXPECT_FALSE(QFileInfo::exists(f.home.path(QStringLiteral("Send/Old"))));
}

TEST(MainWindow, FirstShowOpensTheDataAndBuildsTheCodeLists) {
  MainFixture f;
  // The user-info key exists without AppTypeCode, so first show writes the default KEX.
  f.registry.createKey(app::kUserInfoKey);
  // Trace: " 1234567 " trims to 1234567, which the third row repeats, and that row's blank
  // apartment code is dropped. APT0001 appears twice. Codes come from both fields; deduplicated
  // and sorted, they give 0987654, 1234567, APT0001.
  f.data.users = {{QStringLiteral(" 1234567 "), QString()},
                  {QString(), QStringLiteral("APT0001")},
                  {QStringLiteral("1234567"), QStringLiteral("   ")},
                  {QStringLiteral("0987654"), QStringLiteral("APT0001")}};
  f.data.banks = {QStringLiteral("88"), QStringLiteral("11"), QStringLiteral("10")};
  auto window = f.make();
  window->show();
  QCoreApplication::processEvents();  // the first show runs right after the window appears
  ASSERT_TRUE(window->firstShown());
  // First show only opens and upgrades the data; with no upgrade argument, no backup or reopen
  // follows.
  EXPECT_EQ(f.data.calls, QStringList{QStringLiteral("openAndUpgrade")});
  EXPECT_EQ(window->codeLists().institutions(),
            (QStringList{QStringLiteral("0987654"), QStringLiteral("1234567"), QStringLiteral("APT0001")}));
  EXPECT_EQ(window->codeLists().banks(), (QStringList{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("88")}));
  EXPECT_EQ(f.registry.readString(app::kUserInfoKey, QStringLiteral("AppTypeCode")), QStringLiteral("KEX"));
  EXPECT_FALSE(window->picturePanel()->notice()->isVisible());

  // Editing the bank codes rebuilds the lists; viewing them (work-screen menu) does not.
  f.data.banks << QStringLiteral("20");
  // Over a work screen, the bank-code entry sits under 코드보기 and leaves the lists at 3 codes,
  // though the fake now has 4; from the full menu's 코드설정 it rebuilds them to 4.
  window->openWorkScreen(WorkScreenKind::DepositHeaders);
  entry(*window, QStringLiteral("코드보기"), QStringLiteral("은행 코드"))->trigger();
  EXPECT_EQ(window->codeLists().banks().size(), 3);
  window->closeWorkScreen();
  entry(*window, QStringLiteral("코드설정"), QStringLiteral("은행 코드"))->trigger();
  EXPECT_EQ(window->codeLists().banks().size(), 4);
}

TEST(MainWindowLogic, AppTypeCodeIsWrittenOnlyWhenTheKeyExistsAndTheValueDoesNot) {
  struct Case {
    const char* name;
    std::function<void(Registry&)> setup;
    std::optional<QString> expected;
  };
  const QString key = app::kUserInfoKey;
  const QString other = QStringLiteral("XYZ");
  // Cases: without the key, it stays absent; a key without the value gets KEX; any existing value
  // is kept, even an empty one. The value is also found under a differently cased name, so
  // APPTYPECODE counts as present.
  const Case cases[] = {
      {"no key", [](Registry&) {}, std::nullopt},
      {"key without value", [&](Registry& r) { r.setString(key, QStringLiteral("LOGINID"), QStringLiteral("A")); },
       QStringLiteral("KEX")},
      {"other value", [&](Registry& r) { r.setString(key, QStringLiteral("AppTypeCode"), other); }, other},
      {"empty value", [&](Registry& r) { r.setString(key, QStringLiteral("AppTypeCode"), QString()); }, QString()},
      {"upper-case name", [&](Registry& r) { r.setString(key, QStringLiteral("APPTYPECODE"), other); }, other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    Registry registry(home.registryPath());
    c.setup(registry);
    MainWindowLogic::ensureAppTypeCode(registry);
    EXPECT_EQ(registry.readString(key, QStringLiteral("AppTypeCode")), c.expected);
    // The key exists afterwards exactly when a value is expected, so ensureAppTypeCode never
    // creates the key itself.
    EXPECT_EQ(registry.keyExists(key), c.expected.has_value());
  }
}

TEST(MainWindow, FirstStartAfterAnUpgradeBacksTheDataUpAndReopensIt) {
  // The upgrade argument marks the first start after an automatic upgrade.
  MainFixture f({QStringLiteral("FbTarn"), QStringLiteral("upgrade")});
  auto window = f.make();
  window->firstShow();
  // The automatic backup folder is named after the fixed clock's date and time as yyyyMMddhhmmss
  // digits under AUTODB_BACKUP in the program folder, and it must exist as a directory.
  const QString folder = f.folders.program + QStringLiteral("AUTODB_BACKUP/20081105093000/");
  EXPECT_EQ(f.backup.folders, QStringList{folder});
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(f.backup.interactive, 1);
  // The connection is closed for the backup and all tables are reopened afterwards, in that order.
  EXPECT_EQ(f.data.calls, (QStringList{QStringLiteral("openAndUpgrade"), QStringLiteral("closeConnection"),
                                       QStringLiteral("openAllTables")}));
  // Messages come in order: the notice box, the wait message while the data open again, and the
  // completion message.
  EXPECT_EQ(f.messages.log(),
            (QStringList{QStringLiteral("box(자료 백업; Ok):  자동 업그레이드 후 첫 실행입니다.\r\n\r\n 데이타 손실 방지를 "
                                        "위해 현재 자료를 백업 합니다."),
                         QStringLiteral("wait: 자료를 열고 있습니다."),
                         QStringLiteral("information: 자료 받기가 완료되었습니다.")}));
  EXPECT_TRUE(window->isEnabled());

  // A failing backup still leaves the data open and the window usable; the failure goes on to
  // the error handler.
  MainFixture g({QStringLiteral("FbTarn"), QStringLiteral("UPGRADE")});
  g.backup.throws = true;
  auto second = g.make();
  // The backup's exception leaves firstShow, yet the checks below show the tables reopened, the
  // window enabled and the wait message hidden.
  EXPECT_THROW(second->firstShow(), std::runtime_error);
  EXPECT_EQ(g.data.calls.back(), QStringLiteral("openAllTables"));
  EXPECT_TRUE(second->isEnabled());
  EXPECT_FALSE(g.messages.waitVisible());
}

TEST(MainWindow, StartEndAndUnhandledErrorsGoToTheMonthlyLog) {
  MainFixture f;
  auto window = f.make();
  // reportUnhandled both shows the error and writes it to the log, between the start and end
  // entries.
  window->logic().reportUnhandled(QStringLiteral("테이블을 열 수 없습니다."));
  EXPECT_EQ(f.messages.log(), QStringList{QStringLiteral("error: 테이블을 열 수 없습니다.")});
  // Closing with no work screen succeeds, stops the ticker and closes the data connection.
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->ticker()->running());
  EXPECT_EQ(f.data.calls, QStringList{QStringLiteral("closeConnection")});
  // The monthly log is CP949 text with CRLF lines: the day, the time, a column holding 에러 for
  // errors and spaces otherwise, then the text. Start and end each write one line.
  EXPECT_EQ(cp949::decode(f.logFile()),
            QStringLiteral("05 09:30:00      가온 보담 펌뱅킹 서비스[중앙회가온] 시작\r\n"
                           "05 09:30:00 에러 테이블을 열 수 없습니다.\r\n"
                           "05 09:30:00      가온 보담 펌뱅킹 서비스[중앙회가온] 종료\r\n"));
}

TEST(MainWindow, StartPictureAndNoticeColoursFromTheSettingsFile) {
  {
    MainFixture f;
    // Colours are integers with red in the low byte: 255 yields red text and 0xFF0000 a blue
    // background, as the checks below show.
    ASSERT_TRUE(f.firm.setNoticeColors(255, 0xFF0000));
    auto window = f.make();  // no picture file: the drawn picture, no message
    EXPECT_TRUE(f.messages.log().isEmpty());
    EXPECT_FALSE(window->picturePanel()->hasOwnBackground());
    EXPECT_EQ(window->ticker()->textColor(), QColor(255, 0, 0));
    EXPECT_EQ(window->ticker()->backColor(), QColor(0, 0, 255));
    // The ticker starts hidden, with the help-desk line as its caption.
    EXPECT_TRUE(window->ticker()->isHidden());
    EXPECT_EQ(window->ticker()->caption(), app::kHelpDesk);
    EXPECT_EQ(window->helpDeskLine()->text(), app::kHelpDesk);
  }
  {
    MainFixture f;
    // With no picture named in the settings, Bmps/Main_Space.bmp is read; an unreadable one gives
    // one information message and falls back to the drawn picture.
    f.home.write(QStringLiteral("Bmps/Main_Space.bmp"), "BM this is not a picture");
    auto window = f.make();
    EXPECT_EQ(f.messages.log(),
              QStringList{QStringLiteral("information: 초기화면의 그림파일 \"Main_Space.bmp\"을 읽을 수 없습니다.")});
    EXPECT_FALSE(window->picturePanel()->hasOwnBackground());
  }
  {
    MainFixture f;
    // A picture named in the settings and saved as a real BMP in the pictures folder becomes the
    // panel's own background, with no message.
    ASSERT_TRUE(f.firm.setPictureName(QStringLiteral("Main_Sea.bmp")));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QDir().mkpath(f.folders.pictures);
    ASSERT_TRUE(picture.save(f.folders.pictures + QStringLiteral("Main_Sea.bmp"), "BMP"));
    auto window = f.make();
    EXPECT_TRUE(f.messages.log().isEmpty());
    EXPECT_TRUE(window->picturePanel()->hasOwnBackground());
  }
}

TEST(MainWindow, PictureButtonsCarryTheirToolTipsAndRunTheirEntries) {
  MainFixture f;
  auto window = f.make();
  PicturePanel* panel = window->picturePanel();
  EXPECT_EQ(panel->button(1)->toolTip(), QStringLiteral("기업체 모계좌에서 거래대상자의 계좌로 일괄이체하는 서비스"));
  EXPECT_EQ(panel->button(2)->toolTip(),
            QStringLiteral("대상자의 계좌에서 각종 수납대금을 출금하여\n기업체의 수납모계좌로 일괄 자동이체 처리하는 서비스"));
  EXPECT_EQ(panel->button(7)->toolTip(), QStringLiteral("프로그램 종료"));
  // Each of the seven buttons keeps its tool tip up for 30000 ms.
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(panel->button(n)->toolTipDuration(), 30000) << n;

  panel->button(2)->click();
  EXPECT_EQ(window->workScreen()->kind(), WorkScreenKind::WithdrawalHeaders);
  window->closeWorkScreen();

  int consoleRuns = 0;
  // The send-receive action is replaced by a counter, so button 6 runs it without a real
  // connection.
  window->catalog().setAction(Command::SendReceive, [&](const MenuItem&) { ++consoleRuns; });
  f.home.write(QStringLiteral("Result/Notice.inf"), *cp949::encode(QStringLiteral("시스템 점검 안내\r\n둘째 줄\r\n")));
  panel->button(6)->click();
  EXPECT_EQ(consoleRuns, 1);
  // The first line of the CP949 notice file, followed by " (", becomes the ticker caption.
  EXPECT_TRUE(window->ticker()->caption().startsWith(QStringLiteral("시스템 점검 안내 (")));

  window->show();
  // Button 7 ends the program by closing the shown main window.
  panel->button(7)->click();
  EXPECT_FALSE(window->isVisible());
}
