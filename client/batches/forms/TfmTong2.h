#pragma once
// The bulk deposit detail screen: a modal dialog over DepositDetails, titled with the
// institution's name. Toolbar and pop-up menu of the detail commands, the detail panel
// (enabled in edit mode only) and the lazily read grid of details. Closing it recounts the
// header.

#include <QHash>

#include "client/batches/DepositDetails.h"
#include "client/batches/forms/TfmFB_Enter.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace batches {

class BatchGrid;
class BatchGridModel;

class TfmTong2 : public TfmFB_Enter {
  Q_OBJECT
 public:
  TfmTong2(DepositDetails& logic, QWidget* parent = nullptr);
  ~TfmTong2() override;

  DepositDetails& logic() const { return logic_; }
  BatchGrid* grid() const { return grid_; }
  QToolBar* toolBar() const { return toolBar_; }
  QMenu* popupMenu() const { return popup_; }
  QMenu* sortMenu() const { return sortMenu_; }
  QAction* action(DetailCommand command) const { return actions_.value(static_cast<int>(command)); }
  QWidget* fieldWidget(const QString& field) const { return fields_.value(field); }
  QLabel* dateLabel() const { return dateLabel_; }
  void runCommand(DetailCommand command);
  // A test may answer the dialogs this screen opens before they run.
  std::function<void(QDialog&)> beforeModal;

  void done(int result) override;

 private:
  void buildActions();
  void buildPanel(QGroupBox* box);
  void refresh();
  void refreshPanel();
  void refreshCommands();
  void applyFocus();
  void openSearch();
  void openFailedRows();

  DepositDetails& logic_;
  QToolBar* toolBar_ = nullptr;
  QMenu* popup_ = nullptr;
  QMenu* sortMenu_ = nullptr;
  QAction* sortButton_ = nullptr;
  QList<QAction*> sortActions_;
  QHash<int, QAction*> actions_;
  QGroupBox* panel_ = nullptr;
  QHash<QString, QWidget*> fields_;
  QComboBox* banks_ = nullptr;
  QComboBox* funds_ = nullptr;
  QComboBox* salary_ = nullptr;
  QLabel* dateLabel_ = nullptr;
  BatchGridModel* model_ = nullptr;
  BatchGrid* grid_ = nullptr;
  bool filling_ = false;
  bool closed_ = false;
};

}  // namespace batches
