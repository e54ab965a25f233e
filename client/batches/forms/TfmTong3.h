#pragma once
// 결과보기: the counts and amounts of a batch by bank group and its failed transfers.

#include <QDialog>

#include "client/batches/BatchHeaders.h"

class QTableWidget;

namespace batches {

class TfmTong3 : public QDialog {
  Q_OBJECT
 public:
  TfmTong3(const ResultSummary& summary, QWidget* parent = nullptr);
  QTableWidget* table() const { return table_; }

 private:
  QTableWidget* table_;
};

}  // namespace batches
