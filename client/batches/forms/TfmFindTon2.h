#pragma once
// "검색" of the detail screens: fund kind, name and account (each as a beginning), on the
// apartment screens (TfmFindApt2) 입주자명, 주민번호 and 계좌번호 (each equal); searches from the
// first row or on from the current one.

#include <QDialog>

#include "client/batches/BatchDetails.h"

class QComboBox;
class QLineEdit;

namespace batches {

class TfmFindTon2 : public QDialog {
  Q_OBJECT
 public:
  TfmFindTon2(BatchDetails& details, QWidget* parent = nullptr);
  QComboBox* fund() const { return fund_; }  // none on the apartment screens
  QLineEdit* name() const { return name_; }
  QLineEdit* account() const { return account_; }
  QLineEdit* resident() const { return resident_; }  // apartments only
  void search(bool fromFirst);

 signals:
  void found();

 private:
  BatchDetails& details_;
  QComboBox* fund_ = nullptr;
  QLineEdit* name_;
  QLineEdit* account_;
  QLineEdit* resident_ = nullptr;
};

}  // namespace batches
