#pragma once
// The detail screen of every batch kind, as BatchKind describes it: TfmTong2, TfmTong22, TfmApt2
// and the template detail screens, a modal dialog over BatchDetails titled with the institution
// (template: group) name. Toolbar and pop-up menu of the kind's detail commands, the detail
// panel (enabled in edit mode only), the collections' consent check box and red status line,
// and the lazily read grid of details. Closing it recounts the header, unless the logic keeps
// it open.

#include <QHash>

#include "client/batches/BatchDetails.h"
#include "client/batches/forms/TfmFB_Enter.h"

class QCheckBox;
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
  TfmTong2(BatchDetails& logic, QWidget* parent = nullptr);
  ~TfmTong2() override;

  BatchDetails& logic() const { return logic_; }
  BatchGrid* grid() const { return grid_; }
  QToolBar* toolBar() const { return toolBar_; }
  QMenu* popupMenu() const { return popup_; }
  QMenu* sortMenu() const { return sortMenu_; }
  // The collections' drop-down of 자료변환 (데이타 읽기(*.prn), 엑셀로 내보내기); none for the others.
  QMenu* convertMenu() const { return convertMenu_; }
  QAction* action(DetailCommand command) const { return actions_.value(static_cast<int>(command)); }
  QWidget* fieldWidget(const QString& field) const { return fields_.value(field); }
  QLabel* dateLabel() const { return dateLabel_; }
  QCheckBox* consentBox() const { return consentBox_; }
  QLabel* statusLine() const { return statusLine_; }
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
  void refreshConsent();
  void applyFocus();
  void openSearch();
  void openFailedRows();

  BatchDetails& logic_;
  QToolBar* toolBar_ = nullptr;
  QMenu* popup_ = nullptr;
  QMenu* sortMenu_ = nullptr;
  QMenu* convertMenu_ = nullptr;
  QAction* sortButton_ = nullptr;
  QAction* convertButton_ = nullptr;
  QList<QAction*> sortActions_;
  QHash<int, QAction*> actions_;
  QGroupBox* panel_ = nullptr;
  QHash<QString, QWidget*> fields_;
  QComboBox* banks_ = nullptr;
  QComboBox* funds_ = nullptr;
  QComboBox* salary_ = nullptr;
  QLabel* dateLabel_ = nullptr;
  QCheckBox* consentBox_ = nullptr;
  QLabel* statusLine_ = nullptr;
  QLabel* consentCounts_ = nullptr;
  BatchGridModel* model_ = nullptr;
  BatchGrid* grid_ = nullptr;
  bool filling_ = false;
  bool closed_ = false;
};

}  // namespace batches
