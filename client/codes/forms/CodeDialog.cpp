/*
 * Builds the screen the code dialogs share around a RecordEditor: one action per command, shown in
 * both the toolbar and the pop-up menu, a read-only grid of the logic's rows, and line edits bound
 * to the logic's fields. Every trigger goes through runCommand. It asks the logic whether the
 * command is enabled, runs it, then redraws the whole screen from the logic's state and moves the
 * focus where the logic says. Grid clicks flow the other way and set the logic's current and
 * selected rows; filling_ keeps a redraw from echoing back. Subclasses add their fields first,
 * then call refresh and applyFocus.
 */
#include "client/codes/forms/CodeDialog.h"
#include "common/widgets/FieldBinding.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace codes {
namespace {

// Masked fields show "*" for every character, whatever the platform's style would draw.
class AsteriskStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    // Only the password-character hint changes; every other hint falls through to the wrapped
    // style.
    if (hint == SH_LineEdit_PasswordCharacter) return u'*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// One command's toolbar caption, its tooltip and status text (UTF-8 literals), and its key.
struct CommandText {
  Command command;
  const char* caption;
  const char* hint;
  QKeySequence shortcut;
};

const QList<CommandText>& commandTexts() {
  // The list order is the order of the toolbar buttons and menu items; the list is built once, on
  // the first call.
  static const QList<CommandText> texts{
      {Command::Insert, "  입 력  ", "신규 설정 내용 입력[Ctrl-I]", QKeySequence(Qt::CTRL | Qt::Key_I)},
      {Command::Edit, "수 정", "설정 내용 수정[Ctrl-E]", QKeySequence(Qt::CTRL | Qt::Key_E)},
      {Command::Delete, "삭 제", "설정 내용 삭제[Ctrl-D]", QKeySequence(Qt::CTRL | Qt::Key_D)},
      {Command::Save, "저 장", "입력 또는 수정한 내용 저장 [Ctrl-S]", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {Command::Cancel, "취 소", "입력 또는 수정한 내용 취소[Esc]", QKeySequence(Qt::Key_Escape)},
      {Command::Close, "닫 기", "화면 닫기[Ctrl-F4]", QKeySequence(Qt::CTRL | Qt::Key_F4)},
  };
  return texts;
}

}  // namespace

CodeDialog::CodeDialog(RecordEditor& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setWindowTitle(logic.caption());
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QStringLiteral("toolBar"));
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  popup_ = new QMenu(this);
  for (const CommandText& t : commandTexts()) {
    auto* a = new QAction(QString::fromUtf8(t.caption), this);
    a->setToolTip(QString::fromUtf8(t.hint));
    a->setStatusTip(QString::fromUtf8(t.hint));
    a->setShortcut(t.shortcut);
    // Window context lets a shortcut work from any widget of the dialog, e.g. Ctrl-S while typing
    // in a field.
    a->setShortcutContext(Qt::WindowShortcut);
    const Command c = t.command;
    // Toolbar, menu and shortcut all end in runCommand, so each takes the same enabled check.
    connect(a, &QAction::triggered, this, [this, c] { runCommand(c); });
    // Keyed by the command's integer value, which action() and refresh() convert back.
    actions_.insert(static_cast<int>(c), a);
    toolBar_->addAction(a);
    popup_->addAction(a);
    // The separators after Delete and Cancel split the commands into three groups:
    // insert/edit/delete, save/cancel, close.
    if (c == Command::Delete || c == Command::Cancel) {
      toolBar_->addSeparator();
      popup_->addSeparator();
    }
  }
  layout->addWidget(toolBar_);
  panel_ = new QVBoxLayout;
  layout->addLayout(panel_);
  buildGrid();
  layout->addWidget(grid_, 1);

  setContextMenuPolicy(Qt::CustomContextMenu);
  // A right-click on the dialog itself opens the same menu as one on the grid.
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { popup_->exec(mapToGlobal(at)); });
}

void CodeDialog::buildGrid() {
  grid_ = new QTableWidget(this);
  grid_->setObjectName(QStringLiteral("grid"));
  const QList<GridColumn> columns = logic_.columns();
  grid_->setColumnCount(static_cast<int>(columns.size()));
  QStringList titles;
  for (const GridColumn& c : columns) titles << c.title;
  grid_->setHorizontalHeaderLabels(titles);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(logic_.multiSelect() ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->setDefaultSectionSize(22);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setAlternatingRowColors(true);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The grid reports the position in its viewport's coordinates, hence the viewport's mapToGlobal.
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->exec(grid_->viewport()->mapToGlobal(at)); });
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    // Moves caused by fillGrid are ignored, and the row is -1 when the grid has no current cell;
    // the logic itself ignores the row while a row is being edited.
    if (filling_ || row < 0) return;
    logic_.setCurrentRow(row);
    refreshPanel();
  });
  connect(grid_, &QTableWidget::itemSelectionChanged, this, [this] {
    if (filling_) return;
    QList<int> rows;
    for (const QModelIndex& i : grid_->selectionModel()->selectedRows()) rows << i.row();
    logic_.setSelectedRows(rows);
  });
}

QLineEdit* CodeDialog::addEdit(const QString& field) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(field);
  // A field without a rule gets a plain edit with no length limit.
  if (const FieldRule* r = logic_.rule(field)) {
    if (r->maxChars > 0) edit->setMaxLength(r->maxChars);
    if (r->masked) {
      // One AsteriskStyle is created for the first masked field and shared by the rest; its parent
      // is the dialog, so it is deleted with it.
      if (!asterisk_) {
        asterisk_ = new AsteriskStyle;
        asterisk_->setParent(this);
      }
      edit->setStyle(asterisk_);
      edit->setEchoMode(QLineEdit::Password);
    }
    edit->setReadOnly(r->readOnly);
  }
  // The first callback hands typed text to the logic and returns the text the field keeps; the
  // second redraws the subclass's extra widgets.
  bindToLogic(edit, [this, field](const QString& typed) { return logic_.setValue(field, typed); }, [this] { refreshExtra(); });
  edits_ << qMakePair(field, edit);
  // Registered under the lower-case name, so applyFocus finds the widget whatever case the logic's
  // focus target uses.
  registerField(field, edit);
  return edit;
}

void CodeDialog::registerField(const QString& field, QWidget* widget) { fieldWidgets_.insert(field.toLower(), widget); }

void CodeDialog::runCommand(Command command) {
  if (!logic_.isEnabled(command)) return;
  // Close skips refresh and applyFocus: the logic discards any pending row, then accept ends the
  // dialog's exec.
  if (command == Command::Close) {
    logic_.run(Command::Close);
    accept();
    return;
  }
  logic_.run(command);
  refresh();
  applyFocus();
}

void CodeDialog::fillGrid() {
  // The flag and the blocker together keep the rebuild from feeding current-cell and selection
  // changes back into the logic.
  filling_ = true;
  const QSignalBlocker block(grid_);
  const int rows = logic_.rowCount();
  const int columns = grid_->columnCount();
  grid_->clearSelection();
  // Existing items are reused and only their text is replaced: shrinking from 5 rows to 3 drops
  // the last two, and growing creates items for the new cells.
  grid_->setRowCount(rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      QTableWidgetItem* item = grid_->item(r, c);
      if (!item) {
        item = new QTableWidgetItem;
        grid_->setItem(r, c, item);
      }
      item->setText(logic_.cellText(r, c));
    }
  const int current = logic_.currentRow();
  // A negative current row, as with an empty table, leaves no cell current or selected.
  if (current >= 0) {
    grid_->setCurrentCell(current, 0);
    grid_->selectRow(current);
  }
  filling_ = false;
}

void CodeDialog::refresh() {
  for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
    it.value()->setEnabled(logic_.isEnabled(static_cast<Command>(it.key())));
  fillGrid();
  // While a row is pending, the disabled grid keeps the user from moving to another row.
  grid_->setEnabled(!logic_.editing());
  refreshPanel();
}

void CodeDialog::refreshPanel() {
  for (const auto& [field, edit] : edits_) {
    const QString v = logic_.value(field);
    // Text is rewritten only when it differs. The cursor goes back to 0 so that a long value shows
    // its start.
    if (edit->text() != v) edit->setText(v);
    edit->setCursorPosition(0);
    edit->setEnabled(logic_.editing());
  }
  refreshExtra();
}

void CodeDialog::applyFocus() {
  const QString target = logic_.focus();
  QWidget* w = target == kGridFocus ? grid_ : fieldWidget(target);
  // A target with no registered widget leaves the focus where it is.
  if (!w) return;
  w->setFocus(Qt::OtherFocusReason);
  // With the text selected, the user types over the value, e.g. after a refused save.
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
}

void CodeDialog::keyPressEvent(QKeyEvent* event) {
  // Esc is the cancel command, never "close the dialog"; while cancel is disabled it does nothing.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void CodeDialog::closeEvent(QCloseEvent* event) {
  // The logic discards any pending row before the window closes.
  logic_.closing();
  QDialog::closeEvent(event);
}

}  // namespace codes
