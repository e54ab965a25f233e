/*
 * Implements the grid model, which forwards every cell, alignment and colour question to the
 * Source callbacks. Also implements the view's row-selection helpers, which translate between Qt
 * selection ranges and plain row numbers.
 */
#include "client/batches/forms/BatchGrid.h"

#include <QHeaderView>
#include <QItemSelection>

namespace batches {

BatchGridModel::BatchGridModel(QStringList titles, Source source, QObject* parent)
    : QAbstractTableModel(parent), titles_(std::move(titles)), source_(std::move(source)) {}

void BatchGridModel::reload() {
  // An immediate reset makes the view drop everything it holds and ask the Source again for the
  // row count and visible cells.
  beginResetModel();
  endResetModel();
}

// The model is a flat table: any valid parent has no children.
int BatchGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : source_.rows(); }

int BatchGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(titles_.size()); }

QVariant BatchGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole: return source_.text(index.row(), index.column());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignVCenter |
                                 (source_.rightAligned && source_.rightAligned(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::ForegroundRole:
      // A flagged row's warning colours take precedence over the highlighted column.
      if (source_.flagged && source_.flagged(index.row())) return QColor(Qt::red);
      if (index.column() == highlighted_) return QColor(Qt::blue);
      return {};
    case Qt::BackgroundRole:
      if (source_.flagged && source_.flagged(index.row())) return QColor(Qt::yellow);
      if (index.column() == highlighted_) return QColor(0xFF, 0xFF, 0xE0);
      return {};
    default: return {};
  }
}

QVariant BatchGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles_.size()) return titles_[section];
  if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
  return {};
}

BatchGrid::BatchGrid(BatchGridModel* model, QWidget* parent) : QTableView(parent), model_(model) {
  setObjectName(QStringLiteral("grid"));
  setModel(model);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAlternatingRowColors(true);
  setWordWrap(false);
  setTabKeyNavigation(false);
  // Fixed heights: the view never measures rows it does not show.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(22);
  verticalHeader()->hide();
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setHighlightSections(false);
  setContextMenuPolicy(Qt::CustomContextMenu);
}

QList<int> BatchGrid::selectedRowNumbers() const {
  QList<int> rows;
  const QItemSelection selection = selectionModel()->selection();
  for (const QItemSelectionRange& r : selection)
    for (int row = r.top(); row <= r.bottom(); ++row) rows << row;
  std::sort(rows.begin(), rows.end());
  // Selection ranges can overlap, so duplicates are removed; for example, ranges 2–4 and 3–6 give
  // rows 2 to 6 once each.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void BatchGrid::showCurrent(int row) {
  if (row < 0 || row >= model_->rowCount()) {
    // An out-of-range row clears the selection and the current index.
    selectionModel()->clear();
    return;
  }
  const QModelIndex at = model_->index(row, 0);
  selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(at);
}

void BatchGrid::selectRows(const QList<int>& rows) {
  QItemSelection selection;
  const int last = model_->columnCount() - 1;
  // Consecutive rows as one range: selecting 100,000 rows is one range.
  for (qsizetype i = 0; i < rows.size();) {
    qsizetype j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    selection.select(model_->index(rows[i], 0), model_->index(rows[j], last));
    i = j + 1;
  }
  // Only the selection is replaced; the current index is left where it was.
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

}  // namespace batches
