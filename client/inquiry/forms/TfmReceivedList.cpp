/*
 * Runs a list work screen that owns its ReceivedList. Every toolbar button, menu entry, shortcut
 * and double click goes through runCommand, which first asks the logic whether the command is
 * enabled. The grid's model reads rows lazily through callbacks. The user's current-row and
 * selection changes flow into the logic, while the form's own moves happen under filling_ so they
 * do not loop back. Details, search, results and print each open a modal dialog built on the stack
 * and handed to beforeModal first; refresh or focus follows once it closes.
 */
#include "client/inquiry/forms/TfmReceivedList.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include "client/batches/forms/BatchGrid.h"
#include "client/batches/forms/TfmPrintOption.h"
#include "client/inquiry/ReceivedDetails.h"
#include "client/inquiry/forms/InquirySearch.h"
#include "client/inquiry/forms/TfmReceivedDetail.h"
#include "client/inquiry/forms/TfmReceivedResult.h"
#include "common/Messages.h"
#include "common/widgets/DisabledWhile.h"

namespace inquiry {

WorkScreenKind screenKind(Family family) {
  switch (family) {
    case Family::Collections: return WorkScreenKind::CollectionInquiry;
    case Family::Notes: return WorkScreenKind::NotesInquiry;
    case Family::Passbook: return WorkScreenKind::PassbookInquiry;
  }
  // Reached only for a value outside the three enumerators; it falls back to the collections kind.
  return WorkScreenKind::CollectionInquiry;
}

TfmReceivedList::TfmReceivedList(std::unique_ptr<ReceivedList> logic, QWidget* parent)
    : TfmFB_Enter(parent), logic_(std::move(logic)) {
  const FamilyDescription& d = logic_->describe();
  setObjectName(d.listForm);
  setWindowTitle(d.listCaption);
  setWindowFlags(Qt::Widget);
  setKeyPreview(false);  // nothing here is typed into

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QStringLiteral("toolBar"));
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  popup_ = new QMenu(this);
  struct Text {
    ListCommand command;
    QString caption, hint;
    QKeySequence shortcut;
  };
  // One entry per command, in toolbar order; the loop below makes one action per entry and keys it
  // in actions_ by the command's integer value, which is what action() looks up.
  const Text texts[] = {
      {ListCommand::Details, QStringLiteral("세부정보"), d.detailsHint, QKeySequence(Qt::CTRL | Qt::Key_Return)},
      {ListCommand::Delete, QStringLiteral("삭 제"), QStringLiteral("선택한 자료와 세부내역 삭제[Ctrl-D]"),
       QKeySequence(Qt::CTRL | Qt::Key_D)},
      {ListCommand::SelectAll, QStringLiteral("전체선택"), QStringLiteral("전체 자료 선택[Ctrl-A]"),
       QKeySequence(Qt::CTRL | Qt::Key_A)},
      {ListCommand::Search, QStringLiteral("검 색"), QStringLiteral("자료 검색[Ctrl-F]"), QKeySequence(Qt::CTRL | Qt::Key_F)},
      {ListCommand::Results, QStringLiteral("결과보기"), QStringLiteral("이체 처리 결과 보기"), QKeySequence()},
      {ListCommand::Print, QStringLiteral("출 력"), QStringLiteral("세부내역 출력[Ctrl-P]"), QKeySequence(Qt::CTRL | Qt::Key_P)},
      // Inside the main window its menu entry "닫기" owns Ctrl+F4 and closes this screen the same way.
      {ListCommand::Close, QStringLiteral("닫 기"), QStringLiteral("화면 닫기[Ctrl-F4]"), QKeySequence()},
  };
  for (const Text& t : texts) {
    QAction* a = makeAction(t.caption, t.hint, t.shortcut);
    const ListCommand c = t.command;
    connect(a, &QAction::triggered, this, [this, c] { runCommand(c); });
    actions_.insert(static_cast<int>(c), a);
    if (c != ListCommand::SelectAll) toolBar_->addAction(a);  // 전체선택 is in the pop-up menu only
    popup_->addAction(a);
    // The separators after SelectAll and Print group the menu. Since SelectAll is not on the
    // toolbar, the toolbar's first separator falls right after Delete.
    if (c == ListCommand::SelectAll || c == ListCommand::Print) {
      toolBar_->addSeparator();
      popup_->addSeparator();
    }
  }
  // The Enter of the number pad as well.
  QAction* details = action(ListCommand::Details);
  // This replaces the single shortcut given by makeAction, so Ctrl with either the main Return or
  // the keypad Enter opens the details.
  details->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  layout->addWidget(toolBar_);

  QStringList titles;
  for (const GridColumn& c : d.listColumns) titles << c.title;
  model_ = new batches::BatchGridModel(
      titles,
      {[this] { return logic_->rowCount(); }, [this](int r, int c) { return logic_->cellText(r, c); },
       [this](int c) { return logic_->describe().listColumns.value(c).rightAligned; }},
      this);
  grid_ = new batches::BatchGrid(model_, this);
  for (int c = 0; c < d.listColumns.size(); ++c) grid_->setColumnWidth(c, d.listColumns[c].width);
  layout->addWidget(grid_, 1);
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->exec(grid_->viewport()->mapToGlobal(at)); });
  // The user's moves set the logic's current row; the form's own moves are skipped while filling_
  // is set, as is an invalid index.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& index) {
    if (!filling_ && index.isValid()) logic_->setCurrentRow(index.row());
  });
  // The whole selection is handed over on every change, as row numbers read from the grid.
  connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!filling_) logic_->setSelectedRows(grid_->selectedRowNumbers());
  });
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { runCommand(ListCommand::Details); });

  refresh();
  grid_->setFocus();
}

TfmReceivedList::~TfmReceivedList() {
  // The grid asks the logic for its rows while the dialog hides it: it goes before the logic.
  delete grid_;
}

// Places the grid on the logic's current row without the resulting signals changing the logic;
// used for each move the search dialog reports.
void TfmReceivedList::showCurrent() {
  filling_ = true;
  grid_->showCurrent(logic_->currentRow());
  filling_ = false;
}

// Besides reloading rows, each action's enabled state is taken from the logic, so buttons, menu
// entries and shortcuts all follow the same rule.
void TfmReceivedList::refresh() {
  filling_ = true;
  model_->reload();
  grid_->showCurrent(logic_->currentRow());
  for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
    it.value()->setEnabled(logic_->isEnabled(static_cast<ListCommand>(it.key())));
  filling_ = false;
}

void TfmReceivedList::runCommand(ListCommand command) {
  // The same check as the enabled state, so a shortcut or double click cannot run a disabled
  // command.
  if (!logic_->isEnabled(command)) return;
  switch (command) {
    case ListCommand::Details: openDetails(); return;
    case ListCommand::Delete:
      // The grid's selection is handed to the logic right before removal, so the rows removed are
      // those the grid shows selected.
      logic_->setSelectedRows(grid_->selectedRowNumbers());
      disabledWhile(this, [this] { logic_->removeSelected(); });
      refresh();
      grid_->setFocus();
      return;
    case ListCommand::SelectAll:
      // The logic decides the selection, and the grid mirrors it under filling_ so that
      // selectionChanged does not send it back.
      logic_->selectAll();
      filling_ = true;
      grid_->selectRows(logic_->selectedRows());
      filling_ = false;
      return;
    case ListCommand::Search: openSearch(); return;
    case ListCommand::Results: openResults(); return;
    case ListCommand::Print: openPrint(); return;
    case ListCommand::Close: requestWorkScreenClose(this); return;
  }
}

void TfmReceivedList::openDetails() {
  // The detail logic is opened for the current document in the order last used on a detail screen.
  // If it fails to open, the message is shown and no form is built.
  ReceivedDetails details(logic_->context(), logic_->family(), logic_->currentId(), logic_->detailOrder());
  if (const db::Status s = details.open(); !s) {
    logic_->context().messages.error(s.message);
    return;
  }
  {
    TfmReceivedDetail form(details, this);
    // The detail form passes the same hook on to its own search and result dialogs.
    form.beforeModal = beforeModal;
    if (beforeModal) beforeModal(form);
    form.exec();
  }
  // The order chosen on the detail screen is remembered for the next document opened.
  logic_->setDetailOrder(details.order());
  grid_->setFocus();
}

void TfmReceivedList::openSearch() {
  // The toolbar is disabled while the search dialog is open. Afterwards the logic's selection is
  // cleared and refresh shows the current row the search reached.
  toolBar_->setEnabled(false);
  {
    TFmHyunser dialog(*logic_, this);
    connect(&dialog, &TFmHyunser::moved, this, [this] { showCurrent(); });
    if (beforeModal) beforeModal(dialog);
    dialog.exec();
  }
  toolBar_->setEnabled(true);
  logic_->clearSelection();
  refresh();
  grid_->setFocus();
}

void TfmReceivedList::openResults() {
  const std::optional<QList<ResultValue>> values = logic_->results();
  if (!values) return;
  TfmReceivedResult dialog(logic_->describe(), *values, this);
  if (beforeModal) beforeModal(dialog);
  dialog.exec();
}

void TfmReceivedList::openPrint() {
  // The printer choice stays offered: until printing arrives it says so.
  batches::TfmPrintOption dialog(logic_->printOption(), true, logic_->context().choosers, this);
  if (beforeModal) beforeModal(dialog);
  // Printing runs only when the option dialog is accepted; cancelling returns without moving
  // focus.
  if (dialog.exec() != QDialog::Accepted) return;
  disabledWhile(this, [this] { logic_->print(); });
  grid_->setFocus();
}

}  // namespace inquiry
