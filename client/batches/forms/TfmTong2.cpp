/*
 * Runs the modal detail screen over a BatchDetails for one batch kind. The constructor builds a
 * toolbar and pop-up menu from the commands the logic offers, a sort menu, an edit panel from the
 * kind's field list, an optional consent check row and a grid whose model reads every cell back
 * from the logic. Every command goes through runCommand, which asks the logic, then calls refresh
 * and applyFocus to redraw the whole screen from the logic's state. The filling_ flag is raised
 * while the screen writes into the grid, so the grid's selection signals do not write back into
 * the logic. done() closes the dialog only after the logic agrees to close.
 */
#include "client/batches/forms/TfmTong2.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/batches/forms/BatchGrid.h"
#include "client/batches/forms/TfmFindTon2.h"
#include "client/batches/forms/TfmTongMic2.h"
#include "common/widgets/FieldBinding.h"

namespace batches {
namespace {

// One entry per detail command: its caption, its tooltip-style hint and its shortcut, where an
// empty QKeySequence means no shortcut.
struct CommandText {
  DetailCommand command;
  const char* caption;
  const char* hint;
  QKeySequence shortcut;
};

// The order here does not set the toolbar order, which buildActions fixes by its add() calls; the
// list is built once and shared.
const QList<CommandText>& commandTexts() {
  static const QList<CommandText> texts{
      {DetailCommand::Continuous, "개별입력", "개별입력 / 연속입력 전환", QKeySequence()},
      {DetailCommand::Insert, "입 력", "신규 이체자료 입력[Ctrl-I]", QKeySequence(Qt::CTRL | Qt::Key_I)},
      {DetailCommand::Edit, "수 정", "이체자료 수정[Ctrl-E]", QKeySequence(Qt::CTRL | Qt::Key_E)},
      {DetailCommand::Delete, "삭 제", "선택한 이체자료 삭제[Ctrl-D]", QKeySequence(Qt::CTRL | Qt::Key_D)},
      {DetailCommand::Copy, "복 사", "현재 이체자료 복사[Ctrl-Y]", QKeySequence(Qt::CTRL | Qt::Key_Y)},
      {DetailCommand::Convert, "자료변환", "화일에서 이체자료 가져오기[Ctrl-O]", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {DetailCommand::ExportSheet, "엑셀로 내보내기", "출금동의 신청을 위해 이체자료를 엑셀로 내보내기", QKeySequence()},
      {DetailCommand::Search, "검 색", "자료 검색[Ctrl-F]", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {DetailCommand::FailedRows, "불능자료", "이체 불능 자료 보기", QKeySequence()},
      {DetailCommand::SelectAll, "전체선택", "모든 자료 선택[Ctrl-A]", QKeySequence(Qt::CTRL | Qt::Key_A)},
      {DetailCommand::BadAccount, "오류 계좌 검색", "은행코드와 계좌번호 오류 검색[Ctrl-B]", QKeySequence(Qt::CTRL | Qt::Key_B)},
      {DetailCommand::ChangeAmount, "선택자료 이체금액 수정", "선택한 자료의 이체금액 수정", QKeySequence()},
      {DetailCommand::Save, "저 장", "입력 또는 수정한 내용 저장[Ctrl-S]", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {DetailCommand::Cancel, "취 소", "입력 또는 수정한 내용 취소[Esc]", QKeySequence(Qt::Key_Escape)},
      {DetailCommand::Close, "닫 기", "화면 닫기[Ctrl-F4]", QKeySequence(Qt::CTRL | Qt::Key_F4)},
  };
  return texts;
}

// The fields that must be filled, in a light highlight.
void highlight(QWidget* w) {
  // The Base role is the background of text-entry widgets, so only the field's typing area turns
  // pale yellow.
  QPalette p = w->palette();
  p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xCC));
  w->setPalette(p);
}

}  // namespace

TfmTong2::TfmTong2(BatchDetails& logic, QWidget* parent) : TfmFB_Enter(parent), logic_(logic) {
  const BatchKind& kind = logic.kind();
  setObjectName(kind.detailForm);
  setWindowTitle(logic.caption());
  setModal(true);
  resize(1040, 660);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QStringLiteral("toolBar"));
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  popup_ = new QMenu(this);
  buildActions();
  layout->addWidget(toolBar_);

  panel_ = new QGroupBox(this);
  panel_->setObjectName(QStringLiteral("panel"));
  buildPanel(panel_);
  layout->addWidget(panel_);
  if (logic.offersConsentCheck()) {
    // The check works in browse mode, beside the panel that is enabled for editing only.
    auto* row = new QHBoxLayout;
    consentBox_ = new QCheckBox(QStringLiteral("출금 동의 등록여부 검사"), this);
    consentBox_->setObjectName(QStringLiteral("consentCheck"));
    // The logic returns the state it actually took, and the box is set to that, so a refused
    // change unchecks it again; the grid is reloaded because the check changes which rows are
    // flagged.
    connect(consentBox_, &QCheckBox::clicked, this, [this](bool on) {
      consentBox_->setChecked(logic_.setConsentCheck(on));
      model_->reload();
      refresh();
    });
    consentCounts_ = new QLabel(this);
    consentCounts_->setObjectName(QStringLiteral("consentCounts"));
    row->addWidget(consentBox_);
    row->addSpacing(24);
    row->addWidget(consentCounts_, 1);
    layout->addLayout(row);
  }

  QStringList titles;
  for (const ColumnDef& c : kind.detailColumns) titles << c.title;
  // The model keeps no copy of the rows; each count, cell, alignment and flag is asked of the
  // logic when the grid paints.
  BatchGridModel::Source source{[this] { return logic_.rowCount(); }, [this](int r, int c) { return logic_.cellText(r, c); },
                                [this](int c) { return logic_.cellRightAligned(c); }};
  source.flagged = [this](int r) { return logic_.rowFlagged(r); };
  model_ = new BatchGridModel(titles, source, this);
  for (int c = 0; c < kind.detailColumns.size(); ++c)
    if (kind.detailColumns[c].highlighted) model_->setHighlightedColumn(c);
  grid_ = new BatchGrid(model_, this);
  for (int c = 0; c < kind.detailColumns.size(); ++c) grid_->setColumnWidth(c, kind.detailColumns[c].width);
  layout->addWidget(grid_, 1);
  // The status line exists exactly when the consent box does, which is why refreshConsent checks
  // only consentBox_.
  if (logic.offersConsentCheck()) {
    statusLine_ = new QLabel(this);
    statusLine_->setObjectName(QStringLiteral("statusLine"));
    QPalette red = statusLine_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    statusLine_->setPalette(red);
    layout->addWidget(statusLine_);
  }
  // The position comes in the grid's viewport coordinates, so it is mapped from the viewport, not
  // from the grid.
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->exec(grid_->viewport()->mapToGlobal(at)); });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& index) {
    // Ignored while refresh or a search moves the grid; otherwise a user's row change becomes the
    // logic's current row and the panel and commands follow it.
    if (filling_ || !index.isValid()) return;
    logic_.setCurrentRow(index.row());
    refreshPanel();
    refreshCommands();
  });
  connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!filling_) logic_.setSelectedRows(grid_->selectedRowNumbers());
  });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { popup_->exec(mapToGlobal(at)); });

  refresh();
  grid_->setFocus();
}

TfmTong2::~TfmTong2() = default;

void TfmTong2::buildActions() {
  const BatchKind& kind = logic_.kind();
  for (const CommandText& t : commandTexts()) {
    // Commands the kind does not offer get no action, so action(c) is null for them and add()
    // below skips them.
    if (!logic_.offers(t.command)) continue;
    QAction* a = makeAction(QString::fromUtf8(t.caption), QString::fromUtf8(t.hint), t.shortcut);
    const DetailCommand c = t.command;
    connect(a, &QAction::triggered, this, [this, c] { runCommand(c); });
    actions_.insert(static_cast<int>(c), a);
  }
  sortMenu_ = new QMenu(QStringLiteral("정 렬"), this);
  auto* sortGroup = new QActionGroup(this);
  // Sort entries are checkable and exclusive through the group; their checks are set from
  // logic_.order() in refreshCommands, by position in detailSorts.
  for (int i = 0; i < kind.detailSorts.size(); ++i) {
    QAction* a = sortMenu_->addAction(kind.detailSorts[i].caption);
    a->setCheckable(true);
    sortGroup->addAction(a);
    sortActions_ << a;
    connect(a, &QAction::triggered, this, [this, i] {
      logic_.sort(i);
      refresh();
    });
  }
  // Adds an offered command to the pop-up menu and, unless onToolbar is false, to the toolbar too.
  auto add = [this](DetailCommand c, bool onToolbar = true) {
    if (!action(c)) return;
    if (onToolbar) toolBar_->addAction(action(c));
    popup_->addAction(action(c));
  };
  add(DetailCommand::Continuous);
  // The toggle shows its state by its caption and its picture.
  if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(action(DetailCommand::Continuous))))
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toolBar_->addSeparator();
  popup_->addSeparator();
  add(DetailCommand::Insert);
  add(DetailCommand::Edit);
  add(DetailCommand::Delete);
  add(DetailCommand::Copy);
  // When the kind offers the export, the file-reading command is renamed and both go under one
  // "자료변환" menu button, which refreshCommands enables if either is enabled.
  if (action(DetailCommand::ExportSheet)) {
    // The collections read a file or write the payers for the consent workbook.
    action(DetailCommand::Convert)->setText(QStringLiteral("데이타 읽기(*.prn)"));
    convertMenu_ = new QMenu(QStringLiteral("자료변환"), this);
    convertMenu_->addAction(action(DetailCommand::Convert));
    convertMenu_->addAction(action(DetailCommand::ExportSheet));
    convertButton_ = addMenuButton(toolBar_, QStringLiteral("자료변환"), convertMenu_);
    popup_->addMenu(convertMenu_);
  } else {
    add(DetailCommand::Convert);
  }
  toolBar_->addSeparator();
  popup_->addSeparator();
  add(DetailCommand::Search);
  // The failed-rows entry is always in the pop-up menu but on the toolbar only when the kind asks
  // for its button.
  add(DetailCommand::FailedRows, kind.failedRowsButton);
  sortButton_ = addMenuButton(toolBar_, QStringLiteral("정 렬"), sortMenu_);
  popup_->addMenu(sortMenu_);
  add(DetailCommand::SelectAll);
  add(DetailCommand::BadAccount);
  add(DetailCommand::ChangeAmount);
  toolBar_->addSeparator();
  popup_->addSeparator();
  add(DetailCommand::Save);
  add(DetailCommand::Cancel);
  add(DetailCommand::Close);
}

void TfmTong2::buildPanel(QGroupBox* box) {
  auto* grid = new QGridLayout(box);
  auto lineEdit = [this, box](const PanelField& f) {
    auto* e = new QLineEdit(box);
    // A limit of zero or less leaves the line edit's own maximum length.
    if (f.maxChars > 0) e->setMaxLength(f.maxChars);
    const QString field = f.field;
    // A code picks its name; 동 and 호 make the payer number.
    bindToLogic(e, [this, field](const QString& typed) { return logic_.setValue(field, typed); }, [this] { refreshPanel(); });
    return e;
  };
  // Builds a two-character code edit beside a list of names; typing a code goes to setValue and
  // refreshPanel moves the list, while picking a name calls choose and refreshPanel rewrites the
  // code.
  auto codeWithList = [this, box, &lineEdit](const PanelField& f, const QList<CodeItem>& items, const QString& listName,
                                              std::function<void(int)> choose, QComboBox** list) {
    QLineEdit* code = lineEdit(f);
    // The code edit always takes two characters, whatever maxChars the field gives.
    code->setMaxLength(2);
    code->setFixedWidth(40);
    // With the input method off, only Latin keys reach the code field.
    code->setAttribute(Qt::WA_InputMethodEnabled, false);
    code->setObjectName(f.field);
    fields_.insert(f.field, code);
    *list = new QComboBox(box);
    (*list)->setObjectName(listName);
    (*list)->setMaxVisibleItems(8);
    for (const CodeItem& i : items) (*list)->addItem(i.name);
    connect(*list, &QComboBox::activated, this, [this, choose](int index) {
      choose(index);
      refreshPanel();
    });
    fields_.insert(listName, *list);
    auto* row = new QHBoxLayout;
    row->addWidget(code);
    row->addWidget(*list, 1);
    if (f.required) {
      highlight(code);
      highlight(*list);
    }
    // The caller gets the layout to place and the code edit; w stays null for these kinds, so they
    // name, register and highlight themselves here instead of in the block after the switch.
    return std::pair<QLayout*, QWidget*>{row, code};
  };

  QList<QWidget*> order;
  int row = 0, pair = 0;
  for (const PanelField& f : logic_.kind().detailPanel) {
    // Each field takes a label column and an editor column, three pairs to a row; newRow breaks
    // only a started row. For fields A, B (newRow), C, D and E: A is at row 0, columns 0–1; B
    // moves to row 1, columns 0–1; C and D fill columns 2–5; E, at pair 3, wraps to row 2, columns
    // 0–1.
    if ((f.newRow && pair > 0) || pair == 3) {
      ++row;
      pair = 0;
    }
    QLabel* label = new QLabel(f.caption, box);
    QLayout* inner = nullptr;
    QWidget* w = nullptr;
    switch (f.type) {
      case PanelField::Bank: {
        auto [l, code] = codeWithList(f, logic_.codes().banks(), QStringLiteral("BankName"), [this](int i) { logic_.chooseBank(i); }, &banks_);
        inner = l;
        order << code << banks_;
        break;
      }
      case PanelField::Fund: {
        auto [l, code] = codeWithList(f, logic_.codes().funds(), QStringLiteral("GubunName"), [this](int i) { logic_.chooseFund(i); }, &funds_);
        inner = l;
        order << code << funds_;
        break;
      }
      case PanelField::Salary:
        // The three choices are fixed; the logic gets the chosen index, and refreshPanel sets it
        // back from salaryIndex().
        salary_ = new QComboBox(box);
        salary_->addItems({QStringLiteral("급여"), QStringLiteral("비급여"), QStringLiteral("정부지원")});
        connect(salary_, &QComboBox::activated, this, [this](int index) { logic_.chooseSalary(index); });
        w = salary_;
        break;
      case PanelField::ReadOnly: {
        auto* e = new QLineEdit(box);
        e->setReadOnly(true);
        // With no focus, the read-only field stays out of the tab order built below.
        e->setFocusPolicy(Qt::NoFocus);
        w = e;
        // The label of the transfer date is kept so refreshPanel can change its caption to
        // dateCaption().
        if (f.field == QLatin1String("IcheDate")) {
          dateLabel_ = label;
          dateLabel_->setObjectName(QStringLiteral("dateLabel"));
        }
        break;
      }
      default: {
        QLineEdit* e = lineEdit(f);
        if (f.type == PanelField::Latin) e->setAttribute(Qt::WA_InputMethodEnabled, false);
        if (f.field == QLatin1String("IcheMoney")) e->setAlignment(Qt::AlignRight);
        w = e;
        break;
      }
    }
    if (w) {
      w->setObjectName(f.field);
      fields_.insert(f.field, w);
      if (f.required) highlight(w);
      if (w->focusPolicy() != Qt::NoFocus) order << w;
    }
    grid->addWidget(label, row, pair * 2);
    if (inner)
      grid->addLayout(inner, row, pair * 2 + 1);
    else
      grid->addWidget(w, row, pair * 2 + 1);
    ++pair;
  }
  // Columns 1, 3 and 5 hold the editors, so the extra width goes to them and not to the labels.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  grid->setColumnStretch(5, 1);
  // Enter and Tab go through the panel in reading order.
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void TfmTong2::refreshCommands() {
  // Only the offered commands have actions; each one's enabled state is asked of the logic afresh.
  for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
    it.value()->setEnabled(logic_.isEnabled(static_cast<DetailCommand>(it.key())));
  QAction* toggle = action(DetailCommand::Continuous);
  toggle->setText(logic_.continuousCaption());
  toggle->setIcon(style()->standardIcon(logic_.continuous() ? QStyle::SP_MediaSeekForward : QStyle::SP_MediaPlay));
  const bool sort = logic_.isEnabled(DetailCommand::Sort);
  sortButton_->setEnabled(sort);
  sortMenu_->setEnabled(sort);
  // The entry at the logic's current order is checked; the others are unchecked.
  for (int i = 0; i < sortActions_.size(); ++i) sortActions_[i]->setChecked(logic_.order() == i);
  if (convertMenu_) {
    const bool any = logic_.isEnabled(DetailCommand::Convert) || logic_.isEnabled(DetailCommand::ExportSheet);
    convertButton_->setEnabled(any);
    convertMenu_->setEnabled(any);
  }
}

void TfmTong2::refreshConsent() {
  if (!consentBox_) return;
  consentBox_->setChecked(logic_.consentChecked());
  // The check can be changed only while no row is being edited.
  consentBox_->setEnabled(!logic_.editing());
  consentCounts_->setText(logic_.consentCounts());
  statusLine_->setText(logic_.statusLine());
}

void TfmTong2::refresh() {
  filling_ = true;
  model_->reload();
  // showCurrent moves the grid to the logic's row; the selection is copied back only for more than
  // one row, since one selected row is the current row.
  grid_->showCurrent(logic_.currentRow());
  const QList<int>& selected = logic_.selectedRows();
  if (selected.size() > 1) grid_->selectRows(selected);
  refreshCommands();
  // Browse and edit modes exclude each other: the grid takes input only in browse mode, the panel
  // only in edit mode.
  grid_->setEnabled(!logic_.editing());
  panel_->setEnabled(logic_.editing());
  refreshPanel();
  refreshConsent();
  filling_ = false;
}

void TfmTong2::refreshPanel() {
  for (const PanelField& f : logic_.kind().detailPanel) {
    // Only line edits are rewritten; the lists and the salary choice are set by index below.
    auto* e = qobject_cast<QLineEdit*>(fields_.value(f.field));
    if (!e) continue;
    const QString v = logic_.value(f.field);
    // Writing only changed text spares a field its cursor and undo history, which
    // QLineEdit::setText resets.
    if (e->text() != v) e->setText(v);
  }
  if (banks_) banks_->setCurrentIndex(logic_.bankIndex());
  if (funds_) funds_->setCurrentIndex(logic_.fundIndex());
  if (salary_) salary_->setCurrentIndex(logic_.salaryIndex());
  if (dateLabel_) dateLabel_->setText(logic_.dateCaption());
}

void TfmTong2::applyFocus() {
  const QString target = logic_.focus();
  // The logic names the focus target: kGridFocus for the grid, otherwise a key of fields_, such as
  // a panel field or a list name.
  QWidget* w = target == kGridFocus ? static_cast<QWidget*>(grid_) : fields_.value(target);
  // An unknown name or a disabled widget, such as a panel field in browse mode, leaves the focus
  // where it is.
  if (!w || !w->isEnabled()) return;
  w->setFocus(Qt::OtherFocusReason);
  // Selecting the text lets the next keystroke replace the whole value.
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
}

void TfmTong2::runCommand(DetailCommand command) {
  if (!logic_.isEnabled(command)) return;
  switch (command) {
    case DetailCommand::Continuous: logic_.toggleContinuous(); break;
    case DetailCommand::Insert: logic_.insert(); break;
    case DetailCommand::Edit: logic_.edit(); break;
    case DetailCommand::Delete:
      // The grid's current selection is handed to the logic first, so the command acts on the rows
      // selected now.
      logic_.setSelectedRows(grid_->selectedRowNumbers());
      logic_.remove();
      break;
    case DetailCommand::Copy: logic_.copy(); break;
    case DetailCommand::Convert: logic_.convert(); break;
    case DetailCommand::ExportSheet: logic_.exportSheet(); break;
    // The search and failed-rows screens refresh on their own after they close, so no refresh
    // follows here.
    case DetailCommand::Search: openSearch(); return;
    case DetailCommand::FailedRows: openFailedRows(); return;
    case DetailCommand::SelectAll:
      logic_.selectAll();
      // The grid mirrors the logic's new selection under filling_, and only the commands are
      // redrawn, so the panel and current row stay as they are.
      filling_ = true;
      grid_->selectRows(logic_.selectedRows());
      filling_ = false;
      refreshCommands();
      return;
    case DetailCommand::BadAccount: logic_.findBadAccount(); break;
    case DetailCommand::ChangeAmount:
      logic_.setSelectedRows(grid_->selectedRowNumbers());
      logic_.changeAmount();
      break;
    case DetailCommand::Save:
      // Moving the focus lets the field being typed in hand its text to the logic before save
      // reads it.
      focusNextPrevChild(true);  // what is being typed is taken first
      logic_.save();
      break;
    case DetailCommand::Cancel: logic_.cancel(); break;
    // accept() leads to done(), which may still keep the dialog open.
    case DetailCommand::Close: accept(); return;
    case DetailCommand::Sort: return;  // its menu runs it
  }
  refresh();
  applyFocus();
}

void TfmTong2::openSearch() {
  {
    TfmFindTon2 dialog(logic_, this);
    // While the search dialog stays open, each hit moves the grid and the panel to the found row
    // without feeding the move back as a user change.
    connect(&dialog, &TfmFindTon2::found, this, [this] {
      filling_ = true;
      grid_->showCurrent(logic_.currentRow());
      refreshPanel();
      filling_ = false;
    });
    if (beforeModal) beforeModal(dialog);
    dialog.exec();
  }
  // A search leaves no rows selected, and the grid gets the focus back.
  logic_.clearSelection();
  refresh();
  grid_->setFocus();
}

void TfmTong2::openFailedRows() {
  {
    TfmTongMic2 dialog(logic_, this);
    if (beforeModal) beforeModal(dialog);
    dialog.exec();
  }
  // The view reads rows of its own: the screen is back on the row that was current.
  refresh();
}

void TfmTong2::done(int result) {
  // Once the logic has agreed to close, closed_ stays set and later calls skip the check; every
  // way out, including accept and reject, passes here first.
  if (!closed_) {
    // A collection with too many fund kinds stays open until rows are changed.
    if (!logic_.closing()) {
      // The refused close redraws the screen from whatever state closing() left.
      refresh();
      return;
    }
    closed_ = true;
  }
  TfmFB_Enter::done(result);
}

}  // namespace batches
