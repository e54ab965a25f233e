#pragma once
// "검색" of the consent register: 이름, 주민번호, 계좌번호 and 납부자번호; the first row, from the
// first (처음부터) or after the current one (계속검색), that equals every field filled in.

#include <QDialog>

#include "client/consent/ConsentRegister.h"

class QLineEdit;

namespace consent {

class TfmFindRegister : public QDialog {
  Q_OBJECT
 public:
  TfmFindRegister(ConsentRegister& logic, QWidget* parent = nullptr);
  QLineEdit* field(const QString& name) const;  // "name", "resident", "account", "payer"
  void search(bool fromFirst);

 signals:
  void found();

 private:
  ConsentRegister& logic_;
  QLineEdit* name_;
  QLineEdit* resident_;
  QLineEdit* account_;
  QLineEdit* payer_;
};

}  // namespace consent
