#pragma once
// 이체 불능 자료 내역: the details of a batch that were not transferred, with the requested and the
// failed counts.

#include <QDialog>
#include <memory>

#include "client/batches/BatchDetails.h"

class QLabel;

namespace batches {

class BatchGrid;
class BatchGridModel;

class TfmTongMic2 : public QDialog {
  Q_OBJECT
 public:
  TfmTongMic2(BatchDetails& details, QWidget* parent = nullptr);
  ~TfmTongMic2() override;
  BatchGrid* grid() const { return grid_; }
  QLabel* requestedLabel() const { return requested_; }
  QLabel* failedLabel() const { return failed_; }

 private:
  BatchDetails& details_;
  std::unique_ptr<RowSet> rows_;
  BatchGridModel* model_ = nullptr;
  BatchGrid* grid_ = nullptr;
  QLabel* requested_ = nullptr;
  QLabel* failed_ = nullptr;
};

}  // namespace batches
