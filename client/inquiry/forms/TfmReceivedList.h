#pragma once
// An inquiry list screen ("CMS자금수납-거래정보", "CMS받을어음-거래정보", "통장거래내역-거래정보"):
// a work screen of the main window over ReceivedList. Toolbar and pop-up menu of the list
// commands, the grid of documents; the detail screen, the result dialog and the search dialog
// open modally from here. One form serves the three families; its object name is the family's
// screen class name.

#include <QHash>
#include <functional>
#include <memory>

#include "client/app/forms/ScreenCatalog.h"
#include "client/batches/forms/TfmFB_Enter.h"
#include "client/inquiry/ReceivedList.h"

class QMenu;
class QToolBar;

namespace batches {
class BatchGrid;
class BatchGridModel;
}  // namespace batches

namespace inquiry {

// The main window's screen kind of a family.
WorkScreenKind screenKind(Family family);

class TfmReceivedList : public batches::TfmFB_Enter, public WorkScreenForm {
  Q_OBJECT
 public:
  // `logic` is opened already.
  TfmReceivedList(std::unique_ptr<ReceivedList> logic, QWidget* parent = nullptr);
  ~TfmReceivedList() override;

  // WorkScreenForm
  WorkScreenKind kind() const override { return screenKind(logic_->family()); }
  bool closeQuery() override { return true; }
  QWidget* widget() override { return this; }

  ReceivedList& logic() const { return *logic_; }
  batches::BatchGrid* grid() const { return grid_; }
  QToolBar* toolBar() const { return toolBar_; }
  QMenu* popupMenu() const { return popup_; }
  QAction* action(ListCommand command) const { return actions_.value(static_cast<int>(command)); }
  // Runs a command as its button, menu entry or shortcut does.
  void runCommand(ListCommand command);
  // A test or a caller may give each modal dialog a hook before it runs.
  std::function<void(QDialog&)> beforeModal;

 private:
  void refresh();
  void showCurrent();
  void openDetails();
  void openSearch();
  void openResults();
  void openPrint();

  std::unique_ptr<ReceivedList> logic_;
  QToolBar* toolBar_ = nullptr;
  QMenu* popup_ = nullptr;
  QHash<int, QAction*> actions_;
  batches::BatchGridModel* model_ = nullptr;
  batches::BatchGrid* grid_ = nullptr;
  bool filling_ = false;
};

}  // namespace inquiry
