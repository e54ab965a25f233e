/*
 * Base dialog for the batch screens: it turns Enter into focus movement and stops Esc from closing
 * the dialog. It also gives subclasses helpers for actions and drop-down menu buttons. For its
 * whole lifetime it is installed as an application-wide event filter, so it sees key presses
 * before the focused child handles them. It acts only on presses aimed at one of its own focused
 * descendants.
 */
#include "client/batches/forms/TfmFB_Enter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "client/batches/forms/BatchGrid.h"

namespace batches {

// Filtering on qApp, rather than on each child, also covers widgets created later; the destructor
// removes the filter.
TfmFB_Enter::TfmFB_Enter(QWidget* parent) : QDialog(parent) { qApp->installEventFilter(this); }

TfmFB_Enter::~TfmFB_Enter() { qApp->removeEventFilter(this); }

bool TfmFB_Enter::eventFilter(QObject* watched, QEvent* event) {
  if (keyPreview_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* w = qobject_cast<QWidget*>(watched);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Dropping the keypad flag makes the keypad's Enter behave like Return.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // The application-wide filter also sees key presses meant for other windows; the isAncestorOf
    // check leaves those alone.
    if (enter && (mods == Qt::NoModifier || mods == Qt::ShiftModifier) && w && w != this && isAncestorOf(w) && w->hasFocus()) {
      // A grid and a multi-line text take Enter themselves.
      for (QWidget* p = w; p && p != this; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView*>(p) || qobject_cast<QTextEdit*>(p) || qobject_cast<QPlainTextEdit*>(p))
          return QDialog::eventFilter(watched, event);
      // No modifier moves forward and Shift moves back; returning true keeps the key from also
      // reaching the default button.
      focusNextPrevChild(mods == Qt::NoModifier);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfmFB_Enter::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {  // the cancel command's shortcut, never "close"
    // Accepting stops QDialog's default handling, which would reject and close the dialog.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

QAction* TfmFB_Enter::makeAction(const QString& caption, const QString& hint, const QKeySequence& shortcut) {
  auto* a = new QAction(caption, this);
  a->setToolTip(hint);
  a->setStatusTip(hint);
  if (!shortcut.isEmpty()) {
    a->setShortcut(shortcut);
    a->setShortcutContext(Qt::WindowShortcut);
  }
  addAction(a);  // its shortcut works wherever the focus is in the screen
  return a;
}

QAction* TfmFB_Enter::addMenuButton(QToolBar* bar, const QString& caption, QMenu* menu) {
  auto* button = new QToolButton(bar);
  button->setText(caption);
  button->setMenu(menu);
  button->setPopupMode(QToolButton::InstantPopup);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The caption doubles as the object name, so the button can be found by its text.
  button->setObjectName(caption);
  return bar->addWidget(button);
}

QList<int> TfmFB_Enter::gridSelection(const BatchGrid* grid) { return grid->selectedRowNumbers(); }

}  // namespace batches
