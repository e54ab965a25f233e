#pragma once
// "검색" of the header screen: institution and transfer-date range; searches from the first row
// or on from the current one, and the match becomes the screen's current row.

#include <QDialog>
#include <functional>

#include "client/batches/DepositHeaders.h"

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace batches {

class DateField;

class TfmFindTon1 : public QDialog {
  Q_OBJECT
 public:
  TfmFindTon1(DepositHeaders& headers, QWidget* parent = nullptr);
  QComboBox* institution() const { return institution_; }
  DateField* from() const { return from_; }
  DateField* to() const { return to_; }
  // " 처음부터" (true) or " 계속검색" (false).
  void search(bool fromFirst);

 signals:
  void found();

 private:
  DepositHeaders& headers_;
  QList<CodeItem> institutions_;
  QComboBox* institution_;
  DateField* from_;
  DateField* to_;
};

// The buttons " 처음부터" (Ctrl-F), " 계속검색" (Ctrl-N) and " 닫  기" of both search dialogs.
QPushButton* addSearchButtons(QDialog* dialog, QVBoxLayout* layout, const std::function<void(bool fromFirst)>& search);

}  // namespace batches
