/*
 * Shows SendResultView as a fixed-size modal dialog: a title with the row count, the result grid,
 * a read-only detail panel, and the re-receive and close buttons. Every change the logic reports
 * through its changed callback redraws the grid, count, detail and message from the logic. A grid
 * selection goes back to logic.setCurrentRow. The list loads after the dialog has appeared, and
 * again on each later showing.
 */
#include "client/console/forms/TfmEdiResult.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/widgets/DisabledWhile.h"

namespace console {
namespace {

// Object names of the detail fields in creation order. Index i here matches case i of detailValue
// and fields_[i].
const char* const kFieldNames[] = {"work", "receiverId", "receiverName", "count", "dataCount", "size", "result"};

QString detailValue(const ResultDetail& d, int field) {
  switch (field) {
    case 0: return d.work;
    case 1: return d.receiverId;
    case 2: return d.receiverName;
    case 3: return d.count;
    case 4: return d.dataCount;
    case 5: return d.size;
    // Every index above 5 yields the processing result.
    default: return d.result;
  }
}

}  // namespace

TfmEdiResult::TfmEdiResult(SendResultView& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("TfmEdiResult"));
  setWindowTitle(SendResultView::kCaption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  auto* title = new QLabel(SendResultView::kTitle, this);
  title->setObjectName(QStringLiteral("title"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("count"));
  count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  top->addWidget(title);
  top->addStretch(1);
  top->addWidget(count_);
  layout->addLayout(top);

  const QStringList& titles = SendResultView::columnTitles();
  grid_ = new QTableWidget(0, static_cast<int>(titles.size()), this);
  grid_->setObjectName(QStringLiteral("grid"));
  grid_->setHorizontalHeaderLabels(titles);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setWordWrap(false);
  grid_->verticalHeader()->setVisible(false);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->setDefaultSectionSize(22);
  grid_->horizontalHeader()->setSectionsClickable(false);
  const int widths[] = {80, 90, 135, 135, 60, 60};
  for (int c = 0; c < titles.size(); ++c) grid_->setColumnWidth(c, widths[c]);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setMinimumHeight(220);
  layout->addWidget(grid_, 1);

  auto* panel = new QGroupBox(this);
  panel->setObjectName(QStringLiteral("detail"));
  auto* g = new QGridLayout(panel);
  for (const char* name : kFieldNames) {
    auto* f = new QLineEdit(panel);
    f->setObjectName(QString::fromLatin1(name));
    f->setReadOnly(true);
    f->setFocusPolicy(Qt::NoFocus);
    fields_ << f;
  }
  // Indices 3, 4 and 5 are the count, data-count and size fields, so these numbers are
  // right-aligned.
  for (int i : {3, 4, 5}) fields_[i]->setAlignment(Qt::AlignRight);
  for (int i : {3, 4}) fields_[i]->setMaximumWidth(90);
  auto label = [panel](const QString& text) { return new QLabel(text, panel); };
  // A number and its unit stay together in one cell.
  auto withUnit = [&](QLineEdit* field, const char* unit) {
    auto* box = new QHBoxLayout;
    box->addWidget(field);
    box->addWidget(label(QString::fromUtf8(unit)));
    box->addStretch(1);
    return box;
  };
  g->addWidget(label(QStringLiteral("작업 내역")), 0, 0);
  g->addWidget(fields_[0], 0, 1, 1, 5);
  g->addWidget(label(QStringLiteral("수 신 자")), 1, 0);
  g->addWidget(fields_[1], 1, 1);
  g->addWidget(fields_[2], 1, 2, 1, 4);
  g->addWidget(label(QStringLiteral("수신횟수")), 2, 0);
  // Row 2 holds the receive count with its unit 회, then the size followed by 바이트, then the data
  // count with 건 in the last, stretching column.
  g->addLayout(withUnit(fields_[3], "회"), 2, 1);
  g->addWidget(label(QStringLiteral("자료크기")), 2, 2);
  g->addWidget(fields_[5], 2, 3);
  g->addWidget(label(QStringLiteral("바이트")), 2, 4);
  g->addLayout(withUnit(fields_[4], "건"), 2, 5);
  g->addWidget(label(QStringLiteral("처리결과")), 3, 0);
  g->addWidget(fields_[6], 3, 1, 1, 5);
  g->setColumnStretch(5, 1);
  layout->addWidget(panel);

  auto* bottom = new QHBoxLayout;
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("message"));
  reReceive_ = new QPushButton(QStringLiteral(" 재수신"), this);
  reReceive_->setObjectName(QStringLiteral("reReceive"));
  close_ = new QPushButton(QStringLiteral(" 닫 기"), this);
  close_->setObjectName(QStringLiteral("close"));
  for (QPushButton* b : {reReceive_, close_}) {
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
  }
  bottom->addWidget(message_, 1);
  bottom->addWidget(reReceive_);
  bottom->addWidget(close_);
  layout->addLayout(bottom);

  connect(reReceive_, &QPushButton::clicked, this, [this] { pressReReceive(); });
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  // filling_ keeps the selection made during fillGrid from being sent back to the logic as a user
  // choice. Row -1 arrives when the grid has no current cell.
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (!filling_ && row >= 0) logic_.setCurrentRow(row);
  });

  logic_.changed = [this] {
    refresh();
    // While a long list loads, the grid grows on screen; input waits until it ends.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Repaints at most once every 40 milliseconds, so a list loaded row by row does not spend its
    // time drawing each row.
    if (now - lastPaint_ >= 40) {
      lastPaint_ = now;
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
  };
  refresh();
  resize(620, 520);
  // The size is fixed after the first resize, so the user cannot resize the dialog.
  setFixedSize(size());
}

QLineEdit* TfmEdiResult::detailField(const QString& name) const {
  for (QLineEdit* f : fields_)
    if (f->objectName() == name) return f;
  return nullptr;
}

void TfmEdiResult::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on the screen's available area on every showing.
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  // hideEvent clears loaded_, so a dialog shown again loads the list again. loadQueued_ stops a
  // second showing, before the timer fires, from queueing a second load.
  if (loaded_ || loadQueued_) return;
  loadQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    loadQueued_ = false;
    loaded_ = true;
    // logic.load(true) adds the closing message naming the file's time after the rows.
    disabledWhile(this, [this] { logic_.load(true); });
    grid_->setFocus();
    // Emitted after the load of each showing, once the grid has focus.
    emit shownAndLoaded();
  });
}

void TfmEdiResult::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  loaded_ = false;
}

void TfmEdiResult::pressReReceive() {
  disabledWhile(this, [this] { logic_.reReceive(); });
  grid_->setFocus();
}

void TfmEdiResult::fillGrid() {
  filling_ = true;
  const int rows = logic_.rowCount();
  // Items are reused and only changed texts are set, because this runs after every row added while
  // loading.
  if (grid_->rowCount() != rows) grid_->setRowCount(rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < grid_->columnCount(); ++c) {
      const QString text = logic_.cellText(r, c);
      QTableWidgetItem* item = grid_->item(r, c);
      if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(SendResultView::rightAligned(c) ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignCenter);
        grid_->setItem(r, c, item);
      }
      if (item->text() != text) item->setText(text);
    }
  }
  // The selection follows the logic's current row and is set only when it differs.
  if (grid_->currentRow() != logic_.currentRow()) grid_->setCurrentCell(logic_.currentRow(), 0);
  filling_ = false;
}

void TfmEdiResult::refresh() {
  fillGrid();
  count_->setText(logic_.countLabel());
  const ResultDetail& d = logic_.detail();
  for (int i = 0; i < fields_.size(); ++i) fields_[i]->setText(detailValue(d, i));
  message_->setText(logic_.message());
}

}  // namespace console
