#pragma once
// 이체 불능 자료 내역: the rows of a screen that the bank did not carry out (the details of a batch
// that were not transferred, the consent requests it refused), with the requested and the failed
// counts.

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

#include "client/batches/BatchDetails.h"

class QLabel;

namespace batches {

class BatchGrid;
class BatchGridModel;

// What the dialog shows: the rows of a screen and the rows it failed, with the failed rows'
// columns.
struct FailedRowsView {
  qint64 requested = 0;
  QStringList titles;
  std::unique_ptr<RowSet> rows;
  std::function<QString(RowSet& rows, int row, int column)> cell;
  int rightAlignedColumn = -1;
  QList<int> widths;
};

class TfmTongMic2 : public QDialog {
  Q_OBJECT
 public:
  TfmTongMic2(BatchDetails& details, QWidget* parent = nullptr);
  TfmTongMic2(FailedRowsView view, QWidget* parent = nullptr);
  ~TfmTongMic2() override;
  BatchGrid* grid() const { return grid_; }
  QLabel* requestedLabel() const { return requested_; }
  QLabel* failedLabel() const { return failed_; }

 private:
  FailedRowsView view_;
  BatchGridModel* model_ = nullptr;
  BatchGrid* grid_ = nullptr;
  QLabel* requested_ = nullptr;
  QLabel* failed_ = nullptr;
};

}  // namespace batches
