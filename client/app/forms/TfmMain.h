#pragma once
// The main window: the MDI frame with the full menu while no work screen is open and the
// work-screen menu while one is, the picture-button panel with the web notice panel, and the
// bottom strip with the help-desk line and the (hidden) notice ticker.

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

#include "client/app/EnvironmentSettings.h"
#include "client/app/MainMenu.h"
#include "client/app/MainServices.h"
#include "client/app/MainWindowLogic.h"
#include "client/app/WorkScreen.h"
#include "client/app/forms/ScreenCatalog.h"

struct AppContext;
class NoticeTicker;
class PicturePanel;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStackedWidget;

class TfmMain : public QMainWindow {
  Q_OBJECT
 public:
  struct Services {
    MainData* data = nullptr;          // none: the window runs without a database
    UpgradeCheck* upgrade = nullptr;   // none: no upgrade check
    DataBackup* backup = nullptr;      // none: the post-upgrade backup does nothing
    QStringList arguments;             // the program's command line, program name first
    // Sets the application title (message-box captions, the running-copy lock).
    std::function<void(const QString& title)> setApplicationTitle;
  };

  // Runs the creation steps; when the upgrade program was started, endRequested() is true and
  // the caller ends at once.
  TfmMain(AppContext& context, Services services, QWidget* parent = nullptr);
  ~TfmMain() override;

  bool endRequested() const { return endRequested_; }
  // False while a work screen is open: the title bar's close button is disabled then.
  bool closeAllowed() const;
  // Shown when the desktop delivers a close from the title bar all the same.
  static const QString kCloseScreenFirst;
  ScreenCatalog& catalog() { return catalog_; }
  MainWindowLogic& logic() { return *logic_; }
  const CodeLists& codeLists() const { return logic_->codeLists(); }

  // The work-screen protocol (see WorkScreen.h).
  bool openWorkScreen(WorkScreenKind kind);
  // Asks the open work screen to close; true when none is open afterwards.
  bool closeWorkScreen();
  WorkScreenForm* workScreen() const;

  // Runs a menu entry or picture button: the registered action, else the window's own.
  void run(const MenuItem& entry);
  void refreshCodeLists();
  void refreshNoticeText();
  // The notice colours and the start picture from the settings file.
  void applyScreenSettings();
  // The settings dialog on one page; true when it closed with OK.
  bool openSettings(EnvironmentSettings::Page page);

  // The first show's work (database, code lists, notice page, post-upgrade backup). Runs once,
  // right after the window is first shown.
  void firstShow();
  bool firstShown() const { return firstShown_; }

  // For checks and screenshots.
  QList<QMenu*> fullMenus() const { return fullTops_; }
  QList<QMenu*> workMenus() const { return workTops_; }
  PicturePanel* picturePanel() const { return panel_; }
  NoticeTicker* ticker() const { return ticker_; }
  QLabel* helpDeskLine() const { return helpDesk_; }
  QMdiArea* mdiArea() const { return mdi_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus();
  QMenu* buildMenu(const MenuItem& entry, QWidget* parent);
  // The menu, panel and close state that belong to whether a work screen is open.
  void updateState();
  void runOwn(const MenuItem& entry);
  void endNow();
  WorkScreen* createScreen(WorkScreenKind kind);
  void disposeScreen(WorkScreen* screen);

  AppContext& context_;
  Services services_;
  NoMainData noData_;
  NoUpgradeCheck noUpgrade_;
  NoDataBackup noBackup_;
  std::unique_ptr<MainWindowLogic> logic_;
  ScreenCatalog catalog_;
  WorkScreenHost host_;
  QHash<WorkScreen*, QPointer<QMdiSubWindow>> subWindows_;
  QList<QPointer<QMdiSubWindow>> disposed_;  // closed screens not yet freed

  QStackedWidget* stack_ = nullptr;
  PicturePanel* panel_ = nullptr;
  QMdiArea* mdi_ = nullptr;
  QLabel* helpDesk_ = nullptr;
  NoticeTicker* ticker_ = nullptr;
  QList<QMenu*> fullTops_, workTops_;

  bool endRequested_ = false;
  bool firstShown_ = false;
  bool firstShowQueued_ = false;
  bool closed_ = false;
  bool destroying_ = false;
};
