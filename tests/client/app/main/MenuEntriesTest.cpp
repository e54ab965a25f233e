// No entry of the main window does nothing without a word: every enabled entry of both menus and
// every picture button, listed from the menus and the panel themselves, is clicked over the areas
// exactly as the program plugs them in, and must open a screen, a dialog, a file chooser, a page,
// close the window, or say something.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include "client/app/AppNames.h"
#include "client/app/MainMenu.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/app/calendar/BusinessCalendar.h"
#include "client/app/forms/ClientAreas.h"
#include "client/app/forms/DataModuleLink.h"
#include "client/app/forms/PicturePanel.h"
#include "client/app/forms/TfmMain.h"
#include "client/db/TDM1.h"
#include "client/maintenance/forms/MaintenanceDesk.h"
#include "tests/client/app/main/Fakes.h"

namespace {

// Every window that shows up while an entry runs is noted and closed again at once, so that
// modal dialogs return; the main window's own close is noted and refused, so the walk goes on.
class WindowWatch : public QObject {
 public:
  explicit WindowWatch(QWidget* main) : main_(main) { qApp->installEventFilter(this); }
  ~WindowWatch() override { qApp->removeEventFilter(this); }

  QStringList shown;
  int mainCloses = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == main_ && event->type() == QEvent::Close) {
      ++mainCloses;
      event->ignore();
      return true;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && w && w->isWindow() && w != main_ && !qobject_cast<QMenu*>(w) &&
        !w->inherits("QTipLabel") && !w->inherits("QComboBoxPrivateContainer")) {
      shown << QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" ") + w->windowTitle();
      QPointer<QWidget> window(w);
      QTimer::singleShot(0, w, [window] {
        if (!window) return;
        if (auto* d = qobject_cast<QDialog*>(window.data()))
          d->reject();
        else
          window->close();
      });
    }
    return false;
  }

 private:
  QWidget* main_;
};

struct Walk : ContextFixture {
  Walk()
      : kontra(binFolder()),
        accounts(kontra, folders),
        dataModule(folders.data),
        link(dataModule, folders.data, messages, log),
        desk(context, link) {
    messages.refuseUnscripted();
    context.accounts = &accounts;
    context.calendar = &calendar;
    // The Internet connection, so that "자동업그레이드설정" is there too; "TEST" keeps the
    // upgrade check from running at start.
    registry.setInteger(app::kCommKey, QStringLiteral("COM-TYPE"), 0);
    TfmMain::Services services;
    services.data = &link;
    services.upgrade = &desk;
    services.backup = &desk;
    services.arguments = QStringList{QStringLiteral("FbTarn"), QStringLiteral("TEST")};
    window = std::make_unique<TfmMain>(context, services);
    registerClientAreas(*window, context, dataModule);
    desk.attach(window->catalog(), window.get());
    window->show();
    window->firstShow();
    watch = std::make_unique<WindowWatch>(window.get());
  }
  ~Walk() {
    watch.reset();
    window->closeWorkScreen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // What the user would notice after `click`; empty when nothing at all happened.
  QStringList effects(const std::function<void()>& click) {
    const int said = messages.log().size(), chosen = choosers.log().size(), shown = watch->shown.size();
    const int opened = shell.opened.size() + shell.started.size(), closes = watch->mainCloses;
    WorkScreenForm* const screen = window->workScreen();
    click();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList out = messages.log().mid(said);
    out << choosers.log().mid(chosen) << watch->shown.mid(shown);
    if (shell.opened.size() + shell.started.size() > opened) out << QStringLiteral("opened a page or program");
    if (watch->mainCloses > closes) out << QStringLiteral("closed the main window");
    if (window->workScreen() != screen) out << QStringLiteral("work screen changed");
    return out;
  }

  KontraLibrary kontra;
  AccountChecks accounts;
  BusinessCalendar calendar;
  db::TDM1 dataModule;
  DataModuleLink link;
  maintenance::MaintenanceDesk desk;
  std::unique_ptr<TfmMain> window;
  std::unique_ptr<WindowWatch> watch;
};

struct Entry {
  QString path;
  QPointer<QAction> action;
};

void collect(QMenu* menu, const QString& prefix, QList<Entry>& out) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isEnabled()) continue;
    const QString path = prefix + QStringLiteral(" ▸ ") + a->text();
    if (a->menu())
      collect(a->menu(), path, out);
    else
      out << Entry{path, a};
  }
}

// The enabled entries of the menu bar's visible top entries, as the user can reach them now.
QList<Entry> reachableEntries(TfmMain& window) {
  QList<Entry> out;
  for (QAction* top : window.menuBar()->actions())
    if (top->isVisible() && top->isEnabled() && top->menu()) collect(top->menu(), top->text(), out);
  return out;
}

// Entries that may still only say that they are not ready: none of the main window's own.
const QStringList kAllowedNotReady{};

}  // namespace

TEST(MenuEntries, EveryEntryAndPictureButtonAnswers) {
  Walk w;
  QStringList dead, notReady, seen;
  auto check = [&](const QString& path, const std::function<void()>& click) {
    const QStringList said = w.effects(click);
    seen << path;
    if (said.isEmpty()) dead << path;
    if (said.contains(QStringLiteral("information: ") + menu::kNotReady) && !kAllowedNotReady.contains(path))
      notReady << path;
  };

  // The full menu, while no work screen is open.
  for (const Entry& e : reachableEntries(*w.window)) {
    check(QStringLiteral("full: ") + e.path, [&] { e.action->trigger(); });
    w.window->closeWorkScreen();
  }
  // The picture buttons.
  for (int number = 1; number <= 7; ++number) {
    PictureButton* button = w.window->picturePanel()->button(number);
    ASSERT_NE(button, nullptr) << number;
    check(QStringLiteral("picture button %1").arg(number), [&] { button->click(); });
    w.window->closeWorkScreen();
  }
  // The work-screen menu, over an open apartment batch screen (the livestock entries belong to it).
  ASSERT_TRUE(w.window->openWorkScreen(WorkScreenKind::ApartmentHeaders));
  const QList<Entry> workEntries = reachableEntries(*w.window);
  for (const Entry& e : workEntries) {
    if (!w.window->workScreen()) ASSERT_TRUE(w.window->openWorkScreen(WorkScreenKind::ApartmentHeaders));
    ASSERT_TRUE(e.action) << e.path.toStdString();
    check(QStringLiteral("work: ") + e.path, [&] { e.action->trigger(); });
  }

  EXPECT_GE(seen.size(), 60) << seen.join(u'\n').toStdString();
  EXPECT_TRUE(seen.contains(QStringLiteral("work: 기타 ▸ 축협->가온계좌로 변환")));
  EXPECT_TRUE(seen.contains(QStringLiteral("full: 환경설정 ▸ 자동업그레이드설정")));
  EXPECT_TRUE(dead.isEmpty()) << "entries that do nothing:\n" << dead.join(u'\n').toStdString();
  EXPECT_TRUE(notReady.isEmpty()) << "entries that are not ready:\n" << notReady.join(u'\n').toStdString();
}
