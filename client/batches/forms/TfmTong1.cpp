/*
 * Implements the header screen of a batch kind. It has a toolbar and popup menu of commands, an
 * editing panel built from the kind's panel fields, and a grid whose model reads rows straight
 * from the BatchHeaders logic. Every command goes through runCommand, which checks with the logic
 * that the command is enabled and then calls it. After that, refresh() reloads the grid and resets
 * every enable state and the panel from the logic, and applyFocus() puts the cursor where the
 * logic says. The filling_ flag marks redraws, so the selection signals a redraw raises are not
 * fed back into the logic. Details, search, results and print open modal dialogs, each handed to
 * beforeModal first when that is set.
 */
#include "client/batches/forms/TfmTong1.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/batches/forms/BatchGrid.h"
#include "client/batches/forms/DateField.h"
#include "client/batches/forms/TfmFindTon1.h"
#include "client/batches/forms/TfmPrintOption.h"
#include "client/batches/forms/TfmTong2.h"
#include "client/batches/forms/TfmTong3.h"
#include "common/Messages.h"
#include "common/widgets/FieldBinding.h"

namespace batches {
namespace {

// Masked fields show "*" for every character, whatever the platform's style would draw.
class AsteriskStyle final : public QProxyStyle {
 public:
  // SH_LineEdit_PasswordCharacter asks for a character code, so returning '*' replaces the style's
  // own mask glyph. Every other hint goes to the base style.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return u'*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// The text of one command: caption, tool tip and status hint, and shortcut (empty for none).
struct CommandText {
  HeaderCommand command;
  const char* caption;
  const char* hint;
  QKeySequence shortcut;
};

// The order of this list is the order in which actions are made; buildActions decides where they
// appear. Sort and Group have no entry here, because their menus run them.
const QList<CommandText>& commandTexts() {
  static const QList<CommandText> texts{
      {HeaderCommand::Insert, "입 력", "신규 이용기관정보 입력[Ctrl-I]", QKeySequence(Qt::CTRL | Qt::Key_I)},
      {HeaderCommand::Edit, "수 정", "이용기관정보 수정[Ctrl-E]", QKeySequence(Qt::CTRL | Qt::Key_E)},
      {HeaderCommand::Delete, "삭 제", "선택한 자료와 이체자료 삭제[Ctrl-D]", QKeySequence(Qt::CTRL | Qt::Key_D)},
      {HeaderCommand::CopyAll, "전 체 자 료", "이체자료 전체 복사[Ctrl-T]", QKeySequence(Qt::CTRL | Qt::Key_T)},
      {HeaderCommand::CopyFailed, "불 능 자 료", "이체 불능 자료만 복사[Ctrl-Y]", QKeySequence(Qt::CTRL | Qt::Key_Y)},
      {HeaderCommand::Duplicate, "복 사", "현재 그룹 복사[Ctrl-Y]", QKeySequence(Qt::CTRL | Qt::Key_Y)},
      {HeaderCommand::Details, "이체자료", "이체자료 입력 및 조회[Ctrl-Enter]", QKeySequence(Qt::CTRL | Qt::Key_Return)},
      {HeaderCommand::Search, "검 색", "자료 검색[Ctrl-F]", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {HeaderCommand::Results, "결과보기", "처리 결과 보기", QKeySequence()},
      {HeaderCommand::Print, "출 력", "이체자료 출력[Ctrl-P]", QKeySequence(Qt::CTRL | Qt::Key_P)},
      {HeaderCommand::PrintList, "목록 출력", "이용기관정보 목록 출력", QKeySequence()},
      {HeaderCommand::Save, "저 장", "입력 또는 수정한 내용 저장[Ctrl-S]", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {HeaderCommand::Cancel, "취 소", "입력 또는 수정한 내용 취소[Esc]", QKeySequence(Qt::Key_Escape)},
      {HeaderCommand::Close, "닫 기", "화면 닫기[Ctrl-F4]", QKeySequence(Qt::CTRL | Qt::Key_F4)},
  };
  return texts;
}

}  // namespace

// Maps a kind and its flag to the catalog's screen id. The return after the switch covers an id
// outside the three cases.
WorkScreenKind workScreenKind(const BatchKind& kind) {
  switch (kind.id) {
    case KindId::Deposit: return kind.isTemplate ? WorkScreenKind::DepositTemplates : WorkScreenKind::DepositHeaders;
    case KindId::Withdrawal: return kind.isTemplate ? WorkScreenKind::WithdrawalTemplates : WorkScreenKind::WithdrawalHeaders;
    case KindId::Apartment: return kind.isTemplate ? WorkScreenKind::ApartmentTemplates : WorkScreenKind::ApartmentHeaders;
  }
  return WorkScreenKind::DepositHeaders;
}

TfmTong1::TfmTong1(std::unique_ptr<BatchHeaders> logic, QWidget* parent) : TfmFB_Enter(parent), logic_(std::move(logic)) {
  const BatchKind& kind = logic_->kind();
  setObjectName(kind.headerForm);
  setWindowTitle(kind.headerCaption);
  // Qt::Widget drops the dialog's own window frame, so the main window can embed the screen.
  setWindowFlags(Qt::Widget);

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

  QStringList titles;
  for (const ColumnDef& c : kind.headerColumns) titles << c.title;
  // The model holds no data of its own. On each reload it reads the row count, cell text and
  // alignment from the logic through these three callbacks.
  model_ = new BatchGridModel(titles,
                              {[this] { return logic_->rowCount(); }, [this](int r, int c) { return logic_->cellText(r, c); },
                               [this](int c) { return logic_->cellRightAligned(c); }},
                              this);
  grid_ = new BatchGrid(model_, this);
  for (int c = 0; c < kind.headerColumns.size(); ++c) grid_->setColumnWidth(c, kind.headerColumns[c].width);
  layout->addWidget(grid_, 1);
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->exec(grid_->viewport()->mapToGlobal(at)); });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& index) {
    // During a redraw, or when the current index is cleared, the change comes from the screen
    // itself and is not passed on.
    if (filling_ || !index.isValid()) return;
    // A move by the user updates only the panel and the enable states; the rows are not reloaded,
    // since they have not changed.
    logic_->setCurrentRow(index.row());
    refreshPanel();
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
      it.value()->setEnabled(logic_->isEnabled(static_cast<HeaderCommand>(it.key())));
  });
  connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!filling_) logic_->setSelectedRows(grid_->selectedRowNumbers());
  });
  // A double click asks the logic to toggle the row; the screen is redrawn only when the logic
  // reports a change.
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { toggleRow(index.row()); });
  setContextMenuPolicy(Qt::CustomContextMenu);
  // Right-clicking outside the grid shows the same popup menu.
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { popup_->exec(mapToGlobal(at)); });

  // The first refresh loads the rows and sets every state before the grid takes focus.
  refresh();
  grid_->setFocus();
}

TfmTong1::~TfmTong1() = default;

// Creates the command actions, then the copy, sort and group menus, and places them in one order
// on both the toolbar and the popup menu. Both places share each QAction, so one setEnabled
// updates both.
void TfmTong1::buildActions() {
  for (const CommandText& t : commandTexts()) {
    if (!logic_->offers(t.command)) continue;
    QAction* a = makeAction(QString::fromUtf8(t.caption), QString::fromUtf8(t.hint), t.shortcut);
    const HeaderCommand c = t.command;
    connect(a, &QAction::triggered, this, [this, c] { runCommand(c); });
    // Actions are keyed by command number, so refresh() can ask the logic about each one.
    actions_.insert(static_cast<int>(c), a);
  }
  // Inside the main window its menu entry "닫기" owns Ctrl+F4 and closes this screen the same
  // way; a second Ctrl+F4 here would make the key ambiguous and do nothing.
  action(HeaderCommand::Close)->setShortcut(QKeySequence());
  if (logic_->offers(HeaderCommand::CopyAll)) {
    copyMenu_ = new QMenu(QStringLiteral("복 사"), this);
    copyMenu_->addAction(action(HeaderCommand::CopyAll));
    copyMenu_->addAction(action(HeaderCommand::CopyFailed));
  }

  // Sort entries come from the kind, and the action group keeps exactly one checked. Entry i asks
  // the logic to sort by choice i, then redraws the screen.
  sortMenu_ = new QMenu(QStringLiteral("정 렬"), this);
  auto* sortGroup = new QActionGroup(this);
  const QList<SortChoice>& sorts = logic_->kind().headerSorts;
  for (int i = 0; i < sorts.size(); ++i) {
    QAction* a = sortMenu_->addAction(sorts[i].caption);
    a->setCheckable(true);
    sortGroup->addAction(a);
    sortActions_ << a;
    connect(a, &QAction::triggered, this, [this, i] {
      logic_->sort(i);
      refresh();
    });
  }

  if (logic_->offers(HeaderCommand::Group)) {
    groupMenu_ = new QMenu(QStringLiteral("그 룹"), this);
    buildGroupMenu();
    // Ctrl-G is a separate action, because the menu button carries no shortcut. It drops the group
    // menu just below the group button, or at the mouse when the button's widget is not found.
    QAction* groupKey = makeAction(QStringLiteral("그 룹"), QString(), QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(groupKey, &QAction::triggered, this, [this] {
      if (!logic_->isEnabled(HeaderCommand::Group)) return;
      QWidget* button = toolBar_->widgetForAction(groupButton_);
      groupMenu_->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
    });
  }

  auto add = [this](HeaderCommand c) {
    // Commands the logic does not offer have no action and are skipped.
    if (!action(c)) return;
    toolBar_->addAction(action(c));
    popup_->addAction(action(c));
  };
  add(HeaderCommand::Insert);
  add(HeaderCommand::Edit);
  add(HeaderCommand::Delete);
  if (logic_->offers(HeaderCommand::CopyAll)) {
    copyButton_ = addMenuButton(toolBar_, QStringLiteral("복 사"), copyMenu_);
    popup_->addMenu(copyMenu_);
  }
  add(HeaderCommand::Duplicate);
  toolBar_->addSeparator();
  popup_->addSeparator();
  add(HeaderCommand::Details);
  add(HeaderCommand::Search);
  sortButton_ = addMenuButton(toolBar_, QStringLiteral("정 렬"), sortMenu_);
  popup_->addMenu(sortMenu_);
  add(HeaderCommand::Results);
  add(HeaderCommand::Print);
  if (groupMenu_) {
    groupButton_ = addMenuButton(toolBar_, QStringLiteral("그 룹"), groupMenu_);
    popup_->addMenu(groupMenu_);
  }
  add(HeaderCommand::PrintList);
  toolBar_->addSeparator();
  popup_->addSeparator();
  add(HeaderCommand::Save);
  add(HeaderCommand::Cancel);
  toolBar_->addSeparator();
  popup_->addSeparator();
  add(HeaderCommand::Close);
}

// Rebuilds the group menu from the logic's templates; when there are none, it shows a single
// disabled "없 음" entry.
void TfmTong1::buildGroupMenu() {
  groupMenu_->clear();
  if (logic_->templates().isEmpty()) {
    QAction* none = groupMenu_->addAction(QStringLiteral("없 음"));
    none->setEnabled(false);
    return;
  }
  for (const TemplateItem& t : logic_->templates()) {
    QString caption = t.caption;
    caption.replace(u'\b', u'\t');  // the menu shows what follows a tab at its right edge
    const qint64 id = t.id;
    connect(groupMenu_->addAction(caption), &QAction::triggered, this, [this, id] {
      // Copying runs with the grid and toolbar disabled; the screen then redraws and focus goes
      // where the logic asks.
      withScreenDisabled([this, id] { logic_->copyTemplate(id); });
      refresh();
      applyFocus();
    });
  }
}

// Lays the kind's panel fields out as label-and-widget pairs, at most three pairs per row. A field
// marked newRow starts a new row unless the current row is still empty. Pair p uses columns 2p and
// 2p+1, so with four plain fields the fourth lands in row 1, columns 0 and 1. Column 5 is the last
// column and the one that stretches.
void TfmTong1::buildPanel(QGroupBox* box) {
  auto* grid = new QGridLayout(box);
  int row = 0, pair = 0;
  for (const PanelField& f : logic_->kind().headerPanel) {
    if ((f.newRow && pair > 0) || pair == 3) {
      ++row;
      pair = 0;
    }
    QWidget* w = nullptr;
    switch (f.type) {
      case PanelField::Institution: {
        institution_ = new QComboBox(box);
        institution_->setMaxVisibleItems(4);
        for (const Institution& i : logic_->institutions()) institution_->addItem(i.name);
        institution_->setMinimumWidth(220);
        // activated fires only on a user's choice, so the setCurrentIndex in refreshPanel never
        // calls chooseInstitution again.
        connect(institution_, &QComboBox::activated, this, [this](int index) {
          logic_->chooseInstitution(index);
          refreshPanel();
        });
        w = institution_;
        break;
      }
      case PanelField::Date: {
        auto* date = new DateField(box);
        // Every date field writes to the logic's value IcheDate, whatever the panel field is
        // named.
        connect(date, &DateField::edited, this, [this](const QString& text) { logic_->setValue(QStringLiteral("IcheDate"), text); });
        w = date;
        break;
      }
      case PanelField::ReadOnly: {
        auto* edit = new QLineEdit(box);
        // Read-only fields take no focus and are not bound to the logic; only refreshPanel writes
        // them.
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        w = edit;
        break;
      }
      default: {
        auto* edit = new QLineEdit(box);
        if (f.type == PanelField::Password) {
          edit->setEchoMode(QLineEdit::Password);
          auto* style = new AsteriskStyle;
          style->setParent(edit);
          edit->setStyle(style);
          edit->setAttribute(Qt::WA_InputMethodEnabled, false);  // Latin input
        }
        if (f.maxChars > 0) edit->setMaxLength(f.maxChars);
        const QString field = f.field;
        bindToLogic(edit, [this, field](const QString& typed) { return logic_->setValue(field, typed); });
        w = edit;
        break;
      }
    }
    w->setObjectName(f.field);
    // fields_ is keyed by field name, the same name the logic's value() and focus() use.
    fields_.insert(f.field, w);
    grid->addWidget(new QLabel(f.caption, box), row, pair * 2);
    grid->addWidget(w, row, pair * 2 + 1);
    ++pair;
  }
  grid->setColumnStretch(5, 1);
}

// Redraws the whole screen from the logic with filling_ set, so the selection signals raised by
// the reload and by showCurrent are ignored.
void TfmTong1::refresh() {
  filling_ = true;
  model_->reload();
  grid_->showCurrent(logic_->currentRow());
  for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
    it.value()->setEnabled(logic_->isEnabled(static_cast<HeaderCommand>(it.key())));
  if (copyMenu_) {
    const bool copy = logic_->isEnabled(HeaderCommand::CopyAll);
    copyButton_->setEnabled(copy);
    copyMenu_->setEnabled(copy);
  }
  // Sort has no action of its own; its button and menu follow the logic's Sort state.
  const bool sort = logic_->isEnabled(HeaderCommand::Sort);
  sortButton_->setEnabled(sort);
  sortMenu_->setEnabled(sort);
  // Checks the sort entry whose index equals the logic's order and unchecks all the others.
  for (int i = 0; i < sortActions_.size(); ++i) sortActions_[i]->setChecked(logic_->order() == i);
  if (groupMenu_) {
    const bool group = logic_->isEnabled(HeaderCommand::Group);
    groupButton_->setEnabled(group);
    groupMenu_->setEnabled(group);
  }
  // While a header is being edited, the grid is locked and the panel open; otherwise it is the
  // other way round.
  grid_->setEnabled(!logic_->editing());
  panel_->setEnabled(logic_->editing());
  refreshPanel();
  filling_ = false;
}

void TfmTong1::refreshPanel() {
  const int index = logic_->institutionIndex();
  // Only a differing index is set, and setting it does not raise activated.
  if (institution_ && institution_->currentIndex() != index) institution_->setCurrentIndex(index);
  for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
    const QString v = logic_->value(it.key());
    if (auto* edit = qobject_cast<QLineEdit*>(it.value())) {
      // Writing only changed text keeps the cursor of a field that is being typed in.
      if (edit->text() != v) edit->setText(v);
    } else if (auto* date = qobject_cast<DateField*>(it.value())) {
      date->setText(v);
    }
  }
}

// The logic names either the grid (kGridFocus) or a panel field. An unknown name, or a disabled
// widget such as a panel field outside editing, leaves focus where it is. The text is selected so
// that typing replaces it.
void TfmTong1::applyFocus() {
  const QString target = logic_->focus();
  QWidget* w = target == kGridFocus ? static_cast<QWidget*>(grid_) : fields_.value(target);
  if (!w || !w->isEnabled()) return;
  w->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
  if (auto* date = qobject_cast<DateField*>(w)) date->edit()->selectAll();
}

// Keeps the grid and toolbar disabled while work runs, then enables both regardless of state. Each
// caller's following refresh sets the grid's state from the logic again.
void TfmTong1::withScreenDisabled(const std::function<void()>& work) {
  grid_->setEnabled(false);
  toolBar_->setEnabled(false);
  work();
  toolBar_->setEnabled(true);
  grid_->setEnabled(true);
}

void TfmTong1::runCommand(HeaderCommand command) {
  // Shortcuts and menu entries both end up here, so a command the logic refuses at this moment
  // does nothing.
  if (!logic_->isEnabled(command)) return;
  switch (command) {
    case HeaderCommand::Insert: logic_->insert(); break;
    case HeaderCommand::Edit: logic_->edit(); break;
    case HeaderCommand::Delete:
      // The grid's selection is handed over again just before deleting, so the logic removes
      // exactly the highlighted rows.
      logic_->setSelectedRows(grid_->selectedRowNumbers());
      withScreenDisabled([this] { logic_->removeSelected(); });
      break;
    case HeaderCommand::CopyAll:
    case HeaderCommand::CopyFailed:
      withScreenDisabled([this, command] { logic_->copy(command == HeaderCommand::CopyFailed); });
      break;
    case HeaderCommand::Duplicate: withScreenDisabled([this] { logic_->duplicate(); }); break;
    // Commands that open a dialog or close the screen do their own redraw and return before the
    // common one.
    case HeaderCommand::Details: openDetails(); return;
    case HeaderCommand::Search: openSearch(); return;
    case HeaderCommand::Results: openResults(); return;
    case HeaderCommand::Print: openPrint(); return;
    case HeaderCommand::PrintList: logic_->printList(); break;
    case HeaderCommand::Save:
      focusNextPrevChild(true);  // what is being typed is taken first
      logic_->save();
      break;
    case HeaderCommand::Cancel: logic_->cancel(); break;
    case HeaderCommand::Close: requestWorkScreenClose(this); return;
    case HeaderCommand::Sort:
    case HeaderCommand::Group: return;  // their menus run them
  }
  refresh();
  applyFocus();
}

void TfmTong1::toggleRow(int row) {
  if (logic_->toggle(row)) refresh();
}

void TfmTong1::openDetails() {
  // details() may change the logic's state, so the screen is redrawn before the result is checked.
  // When there is nothing to open, focus just goes back where the logic says.
  const std::optional<DetailOpening> opening = logic_->details();
  refresh();
  if (!opening) {
    applyFocus();
    return;
  }
  // The detail logic starts in the order last used on this screen.
  BatchDetails details(logic_->context(), logic_->kind(), *opening, logic_->detailOrder(), logic_->hooks());
  if (const db::Status s = details.open(); !s) {
    logic_->context().messages.error(s.message);
    return;
  }
  {
    // The form is destroyed at the end of this block, before the detail order is read back and the
    // logic is told the details closed.
    TfmTong2 form(details, this);
    if (beforeModal) beforeModal(form);
    form.exec();
  }
  logic_->setDetailOrder(details.order());
  // detailsClosed receives the id of the header whose details were shown.
  logic_->detailsClosed(opening->headerId);
  refresh();
  grid_->setFocus();
}

void TfmTong1::openSearch() {
  // The toolbar stays disabled while the modal search is open.
  toolBar_->setEnabled(false);
  {
    TfmFindTon1 dialog(*logic_, this);
    // A match has already moved the logic's current row. With filling_ set, moving the grid to
    // that row does not send it back to the logic.
    connect(&dialog, &TfmFindTon1::found, this, [this] {
      filling_ = true;
      grid_->showCurrent(logic_->currentRow());
      refreshPanel();
      filling_ = false;
    });
    if (beforeModal) beforeModal(dialog);
    dialog.exec();
  }
  toolBar_->setEnabled(true);
  // After the search the selection is cleared and the whole screen is redrawn.
  logic_->clearSelection();
  refresh();
  grid_->setFocus();
}

void TfmTong1::openResults() {
  const std::optional<ResultSummary> summary = logic_->results();
  // Without a summary there is nothing to show.
  if (!summary) return;
  TfmTong3 dialog(*summary, this);
  if (beforeModal) beforeModal(dialog);
  dialog.exec();
}

void TfmTong1::openPrint() {
  // The dialog edits the logic's print option in place. Only OK prints, and after printing the
  // screen is redrawn.
  TfmPrintOption dialog(logic_->printOption(), logic_->printerAvailable(), logic_->context().choosers, this);
  if (beforeModal) beforeModal(dialog);
  if (dialog.exec() != QDialog::Accepted) return;
  logic_->print();
  refresh();
}

bool TfmTong1::closeQuery() {
  // Tells the logic the screen is closing; this screen never refuses to close.
  logic_->closing();
  return true;
}

}  // namespace batches
