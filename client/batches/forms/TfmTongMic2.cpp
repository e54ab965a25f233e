/*
 * Shows the rows a bank did not carry out in a read-only grid, with the requested and failed
 * counts above it. The BatchDetails constructor builds a FailedRowsView for a batch's details and
 * delegates to the view constructor, which takes ownership of the view. The grid model reads the
 * row count and each cell lazily through lambdas over view_, so the rows are read while the grid
 * paints, not when the dialog opens.
 */
#include "client/batches/forms/TfmTongMic2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/batches/forms/BatchGrid.h"
#include "common/Texts.h"

namespace batches {
namespace {

// The requested count is every detail row of the batch, and the failed rows come from
// failedRows(). The cell lambda holds details by reference, so the BatchDetails must outlive the
// dialog. Column 4 of the five is right-aligned.
FailedRowsView depositView(BatchDetails& details) {
  FailedRowsView view;
  view.requested = details.rowCount();
  view.titles = failedRowsTitles();
  view.rows = details.failedRows();
  view.cell = [&details](RowSet& rows, int r, int c) {
    return failedRowsCell(rows, r, c, details.codes(), details.context().accounts);
  };
  view.rightAlignedColumn = 4;
  view.widths = {100, 150, 110, 130, 100};
  return view;
}

}  // namespace

TfmTongMic2::TfmTongMic2(BatchDetails& details, QWidget* parent) : TfmTongMic2(depositView(details), parent) {}

// view_ is moved in before the body runs, so the lambdas that capture this read the dialog's own
// rows and cell function.
TfmTongMic2::TfmTongMic2(FailedRowsView view, QWidget* parent) : QDialog(parent), view_(std::move(view)) {
  setObjectName(QStringLiteral("TfmTongMic2"));
  setWindowTitle(QStringLiteral("이체 불능 자료 내역"));
  setModal(true);
  resize(760, 420);
  auto* layout = new QVBoxLayout(this);
  auto* counts = new QHBoxLayout;
  requested_ = new QLabel(texts::money(view_.requested), this);
  requested_->setObjectName(QStringLiteral("requested"));
  // Both counts are read once here; the labels do not follow later changes to the rows.
  failed_ = new QLabel(texts::money(view_.rows->count()), this);
  failed_->setObjectName(QStringLiteral("failed"));
  counts->addWidget(new QLabel(QStringLiteral("의뢰건수"), this));
  counts->addWidget(requested_);
  counts->addSpacing(24);
  counts->addWidget(new QLabel(QStringLiteral("불능건수"), this));
  counts->addWidget(failed_);
  counts->addStretch(1);
  layout->addLayout(counts);

  model_ = new BatchGridModel(view_.titles,
                              {[this] { return view_.rows->count(); }, [this](int r, int c) { return view_.cell(*view_.rows, r, c); },
                               [this](int c) { return c == view_.rightAlignedColumn; }},
                              this);
  grid_ = new BatchGrid(model_, this);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Only as many widths as the view lists are applied; any further column keeps the grid's default
  // width.
  for (int c = 0; c < view_.widths.size(); ++c) grid_->setColumnWidth(c, view_.widths[c]);
  layout->addWidget(grid_, 1);
  // Makes row 0 current, so the grid opens on the first failed row.
  grid_->showCurrent(0);

  auto* ok = new QPushButton(QStringLiteral(" 확 인"), this);
  ok->setObjectName(QStringLiteral("ok"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(ok);
  layout->addLayout(row);
}

TfmTongMic2::~TfmTongMic2() = default;

}  // namespace batches
