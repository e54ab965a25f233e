#pragma once
// The bank-code dialog: code and name, the message version and the two consent checks of the
// row, and the banks.

#include "client/codes/BankCodeEditor.h"
#include "client/codes/forms/CodeDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;

class TfmCode_Bank : public codes::CodeDialog {
  Q_OBJECT
 public:
  TfmCode_Bank(codes::BankCodeEditor& logic, QWidget* parent = nullptr);

  QComboBox* sendVersion() const { return sendVersion_; }
  QGroupBox* consentGroup() const { return group_; }
  QCheckBox* moneyLaw() const { return moneyLaw_; }
  QCheckBox* juminCheck() const { return juminCheck_; }

 protected:
  void refreshExtra() override;

 private:
  codes::BankCodeEditor& bank_;
  QComboBox* sendVersion_;
  QGroupBox* group_;
  QCheckBox* moneyLaw_;
  QCheckBox* juminCheck_;
};
