#pragma once
// The base form of every batch screen. With keyboard preview on, Enter moves the focus to the
// next control and Shift+Enter to the previous one, and the key goes no further, except in a
// grid or a multi-line text box. Esc never closes the screen by itself: it is the screen's
// cancel command. The row operations every batch screen shares (deleting headers with their
// details, deleting details, the amount of the selected details, the bad-account search) live
// in the logic (client/batches/RowOperations.h); the form gives them the grid's selection.

#include <QDialog>
#include <QList>

class QAction;
class QMenu;
class QToolBar;

namespace batches {

class BatchGrid;

class TfmFB_Enter : public QDialog {
  Q_OBJECT
 public:
  explicit TfmFB_Enter(QWidget* parent = nullptr);
  ~TfmFB_Enter() override;

  bool keyPreview() const { return keyPreview_; }
  void setKeyPreview(bool on) { keyPreview_ = on; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

  // An action of the toolbar and the pop-up menu: caption, hint and shortcut (empty: none).
  QAction* makeAction(const QString& caption, const QString& hint, const QKeySequence& shortcut);
  // A toolbar button that drops a menu down (the pop-up menu holds the same menu as a submenu).
  QAction* addMenuButton(QToolBar* bar, const QString& caption, QMenu* menu);
  // The grid's selection as the row operations take it.
  static QList<int> gridSelection(const BatchGrid* grid);

 private:
  bool keyPreview_ = true;
};

}  // namespace batches
