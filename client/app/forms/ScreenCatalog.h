#pragma once
// How the areas plug their screens and dialogs into the main window. An area registers, once at
// start (see main.cpp):
//
//   window.catalog().addScreen(WorkScreenKind::DepositHeaders,
//                              [&](QWidget* parent) { return new TfmTong1(context, parent); });
//   window.catalog().setAction(Command::ConsentRegister, [&](const MenuItem&) { ... });
//
// A menu entry whose screen or action is not registered says "준비 중인 기능입니다.". The main window itself
// handles what it owns: exit, close, the settings pages, the transfer-status page, and the
// refreshes that follow some entries (code lists after the bank codes and institution settings
// in edit mode, the notice text after every console run, the notice colours after the screen
// settings).

#include <QHash>
#include <QWidget>
#include <functional>

#include "client/app/MainMenu.h"
#include "client/app/WorkScreen.h"

// A work screen as the main window holds it. The main window puts widget() into a sub-window
// and frees the sub-window when the screen closes; freeing the widget must free this object
// (the usual case: the screen's form is both the widget and the WorkScreenForm).
class WorkScreenForm : public WorkScreen {
 public:
  virtual QWidget* widget() = 0;
};

// A screen that wants to close itself (its own "닫기" button) calls this: the main window asks
// its close query and closes it on agreement, exactly as for the menu's "닫기".
void requestWorkScreenClose(QWidget* screenWidget);

class ScreenCatalog {
 public:
  using ScreenFactory = std::function<WorkScreenForm*(QWidget* parent)>;
  // Runs one menu entry; `entry` carries the selector, view mode and dialog caption.
  using Action = std::function<void(const MenuItem& entry)>;

  void addScreen(WorkScreenKind kind, ScreenFactory make) { screens_.insert(static_cast<int>(kind), std::move(make)); }
  void setAction(Command command, Action action) { actions_.insert(static_cast<int>(command), std::move(action)); }

  bool hasScreen(WorkScreenKind kind) const { return screens_.contains(static_cast<int>(kind)); }
  WorkScreenForm* makeScreen(WorkScreenKind kind, QWidget* parent) const {
    const auto it = screens_.constFind(static_cast<int>(kind));
    return it == screens_.constEnd() ? nullptr : (*it)(parent);
  }
  bool hasAction(Command command) const { return actions_.contains(static_cast<int>(command)); }
  // False when no action is registered for the entry's command.
  bool run(const MenuItem& entry) const {
    const auto it = actions_.constFind(static_cast<int>(entry.command));
    if (it == actions_.constEnd()) return false;
    (*it)(entry);
    return true;
  }

 private:
  QHash<int, ScreenFactory> screens_;
  QHash<int, Action> actions_;
};
