#pragma once
// The fund-kind choice of the payroll conversion (caption "적용할 자금구분 선택"): the deposit
// fund kinds in a drop-down list, the first preselected.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;

namespace imports {

class TfmSelectGubun : public QDialog {
  Q_OBJECT
 public:
  explicit TfmSelectGubun(const QStringList& entries, QWidget* parent = nullptr);

  int chosenIndex() const;
  QComboBox* list() const { return list_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  // Shows the dialog; the index chosen, nothing when cancelled.
  static std::optional<int> choose(const QStringList& entries, QWidget* parent);

 private:
  QComboBox* list_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace imports
