#pragma once
// The list of payers without a completed consent (caption "출금동의 안된 자료 목록"): the rows,
// their count, the notes, and the buttons 엑셀로 저장, 송신 (accepts: the send goes on) and 취소.

#include <QDialog>
#include <functional>

#include "client/consent/RegisterPreview.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace consent {

class TfmRegisterPreview : public QDialog {
  Q_OBJECT
 public:
  // `exportList` serves 엑셀로 저장.
  TfmRegisterPreview(const RegisterPreview& preview, std::function<void(const RegisterPreview&)> exportList,
                     QWidget* parent = nullptr);

  QTableWidget* grid() const { return grid_; }
  QLabel* countLabel() const { return count_; }
  QPushButton* exportButton() const { return export_; }
  QPushButton* sendButton() const { return send_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  const RegisterPreview& preview_;
  std::function<void(const RegisterPreview&)> exportList_;
  QTableWidget* grid_ = nullptr;
  QLabel* count_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* send_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace consent
