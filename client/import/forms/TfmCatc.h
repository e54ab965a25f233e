#pragma once
// The layout dialogs of the fixed-width imports, one form over the screen logic LayoutEditor:
// TfmCatcTong ("통합이체 자료변환", with the salary kind and 자금코드), TfmCatcApt ("아파트뱅킹
// 자료변환") and TfmCatcTongRegister ("출금동의신청-일괄등록"). The layout list on the left,
// 자료명칭 and 레코드길이, the layout grid, and below the sample pane with its ruler; the commands on
// the toolbar and in the pop-up menu.

#include <QHash>

#include "client/batches/forms/TfmFB_Enter.h"
#include "client/import/LayoutEditor.h"

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QTableWidget;
class QToolBar;

namespace imports {

class TfmCatc : public batches::TfmFB_Enter {
  Q_OBJECT
 public:
  TfmCatc(LayoutEditor& logic, QWidget* parent = nullptr);
  ~TfmCatc() override;

  LayoutEditor& logic() const { return logic_; }
  QAction* action(LayoutCommand command) const { return actions_.value(static_cast<int>(command)); }
  QListWidget* layoutList() const { return list_; }
  QLineEdit* nameEdit() const { return name_; }
  QLineEdit* lengthEdit() const { return length_; }
  QTableWidget* grid() const { return grid_; }
  QPlainTextEdit* samplePane() const { return sample_; }
  QToolBar* toolBar() const { return toolBar_; }
  QButtonGroup* salaryGroup() const { return salary_; }

  // Runs a command as its button does.
  void runCommand(LayoutCommand command);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildActions();
  void refresh();
  void refreshGrid();
  void refreshSample();
  void refreshCommands();
  void moveFocus();
  void evaluate(int row);

  LayoutEditor& logic_;
  QToolBar* toolBar_ = nullptr;
  QMenu* popup_ = nullptr;
  QHash<int, QAction*> actions_;
  QListWidget* list_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* length_ = nullptr;
  QButtonGroup* salary_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QPlainTextEdit* sample_ = nullptr;
  bool updating_ = false;
};

class TfmCatcTong final : public TfmCatc {
  Q_OBJECT
 public:
  using TfmCatc::TfmCatc;
};

class TfmCatcApt final : public TfmCatc {
  Q_OBJECT
 public:
  using TfmCatc::TfmCatc;
};

class TfmCatcTongRegister final : public TfmCatc {
  Q_OBJECT
 public:
  using TfmCatc::TfmCatc;
};

// Runs the dialog of the editor's kind; true when it ended with the preview applied.
bool runLayoutDialog(LayoutEditor& editor, QWidget* parent);

}  // namespace imports
