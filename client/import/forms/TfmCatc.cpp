/*
 * The layout dialog form over a LayoutEditor, which holds all the state. Widget edits are passed
 * to the logic at once, and the refresh methods then redraw every widget from the logic. The
 * `updating_` flag silences the widgets' change handlers while the code itself fills them, so
 * redrawing never feeds back into the logic. Every toolbar and menu command goes through
 * runCommand. It ends the dialog as accepted once the logic reports accepted; otherwise it redraws
 * and moves the focus where the logic asks.
 */
#include "client/import/forms/TfmCatc.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

namespace imports {
namespace {

// One command's toolbar and menu text: its caption, the hint passed with it to makeAction, and its
// shortcut.
struct CommandText {
  LayoutCommand command;
  const char* caption;
  const char* hint;
  QKeySequence shortcut;
};

// The commands in toolbar order. FundCodes has an empty shortcut, and buildActions leaves it out
// for kinds without fund codes.
const QList<CommandText>& commandTexts() {
  static const QList<CommandText> t{
      {LayoutCommand::Insert, "입 력", "새 설정을 입력합니다", QKeySequence(QStringLiteral("Ctrl+I"))},
      {LayoutCommand::Edit, "수 정", "선택된 설정을 수정합니다", QKeySequence(QStringLiteral("Ctrl+E"))},
      {LayoutCommand::Delete, "삭 제", "선택된 설정을 삭제합니다", QKeySequence(QStringLiteral("Ctrl+D"))},
      {LayoutCommand::ChooseFile, "화일선택", "변환할 파일을 선택합니다", QKeySequence(QStringLiteral("Ctrl+F"))},
      {LayoutCommand::Convert, "자료변환", "미리보기 후 자료를 변환합니다", QKeySequence(QStringLiteral("Ctrl+O"))},
      {LayoutCommand::FundCodes, "자금코드", "대량입금 자금구분 코드를 봅니다", QKeySequence()},
      {LayoutCommand::Save, "저 장", "입력/수정한 설정을 저장합니다", QKeySequence(QStringLiteral("Ctrl+S"))},
      {LayoutCommand::Cancel, "취 소", "입력/수정을 취소합니다", QKeySequence(Qt::Key_Escape)},
      {LayoutCommand::Close, "종 료", "창을 닫습니다", QKeySequence(QStringLiteral("Ctrl+F4"))},
  };
  return t;
}

// Monospaced, so each character of a sample line sits under its place on the ruler.
QFont fixedFont() {
  QFont font(QStringLiteral("NanumGothicCoding"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  return font;
}

// True when `watched` is `ancestor` itself or lies below it in the parent chain. A non-widget
// object gives false.
bool inside(QObject* watched, QWidget* ancestor) {
  for (auto* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget())
    if (w == ancestor) return true;
  return false;
}

}  // namespace

TfmCatc::TfmCatc(LayoutEditor& logic, QWidget* parent) : TfmFB_Enter(parent), logic_(logic) {
  const LayoutKind& kind = logic.kind();
  setObjectName(kind.formName);
  setWindowTitle(kind.caption);
  setModal(true);
  resize(900, 680);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QStringLiteral("toolBar"));
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  popup_ = new QMenu(this);
  buildActions();
  layout->addWidget(toolBar_);

  auto* upper = new QHBoxLayout;
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("layouts"));
  list_->setMaximumWidth(200);
  upper->addWidget(list_);

  auto* right = new QVBoxLayout;
  auto* fields = new QGridLayout;
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("name"));
  length_ = new QLineEdit(this);
  length_->setObjectName(QStringLiteral("recordLength"));
  // Lets only whole numbers from 0 to 99999 be typed. The logic still gets the text through
  // textEdited.
  length_->setValidator(new QIntValidator(0, 99999, length_));
  length_->setMaximumWidth(80);
  fields->addWidget(new QLabel(QStringLiteral("자료명칭"), this), 0, 0);
  fields->addWidget(name_, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("레코드길이"), this), 0, 2);
  fields->addWidget(length_, 0, 3);
  right->addLayout(fields);
  if (kind.salary) {
    auto* box = new QGroupBox(QStringLiteral("급여구분"), this);
    box->setObjectName(QStringLiteral("salary"));
    auto* row = new QHBoxLayout(box);
    salary_ = new QButtonGroup(this);
    const QStringList names = LayoutEditor::salaryNames();
    for (int i = 0; i < names.size(); ++i) {
      auto* button = new QRadioButton(names[i], box);
      salary_->addButton(button, i);
      row->addWidget(button);
    }
    row->addStretch();
    // A negative index from the logic checks the first button.
    salary_->button(std::max(0, logic.salaryIndex()))->setChecked(true);
    connect(salary_, &QButtonGroup::idClicked, this, [this](int id) { logic_.setSalaryIndex(id); });
    right->addWidget(box);
  }
  grid_ = new QTableWidget(logic.rowCount(), 4, this);
  grid_->setObjectName(QStringLiteral("grid"));
  grid_->setHorizontalHeaderLabels(LayoutEditor::columnTitles());
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(22);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  grid_->setColumnWidth(LayoutEditor::Label, 130);
  grid_->setColumnWidth(LayoutEditor::Start, 60);
  grid_->setColumnWidth(LayoutEditor::Length, 60);
  grid_->horizontalHeader()->setStretchLastSection(true);
  right->addWidget(grid_, 1);
  upper->addLayout(right, 1);
  layout->addLayout(upper, 3);

  sample_ = new QPlainTextEdit(this);
  sample_->setObjectName(QStringLiteral("sample"));
  sample_->setReadOnly(true);
  sample_->setLineWrapMode(QPlainTextEdit::NoWrap);
  sample_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  sample_->setFont(fixedFont());
  layout->addWidget(sample_, 2);

  // Clearing the list reports row -1, and refresh moves the current row itself; both are ignored
  // here.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (updating_ || row < 0) return;
    logic_.selectLayout(row);
    refresh();
  });
  // The logic may trim or change the name. Only a changed text is written back, because setText
  // moves the cursor to the end.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
    const QString kept = logic_.setName(text);
    if (kept != text) name_->setText(kept);
  });
  connect(length_, &QLineEdit::textEdited, this, [this](const QString& text) {
    logic_.setRecordLength(text);
    refreshGrid();
    refreshSample();
  });
  // refreshGrid's own setText calls also emit itemChanged; `updating_` keeps them from reaching
  // setCell.
  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (updating_) return;
    logic_.setCell(item->row(), item->column(), item->text());
    evaluate(item->row());
  });
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (updating_ || row < 0) return;
    evaluate(row);
  });
  connect(grid_, &QTableWidget::cellClicked, this, [this](int row) { evaluate(row); });
  // Maps a mouse selection in the sample to record positions. Only a selection that starts in the
  // first data line counts; that line is the block just after the ruler lines. Its end is clipped
  // to the line's last character, because a block's length includes its separator. With the block
  // at position 120 and length 51, a selection from 125 to 200 is clipped to 170 and gives
  // selectSample(5, 45).
  connect(sample_, &QPlainTextEdit::selectionChanged, this, [this] {
    if (updating_) return;
    const QTextCursor cursor = sample_->textCursor();
    if (!cursor.hasSelection()) return;
    const QTextBlock first = sample_->document()->findBlockByNumber(logic_.rulerLineCount());
    const int start = cursor.selectionStart();
    if (!first.isValid() || start < first.position() || start >= first.position() + first.length()) return;
    const int end = std::min(cursor.selectionEnd(), first.position() + first.length() - 1);
    if (logic_.selectSample(start - first.position(), end - start)) refreshGrid();
  });
  // Grid events pass through eventFilter, which handles Enter and re-evaluates the row on key
  // release.
  grid_->installEventFilter(this);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { popup_->exec(mapToGlobal(at)); });
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area the signal gives viewport coordinates, so the point is mapped from the
  // viewport. The dialog and the grid open the same popup.
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->exec(grid_->viewport()->mapToGlobal(at)); });

  // Fills every widget from the logic before the dialog is shown.
  refresh();
  list_->setFocus();
}

TfmCatc::~TfmCatc() = default;

// Each command's action goes to both the toolbar and the popup, and into `actions_` under the
// command's number for refreshCommands and action(). A separator follows Delete and FundCodes, and
// follows Convert only when FundCodes is left out, so the file commands always end a group.
void TfmCatc::buildActions() {
  for (const CommandText& t : commandTexts()) {
    if (!logic_.kind().fundCodes && t.command == LayoutCommand::FundCodes) continue;
    QAction* a = makeAction(QString::fromUtf8(t.caption), QString::fromUtf8(t.hint), t.shortcut);
    const LayoutCommand c = t.command;
    connect(a, &QAction::triggered, this, [this, c] { runCommand(c); });
    actions_.insert(static_cast<int>(c), a);
    toolBar_->addAction(a);
    popup_->addAction(a);
    if (c == LayoutCommand::Delete || c == LayoutCommand::FundCodes || (c == LayoutCommand::Convert && !logic_.kind().fundCodes)) {
      toolBar_->addSeparator();
      popup_->addSeparator();
    }
  }
}

void TfmCatc::runCommand(LayoutCommand command) {
  // What the grid's editor holds counts before any command.
  if (QWidget* editor = grid_->focusWidget(); editor && editor != grid_ && inside(editor, grid_)) grid_->setFocus();
  // Close returns early below: it skips the accepted check and the redraw, and it does nothing
  // while the logic has it disabled.
  switch (command) {
    case LayoutCommand::Insert: logic_.insert(); break;
    case LayoutCommand::Edit: logic_.edit(); break;
    case LayoutCommand::Delete: logic_.remove(); break;
    case LayoutCommand::ChooseFile:
      logic_.chooseFile();
      // A double click in the file dialog must not reach the grid below it.
      QApplication::removePostedEvents(nullptr, QEvent::MouseButtonPress);
      QApplication::removePostedEvents(nullptr, QEvent::MouseButtonDblClick);
      break;
    case LayoutCommand::Convert: logic_.convert(); break;
    case LayoutCommand::FundCodes: logic_.showFundCodes(); break;
    case LayoutCommand::Save: logic_.save(); break;
    case LayoutCommand::Cancel: logic_.cancel(); break;
    case LayoutCommand::Close:
      if (logic_.isEnabled(LayoutCommand::Close)) reject();
      return;
  }
  // Any other command can finish the dialog, for example a conversion applied from its preview. If
  // it does not, the widgets are redrawn and the focus follows the logic.
  if (logic_.accepted()) {
    accept();
    return;
  }
  refresh();
  moveFocus();
}

// Rebuilds the list only when its count or any name differs, so an unchanged list keeps its scroll
// position. While editing, the list is disabled and the two fields are read-only. `updating_` is
// cleared before the calls below because each of them sets and clears it itself.
void TfmCatc::refresh() {
  updating_ = true;
  const QStringList names = logic_.layoutNames();
  if (list_->count() != names.size() || [&] {
        for (int i = 0; i < names.size(); ++i)
          if (list_->item(i)->text() != names[i]) return true;
        return false;
      }()) {
    list_->clear();
    list_->addItems(names);
  }
  list_->setCurrentRow(logic_.currentLayout());
  list_->setEnabled(!logic_.editing());
  name_->setText(logic_.name());
  name_->setReadOnly(!logic_.editing());
  length_->setText(logic_.recordLength());
  length_->setReadOnly(!logic_.editing());
  updating_ = false;
  refreshGrid();
  refreshSample();
  refreshCommands();
}

// Creates missing items on first use and resets every item's text and flags from the logic.
// Content text equal to valueError() is drawn in red. The sample is redrawn afterwards.
void TfmCatc::refreshGrid() {
  updating_ = true;
  for (int r = 0; r < logic_.rowCount(); ++r) {
    for (int c = 0; c < 4; ++c) {
      QTableWidgetItem* item = grid_->item(r, c);
      if (!item) {
        item = new QTableWidgetItem;
        grid_->setItem(r, c, item);
      }
      item->setText(logic_.cell(r, c));
      Qt::ItemFlags flags = Qt::ItemIsEnabled;
      if (c != LayoutEditor::Content) flags |= Qt::ItemIsSelectable;  // the content is never selected
      if (logic_.cellEditable(r, c)) flags |= Qt::ItemIsEditable;
      item->setFlags(flags);
      if (c == LayoutEditor::Start || c == LayoutEditor::Length) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (c == LayoutEditor::Content)
        item->setForeground(logic_.cell(r, c) == LayoutEditor::valueError() ? QBrush(Qt::red) : QBrush());
    }
  }
  updating_ = false;
  refreshSample();
}

// Sets the text only when it changed, so the pane keeps its scroll position and selection. The
// highlight is an offset and a length within the first data line after the ruler: first 5 and
// count 10 on a block at 120 mark positions 125 to 135 in white on dark blue. A count of 0 sets an
// empty list, which removes the mark.
void TfmCatc::refreshSample() {
  updating_ = true;
  const QString text = logic_.sampleText().join(u'\n');
  if (sample_->toPlainText() != text) sample_->setPlainText(text);
  QList<QTextEdit::ExtraSelection> marks;
  const auto [first, count] = logic_.highlight();
  const QTextBlock block = sample_->document()->findBlockByNumber(logic_.rulerLineCount());
  if (count > 0 && block.isValid()) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(block);
    mark.cursor.setPosition(block.position() + first);
    mark.cursor.setPosition(block.position() + first + count, QTextCursor::KeepAnchor);
    mark.format.setBackground(QColor(0, 0, 160));
    mark.format.setForeground(Qt::white);
    marks << mark;
  }
  sample_->setExtraSelections(marks);
  updating_ = false;
}

// Each action is enabled or disabled as the logic says for its command.
void TfmCatc::refreshCommands() {
  for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
    it.value()->setEnabled(logic_.isEnabled(static_cast<LayoutCommand>(it.key())));
}

// "name" puts the focus in the name field with its text selected, "grid" in the grid, and any
// other value in the layout list.
void TfmCatc::moveFocus() {
  const QString& target = logic_.focus();
  if (target == QLatin1String("name")) {
    name_->setFocus();
    name_->selectAll();
  } else if (target == QLatin1String("grid")) {
    grid_->setFocus();
  } else {
    list_->setFocus();
  }
}

// Makes the row current in the logic, evaluates it, and redraws the grid so its content and error
// colour follow.
void TfmCatc::evaluate(int row) {
  if (updating_ || row < 0) return;
  logic_.setCurrentRow(row);
  logic_.evaluate(row);
  refreshGrid();
}

bool TfmCatc::eventFilter(QObject* watched, QEvent* event) {
  const bool inGrid = inside(watched, grid_);
  // Enter without modifiers inside the grid: any column other than Length counts as Start, and no
  // current row counts as row 0. nextCell picks the target, which opens for editing only when the
  // logic allows it. The key is consumed.
  if (inGrid && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
      // Enter: start -> length -> the next row's start.
      const int row = std::max(0, grid_->currentRow());
      const int column = grid_->currentColumn() == LayoutEditor::Length ? LayoutEditor::Length : LayoutEditor::Start;
      const auto [nextRow, nextColumn] = LayoutEditor::nextCell(row, column, logic_.rowCount());
      grid_->setCurrentCell(nextRow, nextColumn);
      if (logic_.cellEditable(nextRow, nextColumn)) grid_->editItem(grid_->item(nextRow, nextColumn));
      return true;
    }
  }
  // A key released on the grid itself re-evaluates the current row. Every event still reaches the
  // base filter.
  if (watched == grid_ && event->type() == QEvent::KeyRelease) evaluate(grid_->currentRow());
  return TfmFB_Enter::eventFilter(watched, event);
}

void TfmCatc::closeEvent(QCloseEvent* event) {
  // Closing the window drops an edit in progress.
  if (logic_.editing()) logic_.cancel();
  TfmFB_Enter::closeEvent(event);
}

// The three subclasses differ only in their class, and the kind's id chooses one. The result is
// true only when the dialog returns Accepted and the editor also reports accepted.
bool runLayoutDialog(LayoutEditor& editor, QWidget* parent) {
  std::unique_ptr<TfmCatc> dialog;
  switch (editor.kind().id) {
    case LayoutTable::Transfer: dialog = std::make_unique<TfmCatcTong>(editor, parent); break;
    case LayoutTable::Apartment: dialog = std::make_unique<TfmCatcApt>(editor, parent); break;
    case LayoutTable::Consent: dialog = std::make_unique<TfmCatcTongRegister>(editor, parent); break;
  }
  return dialog->exec() == QDialog::Accepted && editor.accepted();
}

}  // namespace imports
