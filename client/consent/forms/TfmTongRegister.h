#pragma once
// The consent register screen ("출금동의 등록/해지"), a modal dialog over ConsentRegister: the
// toolbar and pop-up menu, the entry panel (enabled in edit mode only), the grid of rows with
// the selection count, and the status area with the three status actions, 전체 선택/해제 and the
// status filter with its counts.

#include <QHash>
#include <functional>

#include "client/batches/forms/TfmFB_Enter.h"
#include "client/consent/ConsentRegister.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace batches {
class BatchGrid;
class BatchGridModel;
}  // namespace batches

namespace consent {

class TfmTongRegister : public batches::TfmFB_Enter {
  Q_OBJECT
 public:
  TfmTongRegister(ConsentRegister& logic, QWidget* parent = nullptr);
  ~TfmTongRegister() override;

  ConsentRegister& logic() const { return logic_; }
  batches::BatchGrid* grid() const { return grid_; }
  QToolBar* toolBar() const { return toolBar_; }
  QMenu* popupMenu() const { return popup_; }
  QAction* action(RegisterCommand command) const { return actions_.value(static_cast<int>(command)); }
  QWidget* fieldWidget(const QString& field) const { return fields_.value(field); }
  QLabel* selectionLabel() const { return selection_; }
  QRadioButton* statusButton(int status) const { return statusButtons_.value(status); }
  QCheckBox* allBox() const { return all_; }
  void runCommand(RegisterCommand command);
  // A test may answer the dialogs this screen opens before they run.
  std::function<void(QDialog&)> beforeModal;

  void done(int result) override;

 private:
  void buildActions();
  void buildPanel(QGroupBox* box);
  QWidget* buildStatusArea();
  void refresh();
  void refreshPanel();
  void refreshCommands();
  void refreshCounts();
  void applyFocus();
  void openSearch();
  void openFailedRows();
  void chooseFilter(int status);

  ConsentRegister& logic_;
  QToolBar* toolBar_ = nullptr;
  QMenu* popup_ = nullptr;
  QMenu* sortMenu_ = nullptr;
  QMenu* convertMenu_ = nullptr;
  QAction* sortButton_ = nullptr;
  QAction* convertButton_ = nullptr;
  QList<QAction*> sortActions_;
  QHash<int, QAction*> actions_;
  QHash<int, QPushButton*> buttons_;
  QGroupBox* panel_ = nullptr;
  QHash<QString, QWidget*> fields_;
  QComboBox* banks_ = nullptr;
  QComboBox* institutions_ = nullptr;
  batches::BatchGridModel* model_ = nullptr;
  batches::BatchGrid* grid_ = nullptr;
  QLabel* selection_ = nullptr;
  QButtonGroup* statusGroup_ = nullptr;
  QHash<int, QRadioButton*> statusButtons_;
  QCheckBox* all_ = nullptr;
  bool filling_ = false;
  bool closed_ = false;
};

}  // namespace consent
