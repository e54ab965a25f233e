#pragma once
// "검색" of the detail screen: fund kind, name and account (each as a beginning); searches from
// the first row or on from the current one.

#include <QDialog>

#include "client/batches/DepositDetails.h"

class QComboBox;
class QLineEdit;

namespace batches {

class TfmFindTon2 : public QDialog {
  Q_OBJECT
 public:
  TfmFindTon2(DepositDetails& details, QWidget* parent = nullptr);
  QComboBox* fund() const { return fund_; }
  QLineEdit* name() const { return name_; }
  QLineEdit* account() const { return account_; }
  void search(bool fromFirst);

 signals:
  void found();

 private:
  DepositDetails& details_;
  QComboBox* fund_;
  QLineEdit* name_;
  QLineEdit* account_;
};

}  // namespace batches
