#pragma once
// The result dialog of a received document ("CMS 자금수납-거래결과보기", "CMS 받을어음-
// 거래결과보기", "통장거래내역-거래결과보기"): the document's totals, read-only, and " 확 인".

#include <QDialog>

#include "client/inquiry/ReceivedRows.h"

class QTableWidget;

namespace inquiry {

class TfmReceivedResult : public QDialog {
  Q_OBJECT
 public:
  TfmReceivedResult(const FamilyDescription& family, const QList<ResultValue>& values, QWidget* parent = nullptr);
  QTableWidget* table() const { return table_; }

 private:
  QTableWidget* table_;
};

}  // namespace inquiry
