/*
 * Builds the modal detail screen over a ReceivedDetails that the caller keeps alive, since the
 * form holds only a reference. The toolbar and the pop-up menu share the same actions. The grid's
 * model reads the rows lazily from the logic, and the panel shows the logic's current transaction.
 * When the user moves the grid's current row, the logic is told and the panel is refilled. Sorting
 * and searching move the grid themselves under filling_, so the signals their own moves raise are
 * not fed back into the logic. The search and result dialogs run modally from here, each handed to
 * beforeModal before it runs.
 */
#include "client/inquiry/forms/TfmReceivedDetail.h"

#include <QAction>
#include <QActionGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include "client/batches/forms/BatchGrid.h"
#include "client/inquiry/forms/InquirySearch.h"
#include "client/inquiry/forms/TfmReceivedResult.h"

namespace inquiry {

TfmReceivedDetail::TfmReceivedDetail(ReceivedDetails& logic, QWidget* parent) : TfmFB_Enter(parent), logic_(logic) {
  const FamilyDescription& d = logic.describe();
  setObjectName(d.detailForm);
  setWindowTitle(d.detailCaption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);
  setKeyPreview(false);

  auto* layout = new QVBoxLayout(this);
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QStringLiteral("toolBar"));
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  popup_ = new QMenu(this);
  search_ = makeAction(QStringLiteral("검 색"), QStringLiteral("자료 검색[Ctrl-F]"), QKeySequence(Qt::CTRL | Qt::Key_F));
  results_ = makeAction(QStringLiteral("결과보기"), QStringLiteral("이체 처리 결과 보기"), QKeySequence());
  QAction* close = makeAction(QStringLiteral("닫 기"), QStringLiteral("화면 닫기[Ctrl-F4]"), QKeySequence(Qt::CTRL | Qt::Key_F4));
  connect(search_, &QAction::triggered, this, [this] { openSearch(); });
  connect(results_, &QAction::triggered, this, [this] { openResults(); });
  connect(close, &QAction::triggered, this, &QDialog::accept);

  sortMenu_ = new QMenu(QStringLiteral("정 렬"), this);
  auto* group = new QActionGroup(this);
  // One checkable action per sort order of the family, put in one group so that a single one shows
  // checked; each lambda captures its index i, which is the number sort hands to the logic.
  for (int i = 0; i < d.orders.size(); ++i) {
    QAction* a = sortMenu_->addAction(d.orders[i].caption);
    a->setCheckable(true);
    group->addAction(a);
    sortActions_ << a;
    connect(a, &QAction::triggered, this, [this, i] { sort(i); });
  }
  toolBar_->addAction(search_);
  toolBar_->addAction(results_);
  addMenuButton(toolBar_, QStringLiteral("정 렬"), sortMenu_);
  toolBar_->addSeparator();
  toolBar_->addAction(close);
  popup_->addAction(search_);
  popup_->addAction(results_);
  popup_->addMenu(sortMenu_);
  popup_->addSeparator();
  popup_->addAction(close);
  layout->addWidget(toolBar_);

  QStringList titles;
  for (const GridColumn& c : d.detailColumns) titles << c.title;
  // The model keeps callbacks, not data: each reload asks the logic again for rowCount and
  // cellText. Alignment comes from the column description, where value(c) yields a default column
  // for an index outside the list.
  model_ = new batches::BatchGridModel(
      titles,
      {[this] { return logic_.rowCount(); }, [this](int r, int c) { return logic_.cellText(r, c); },
       [this](int c) { return logic_.describe().detailColumns.value(c).rightAligned; }},
      this);
  grid_ = new batches::BatchGrid(model_, this);
  for (int c = 0; c < d.detailColumns.size(); ++c) grid_->setColumnWidth(c, d.detailColumns[c].width);
  layout->addWidget(grid_, 1);
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->exec(grid_->viewport()->mapToGlobal(at)); });
  // While filling_ is set the form itself is placing the row (refresh, search), so only the user's
  // own moves reach setCurrentRow and refill the panel.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& index) {
    if (filling_ || !index.isValid()) return;
    logic_.setCurrentRow(index.row());
    refreshPanel();
  });

  // The panel: two fields a line, each a label and its value (a code and its name where the
  // field has both).
  auto* box = new QGroupBox(this);
  box->setObjectName(QStringLiteral("panel"));
  auto* panel = new QGridLayout(box);
  for (int i = 0; i < d.panel.size(); ++i) {
    const PanelField& f = d.panel[i];
    // Two fields a line: field i goes on row i/2, with its label in column 0 or 3 and its values
    // in column 1 or 4. For example, field 5 lands on row 2, label in column 3, values in column
    // 4. Column 2 stays a 16-pixel gap between the two pairs.
    const int row = i / 2, column = (i % 2) * 3;
    panel->addWidget(new QLabel(f.label, box), row, column);
    QList<QLineEdit*> parts;
    auto* line = new QHBoxLayout;
    for (int p = 0; p < f.values.size(); ++p) {
      auto* edit = new QLineEdit(box);
      edit->setObjectName(f.values[p]);
      edit->setReadOnly(true);
      edit->setFocusPolicy(Qt::NoFocus);
      if (isAmount(d.family, f.values[p])) edit->setAlignment(Qt::AlignRight);
      // A code beside its name is narrow.
      const bool code = f.values.size() == 2 && p == 0 && !f.values[p].contains(QLatin1String("name"), Qt::CaseInsensitive);
      if (code) edit->setMaximumWidth(60);
      line->addWidget(edit, code ? 0 : 1);
      parts << edit;
    }
    panel->addLayout(line, row, column + 1);
    // panel_ keeps one list per field in panel order, so panelField(index, part) and
    // refreshPanel's panelText(i, p) address the same edit by position.
    panel_ << parts;
  }
  panel->setColumnStretch(1, 1);
  panel->setColumnStretch(4, 1);
  panel->setColumnMinimumWidth(2, 16);
  layout->addWidget(box);

  refresh();
  resize(820, 600);
  grid_->setFocus();
}

// value() turns an index or part outside the lists into a null pointer rather than failing.
QLineEdit* TfmReceivedDetail::panelField(int index, int part) const { return panel_.value(index).value(part); }

// The model reload and the restored current row happen under filling_ so that their selection
// signals are ignored. Search is enabled only when there are rows. The sort check follows
// logic_.order(), so an order outside the list leaves none checked. The panel is filled last,
// after filling_ drops.
void TfmReceivedDetail::refresh() {
  filling_ = true;
  model_->reload();
  grid_->showCurrent(logic_.currentRow());
  const bool any = logic_.rowCount() > 0;
  search_->setEnabled(any);
  for (int i = 0; i < sortActions_.size(); ++i) sortActions_[i]->setChecked(logic_.order() == i);
  filling_ = false;
  refreshPanel();
}

void TfmReceivedDetail::refreshPanel() {
  for (int i = 0; i < panel_.size(); ++i)
    for (int p = 0; p < panel_[i].size(); ++p) panel_[i][p]->setText(logic_.panelText(i, p));
}

// The logic reorders its rows and keeps its current row; refresh then shows the new order and
// moves the check mark.
void TfmReceivedDetail::sort(int order) {
  logic_.sort(order);
  refresh();
}

// Returns at once on an empty list. The inner block destroys the dialog before the selection is
// cleared and focus returns. Each moved signal from the dialog shows the logic's current row in
// the grid under filling_, then refills the panel.
void TfmReceivedDetail::openSearch() {
  if (logic_.rowCount() == 0) return;
  {
    TfmHyunSSer dialog(logic_, this);
    connect(&dialog, &TfmHyunSSer::moved, this, [this] {
      filling_ = true;
      grid_->showCurrent(logic_.currentRow());
      filling_ = false;
      refreshPanel();
    });
    if (beforeModal) beforeModal(dialog);
    dialog.exec();
  }
  // Only families marked so lose the grid's selection after a search; the current row itself stays
  // where the search left it.
  if (logic_.describe().clearSelectionAfterSearch) {
    filling_ = true;
    grid_->selectionModel()->clearSelection();
    filling_ = false;
  }
  grid_->setFocus();
}

void TfmReceivedDetail::openResults() {
  const std::optional<QList<ResultValue>> values = logic_.results();
  // An empty optional means the logic has no results to show, so no dialog opens.
  if (!values) return;
  TfmReceivedResult dialog(logic_.describe(), *values, this);
  if (beforeModal) beforeModal(dialog);
  dialog.exec();
}

}  // namespace inquiry
