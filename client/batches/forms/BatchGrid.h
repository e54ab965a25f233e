#pragma once
// The grid of a batch screen: a table model that asks the screen logic for each cell as the view
// paints it (nothing is copied, so a batch of 100,000 rows costs only what is on screen), and a
// table view set up for it: whole rows, several rows selectable, fixed row heights.

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QTableView>
#include <functional>

namespace batches {

class BatchGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Source {
    std::function<int()> rows;
    std::function<QString(int row, int column)> text;
    std::function<bool(int column)> rightAligned;
    // A row drawn in warning colours (yellow background, red text); may be empty.
    std::function<bool(int row)> flagged = {};
  };
  BatchGridModel(QStringList titles, Source source, QObject* parent);

  // The logic's rows changed: the view asks again for what it shows.
  void reload();
  // A column drawn in blue on a highlighted background.
  void setHighlightedColumn(int column) { highlighted_ = column; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QStringList titles_;
  Source source_;
  int highlighted_ = -1;
};

class BatchGrid : public QTableView {
  Q_OBJECT
 public:
  BatchGrid(BatchGridModel* model, QWidget* parent);
  BatchGridModel* gridModel() const { return model_; }

  // The selected rows, ascending.
  QList<int> selectedRowNumbers() const;
  // Makes `row` current and the only selected row (no row: clears both).
  void showCurrent(int row);
  // Selects rows as given (the current row stays current).
  void selectRows(const QList<int>& rows);

 private:
  BatchGridModel* model_;
};

}  // namespace batches
