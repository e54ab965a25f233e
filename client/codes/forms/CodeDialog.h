#pragma once
// What the three code dialogs share on screen: the toolbar and pop-up menu of the six commands
// with their captions, hints and shortcuts, the grid of rows, and the binding of the row panel's
// edit fields to the screen logic. Every command goes through the logic, which knows whether it
// is enabled; the form then shows the logic's state again and puts the focus where it says.

#include <QDialog>
#include <QHash>
#include <QList>

#include "client/codes/RecordEditor.h"

class QAction;
class QLineEdit;
class QMenu;
class QStyle;
class QTableWidget;
class QToolBar;
class QVBoxLayout;

namespace codes {

class CodeDialog : public QDialog {
  Q_OBJECT
 public:
  CodeDialog(RecordEditor& logic, QWidget* parent);

  RecordEditor& logic() const { return logic_; }
  QToolBar* toolBar() const { return toolBar_; }
  QMenu* popupMenu() const { return popup_; }
  QTableWidget* grid() const { return grid_; }
  QAction* action(Command command) const { return actions_.value(static_cast<int>(command)); }
  // The widget of a field of the row panel (nullptr for none).
  QWidget* fieldWidget(const QString& field) const { return fieldWidgets_.value(field.toLower()); }
  // Runs a command as the toolbar, the pop-up menu and the shortcut do.
  void runCommand(Command command);

 protected:
  // The layout the subclass puts its row panel into (above the grid).
  QVBoxLayout* panelLayout() const { return panel_; }
  // An edit field bound to a field of the logic.
  QLineEdit* addEdit(const QString& field);
  void registerField(const QString& field, QWidget* widget);
  // Shows the logic's state: toolbar, grid, fields.
  void refresh();
  // Shows the current row's values in the panel (without rebuilding the grid).
  void refreshPanel();
  // Subclass widgets beyond the edit fields.
  virtual void refreshExtra() {}
  void applyFocus();

  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildGrid();
  void fillGrid();

  RecordEditor& logic_;
  QToolBar* toolBar_ = nullptr;
  QMenu* popup_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QVBoxLayout* panel_ = nullptr;
  QHash<int, QAction*> actions_;
  QHash<QString, QWidget*> fieldWidgets_;  // lower-case field name
  QList<QPair<QString, QLineEdit*>> edits_;
  QStyle* asterisk_ = nullptr;
  bool filling_ = false;
};

}  // namespace codes
