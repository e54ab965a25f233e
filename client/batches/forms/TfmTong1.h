#pragma once
// The header screen of every batch kind, as BatchKind describes it: "대량입금-이용기관정보"
// (TfmTong1), "대량출금-이용기관정보" (TfmTong21), "아파트뱅킹-관리사무소정보" (TfmApt1) and the
// three template screens (TfmGroupTong1, TfmGroupTong21, TfmGroupApt1): a work screen of the main
// window over BatchHeaders. Toolbar and pop-up menu of the kind's header commands, the header
// panel (enabled in edit mode only) and the grid of headers (enabled in browse mode only). The
// detail screen opens modally from here.

#include <QHash>

#include "client/app/forms/ScreenCatalog.h"
#include "client/batches/BatchDetails.h"
#include "client/batches/BatchHeaders.h"
#include "client/batches/forms/TfmFB_Enter.h"

class QActionGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace batches {

class BatchGrid;
class BatchGridModel;

// The main window's name for a kind's header screen.
WorkScreenKind workScreenKind(const BatchKind& kind);

class TfmTong1 : public TfmFB_Enter, public WorkScreenForm {
  Q_OBJECT
 public:
  // `logic` is opened already; its hooks go on to the detail screen.
  explicit TfmTong1(std::unique_ptr<BatchHeaders> logic, QWidget* parent = nullptr);
  ~TfmTong1() override;

  // WorkScreenForm
  WorkScreenKind kind() const override { return workScreenKind(logic_->kind()); }
  bool closeQuery() override;
  QWidget* widget() override { return this; }

  BatchHeaders& logic() const { return *logic_; }
  BatchGrid* grid() const { return grid_; }
  QToolBar* toolBar() const { return toolBar_; }
  QMenu* popupMenu() const { return popup_; }
  QMenu* groupMenu() const { return groupMenu_; }
  QMenu* sortMenu() const { return sortMenu_; }
  QAction* action(HeaderCommand command) const { return actions_.value(static_cast<int>(command)); }
  // The edit field of a panel field name ("GiganID10" is the institution list).
  QWidget* fieldWidget(const QString& field) const { return fields_.value(field); }
  // Runs a command as its button, menu entry or shortcut does.
  void runCommand(HeaderCommand command);
  // The double click on a row.
  void toggleRow(int row);
  // A test or a caller may give the detail screen's dialog a hook before it runs.
  std::function<void(QDialog&)> beforeModal;

 private:
  void buildActions();
  void buildPanel(QGroupBox* box);
  void buildGroupMenu();
  void refresh();
  void refreshPanel();
  void applyFocus();
  void withScreenDisabled(const std::function<void()>& work);
  void openDetails();
  void openSearch();
  void openResults();
  void openPrint();

  std::unique_ptr<BatchHeaders> logic_;
  QToolBar* toolBar_ = nullptr;
  QMenu* popup_ = nullptr;
  QMenu* copyMenu_ = nullptr;
  QMenu* sortMenu_ = nullptr;
  QMenu* groupMenu_ = nullptr;
  QAction* copyButton_ = nullptr;
  QAction* sortButton_ = nullptr;
  QAction* groupButton_ = nullptr;
  QList<QAction*> sortActions_;
  QHash<int, QAction*> actions_;
  QGroupBox* panel_ = nullptr;
  QComboBox* institution_ = nullptr;
  QHash<QString, QWidget*> fields_;
  BatchGridModel* model_ = nullptr;
  BatchGrid* grid_ = nullptr;
  bool filling_ = false;
};

}  // namespace batches
