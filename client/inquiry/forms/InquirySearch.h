#pragma once
// The two search dialogs of the inquiry screens (caption "검색", modal): TFmHyunser serves the
// three list screens with its one date field 거래일자; TfmHyunSSer serves the three detail
// screens with two text fields (거래처코드 and 입금자; the passbook hides the first and the
// second moves up). Both search from the first row or on from the current one, and the screen
// follows every move.

#include <QDialog>

#include "client/inquiry/ReceivedDetails.h"
#include "client/inquiry/ReceivedList.h"

class QLabel;
class QLineEdit;

namespace batches {
class DateField;
}

namespace inquiry {

class TFmHyunser : public QDialog {
  Q_OBJECT
 public:
  TFmHyunser(ReceivedList& list, QWidget* parent = nullptr);
  batches::DateField* date() const { return date_; }
  // " 처음부터" (true) or " 계속검색" (false).
  void search(bool fromFirst);

 signals:
  // The list's current row changed (found, or the end reached).
  void moved();

 private:
  ReceivedList& list_;
  batches::DateField* date_;
};

class TfmHyunSSer : public QDialog {
  Q_OBJECT
 public:
  TfmHyunSSer(ReceivedDetails& details, QWidget* parent = nullptr);
  QLineEdit* firstField() const { return first_; }
  QLineEdit* secondField() const { return second_; }
  void search(bool fromFirst);

 signals:
  void moved();

 private:
  ReceivedDetails& details_;
  QLineEdit* first_;
  QLineEdit* second_;
};

}  // namespace inquiry
