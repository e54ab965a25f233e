#pragma once
// "검색" of the header screens: institution and transfer-date range (TfmFindTon1), on the template
// screens group name and institution (TfmFindGroupTon1); searches from the first row or on from
// the current one, and the match becomes the screen's current row.

#include <QDialog>
#include <functional>

#include "client/batches/BatchHeaders.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace batches {

class DateField;

class TfmFindTon1 : public QDialog {
  Q_OBJECT
 public:
  TfmFindTon1(BatchHeaders& headers, QWidget* parent = nullptr);
  QComboBox* institution() const { return institution_; }
  // Batches only.
  DateField* from() const { return from_; }
  DateField* to() const { return to_; }
  // Templates only.
  QLineEdit* groupName() const { return groupName_; }
  // " 처음부터" (true) or " 계속검색" (false).
  void search(bool fromFirst);

 signals:
  void found();

 private:
  BatchHeaders& headers_;
  QList<CodeItem> institutions_;
  QComboBox* institution_;
  DateField* from_ = nullptr;
  DateField* to_ = nullptr;
  QLineEdit* groupName_ = nullptr;
};

// The buttons " 처음부터" (Ctrl-F), " 계속검색" (Ctrl-N) and " 닫  기" of both search dialogs.
QPushButton* addSearchButtons(QDialog* dialog, QVBoxLayout* layout, const std::function<void(bool fromFirst)>& search);

}  // namespace batches
