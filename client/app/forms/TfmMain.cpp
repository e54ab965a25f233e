/*
 * Runs the main window: the menu bar, the picture panel and the MDI area that holds at most one
 * work screen at a time. The WorkScreenHost gets five callbacks from this class, to ask the
 * catalog whether a kind exists, to create or dispose a screen's sub-window, to switch the central
 * stack and to refresh the state. subWindows_ maps each open screen to its sub-window and is
 * shared by createScreen, disposeScreen, the destroyed handler and eventFilter. Menu commands and
 * picture buttons all go through run, which falls back from built-in commands to the catalog's
 * actions and then to runOwn. The first show's work is queued after the window paints, and closing
 * needs the open work screen to close first.
 */
#include "client/app/forms/TfmMain.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWindow>
#include <QImageReader>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>

#include "client/app/AppContext.h"
#include "client/app/AppNames.h"
#include "client/app/forms/ClientApplication.h"
#include "client/app/forms/NoticePanel.h"
#include "client/app/forms/NoticeTicker.h"
#include "client/app/forms/PicturePanel.h"
#include "client/app/forms/Pictures.h"
#include "client/app/forms/TfmConfig.h"
#include "common/Messages.h"
#include "platform/shell/Shell.h"

// Walks up from the screen's widget to the nearest QMdiSubWindow and closes it, or does nothing
// when there is none. The close still passes through eventFilter, which refuses it unless the host
// reports that the screen is closing by itself.
void requestWorkScreenClose(QWidget* screenWidget) {
  for (QWidget* w = screenWidget; w; w = w->parentWidget()) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
      sub->close();
      return;
    }
  }
}

// The host's callbacks capture this and reach stack_, panel_ and mdi_, which are still null until
// the body creates them; updateState returns early on a null stack_ for that reason.
TfmMain::TfmMain(AppContext& context, Services services, QWidget* parent)
    : QMainWindow(parent),
      context_(context),
      services_(std::move(services)),
      host_(WorkScreenHost::Frame{
          [this](WorkScreenKind kind) { return catalog_.hasScreen(kind); },
          [this](WorkScreenKind kind) { return createScreen(kind); },
          [this](WorkScreen* screen) { disposeScreen(screen); },
          [this](bool visible) { stack_->setCurrentWidget(visible ? static_cast<QWidget*>(panel_) : mdi_); },
          [this] { updateState(); }}) {
  setObjectName(QStringLiteral("TfmMain"));
  setWindowIcon(pictures::applicationIcon());
  // Each absent service is replaced by the window's own do-nothing member, so MainWindowLogic
  // always gets a reference.
  logic_ = std::make_unique<MainWindowLogic>(context_, services_.data ? *services_.data : noData_,
                                             services_.upgrade ? *services_.upgrade : noUpgrade_,
                                             services_.backup ? *services_.backup : noBackup_, services_.arguments);

  stack_ = new QStackedWidget(this);
  panel_ = new PicturePanel(stack_);
  mdi_ = new QMdiArea(stack_);
  mdi_->setObjectName(QStringLiteral("mdiArea"));
  stack_->addWidget(panel_);
  stack_->addWidget(mdi_);
  setCentralWidget(stack_);
  // Every picture-button entry whose number matches runs; a number with no entry does nothing.
  connect(panel_, &PicturePanel::buttonClicked, this, [this](int number) {
    for (const PictureButtonEntry& b : pictureButtons())
      if (b.number == number) run(b.action);
  });
  connect(panel_->notice(), &NoticePanel::linkOpened, this,
          [this](const QUrl& url) { context_.shell.openDocument(url.toString()); });

  helpDesk_ = new QLabel(app::kHelpDesk, this);
  helpDesk_->setObjectName(QStringLiteral("helpDesk"));
  statusBar()->addWidget(helpDesk_, 1);
  ticker_ = new NoticeTicker(this);
  statusBar()->addPermanentWidget(ticker_, 1);
  ticker_->hide();  // created hidden; nothing shows it, but it is kept current
  resize(1024, 720);

  // Creation steps.
  if (services_.setApplicationTitle) services_.setApplicationTitle(app::kTitle);
  setWindowTitle(MainWindowLogic::windowCaption());
  logic_->created();
  // The destructor clears this handler, so the captured this never outlives the window.
  ClientApplication::setErrorHandler([this](const QString& text) { logic_->reportUnhandled(text); });
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { updateState(); });
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { updateState(); });
  ticker_->setCaption(logic_->noticeText());
  buildMenus();
  // When the upgrade program starts, the library, screen settings and menu state are never
  // prepared; the caller is expected to check endRequested() and end.
  if (logic_->startUpgrade()) {
    endRequested_ = true;
    return;
  }
  logic_->prepareLibrary();
  applyScreenSettings();
  updateState();
}

TfmMain::~TfmMain() {
  // Makes updateState a no-op while children are torn down and focus or activation signals may
  // still arrive.
  destroying_ = true;
  ClientApplication::setErrorHandler(nullptr);
}

void TfmMain::buildMenus() {
  // Each top-level menu is named prefix plus caption, for example "full:" and the caption, so the
  // two sets can be told apart; both go on the same bar and updateState shows only one set.
  auto add = [this](const QList<MenuItem>& menu, QList<QMenu*>& tops, const QString& prefix) {
    for (const MenuItem& top : menu) {
      QMenu* m = buildMenu(top, menuBar());
      m->setObjectName(prefix + top.caption);
      menuBar()->addMenu(m);
      tops << m;
    }
  };
  add(menu::fullMenu(logic_->offersAutoUpgrade()), fullTops_, QStringLiteral("full:"));
  add(menu::workScreenMenu(), workTops_, QStringLiteral("work:"));
}

QMenu* TfmMain::buildMenu(const MenuItem& entry, QWidget* parent) {
  auto* menu = new QMenu(entry.caption, parent);
  // Disabled both as a menu and as its action, so a disabled submenu also shows greyed in its
  // parent.
  menu->setEnabled(entry.enabled);
  menu->menuAction()->setEnabled(entry.enabled);
  for (const MenuItem& child : entry.children) {
    if (child.separator) {
      menu->addSeparator();
    } else if (child.isSubmenu()) {
      menu->addMenu(buildMenu(child, menu));
    } else {
      QAction* action = menu->addAction(child.caption);
      action->setEnabled(child.enabled);
      // PortableText parses shortcut strings such as "Ctrl+S" the same way on every platform.
      if (!child.shortcut.isEmpty()) action->setShortcut(QKeySequence(child.shortcut, QKeySequence::PortableText));
      // The MenuItem is captured by value, so the action keeps its own copy after the menu tree is
      // gone.
      connect(action, &QAction::triggered, this, [this, child] { run(child); });
    }
  }
  return menu;
}

void TfmMain::updateState() {
  if (destroying_ || !stack_) return;
  const bool open = host_.isOpen();
  for (QMenu* m : fullTops_) m->menuAction()->setVisible(!open);
  for (QMenu* m : workTops_) m->menuAction()->setVisible(open);
  // The MDI area is shown while a screen is open, the picture panel otherwise.
  stack_->setCurrentWidget(open ? static_cast<QWidget*>(mdi_) : panel_);
}

bool TfmMain::openWorkScreen(WorkScreenKind kind) { return host_.open(kind); }

bool TfmMain::closeWorkScreen() { return host_.close(); }

// Null when no screen is open or the current one is not a WorkScreenForm.
WorkScreenForm* TfmMain::workScreen() const { return dynamic_cast<WorkScreenForm*>(host_.current()); }

WorkScreen* TfmMain::createScreen(WorkScreenKind kind) {
  // The form is made without a parent; addSubWindow puts its widget into a new sub-window, which
  // WA_DeleteOnClose frees once it closes.
  WorkScreenForm* screen = catalog_.makeScreen(kind, nullptr);
  if (!screen) return nullptr;
  QMdiSubWindow* sub = mdi_->addSubWindow(screen->widget());
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // The filter is what lets eventFilter refuse title-bar closes.
  sub->installEventFilter(this);
  subWindows_.insert(screen, sub);
  // The entry is dropped only while it still points to this sub-window or to one already gone, so
  // a later sub-window registered for the same screen pointer survives.
  connect(sub, &QObject::destroyed, this, [this, screen, sub] {
    const auto it = subWindows_.constFind(screen);
    if (it != subWindows_.constEnd() && (it->isNull() || it->data() == sub)) subWindows_.remove(screen);
  });
  sub->showMaximized();
  return screen;
}

void TfmMain::disposeScreen(WorkScreen* screen) {
  // take removes the entry first, so the destroyed handler and eventFilter find nothing left; a
  // screen with no sub-window, or one already freed, is skipped.
  QPointer<QMdiSubWindow> sub = subWindows_.take(screen);
  if (!sub) return;
  // Without the filter, no later close of this sub-window meets the refusal in eventFilter.
  sub->removeEventFilter(this);
  // Later: the screen may be closing from inside one of its own handlers.
  sub->hide();
  mdi_->removeSubWindow(sub);
  sub->deleteLater();
}

// Only Close events for tracked sub-windows are checked; an allowed close drops the entry, and
// everything else goes to the base class.
bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Close) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
      WorkScreen* screen = subWindows_.key(sub, nullptr);
      if (screen && !host_.closingByItself(screen)) {
        event->ignore();
        return true;
      }
      if (screen) subWindows_.remove(screen);
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Exit, CloseScreen, OpenScreen and None are handled here and return; any other command runs the
// catalog's registered action, or runOwn when there is none. The two refreshes below follow either
// way.
void TfmMain::run(const MenuItem& entry) {
  switch (entry.command) {
    case Command::None: return;
    case Command::Exit: close(); return;
    case Command::CloseScreen: closeWorkScreen(); return;
    case Command::OpenScreen:
      // The argument carries the WorkScreenKind as an int; a kind the catalog lacks gets the
      // not-ready message.
      if (!catalog_.hasScreen(static_cast<WorkScreenKind>(entry.argument))) {
        context_.messages.information(menu::kNotReady);
        return;
      }
      openWorkScreen(static_cast<WorkScreenKind>(entry.argument));
      return;
    default: break;
  }
  if (!catalog_.run(entry)) runOwn(entry);
  // What follows some entries, whoever ran them.
  if (!entry.viewMode && (entry.command == Command::BankCodes || entry.command == Command::Institutions))
    refreshCodeLists();
  if (runsConsole(entry.command)) refreshNoticeText();
}

void TfmMain::runOwn(const MenuItem& entry) {
  switch (entry.command) {
    case Command::PasswordSettings: openSettings(EnvironmentSettings::Page::Password); break;
    case Command::ScreenSettings:
      // Screen settings are reapplied only when the dialog closed with OK.
      if (openSettings(EnvironmentSettings::Page::Screen)) applyScreenSettings();
      break;
    case Command::OtherSettings: openSettings(EnvironmentSettings::Page::Other); break;
    case Command::TransferStatus: context_.shell.openDocument(logic_->transferStatusUrl().toString()); break;
    case Command::AutoUpgrade: {
      // An upgrade goes ahead only once no work screen is open; a refusal to close cancels it.
      if (!closeWorkScreen()) break;
      UpgradeCheck& upgrade = services_.upgrade ? *services_.upgrade : noUpgrade_;
      if (upgrade.showDialog()) endNow();
      break;
    }
    case Command::WithdrawalApplication: context_.messages.information(menu::kApplicationHint); break;
    default: context_.messages.information(menu::kNotReady); break;
  }
}

// closed_ makes the closeEvent caused by leaving the loop accept at once; exit only ends the event
// loop, and endRequested_ tells callers the window asked to end.
void TfmMain::endNow() {
  endRequested_ = true;
  closed_ = true;  // no closing queries, no clean-up
  QCoreApplication::exit(0);
}

void TfmMain::refreshCodeLists() { logic_->refreshCodeLists(); }

void TfmMain::refreshNoticeText() { ticker_->setCaption(logic_->noticeText()); }

void TfmMain::applyScreenSettings() {
  // The colours are stored as 0x00BBGGRR integers and converted here.
  ticker_->setColors(colorFromStored(context_.firm.noticeTextColor()), colorFromStored(context_.firm.noticeBackColor()));
  const QString path = logic_->picturePath();
  QImage picture;
  // A picture that is not there is no fault (a new installation): the drawn picture stands in.
  if (QFileInfo(path).isFile()) {
    QImageReader reader(path);
    picture = reader.read();
    // A missing file and one that cannot be decoded both leave the panel with a null image; only
    // the undecodable one brings a message naming the picture.
    if (picture.isNull()) {
      panel_->setBackground(QImage());
      context_.messages.information(MainWindowLogic::pictureMessage(context_.firm.pictureName()));
      return;
    }
  }
  panel_->setBackground(picture);
}

bool TfmMain::openSettings(EnvironmentSettings::Page page) {
  // The dialog keeps a reference to logic; declaring the dialog second means it is destroyed
  // first.
  EnvironmentSettings logic(page, context_.firm, context_.folders, context_.messages);
  TfmConfig dialog(logic, this);
  return dialog.exec() == QDialog::Accepted;
}

void TfmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // firstShowQueued_ stops a second queued call when the window is shown again before the first
  // one runs.
  if (firstShown_ || firstShowQueued_) return;
  firstShowQueued_ = true;
  // After the window has painted, so a long database upgrade does not leave a blank frame.
  QMetaObject::invokeMethod(this, &TfmMain::firstShow, Qt::QueuedConnection);
}

void TfmMain::firstShow() {
  // firstShow is public, so a direct call after the queued one must not repeat the work.
  if (firstShown_) return;
  firstShown_ = true;
  logic_->firstShow();
  panel_->notice()->load(logic_->noticePageUrl());
  // The callback lets the backup enable or disable the whole window while it runs.
  if (MainWindowLogic::upgradeParameter(services_.arguments))
    logic_->postUpgradeBackup([this](bool enabled) { setEnabled(enabled); });
}

void TfmMain::closeEvent(QCloseEvent* event) {
  // Set once a close is granted or endNow runs, so any later close is accepted without asking
  // again.
  if (closed_) {
    event->accept();
    return;
  }
  // The window cannot close over an open work screen: the screen is asked first, as its own
  // close would ask, and a refusal keeps both open.
  if (!closeWorkScreen()) {
    event->ignore();
    return;
  }
  closed_ = true;
  // The page load is aborted and the ticker stopped before the logic's closing step.
  panel_->notice()->loader()->abort();
  ticker_->stop();
  logic_->closing();
  event->accept();
}

void TfmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Each time the window becomes active, the help-desk line is reset to its fixed text, replacing
  // anything written there since.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) helpDesk_->setText(app::kHelpDesk);
}
