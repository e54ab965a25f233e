#pragma once
// "송신 결과 조회" on screen: the title with the count label, the grid of delivery records, the
// detail panel of the selected row, the message label and the buttons " 재수신" and " 닫 기",
// over the screen logic SendResultView. The list is loaded each time the dialog is shown, with
// the message that names the list's time.

#include <QDialog>

#include "client/console/SendResults.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace console {

class TfmEdiResult : public QDialog {
  Q_OBJECT
 public:
  TfmEdiResult(SendResultView& logic, QWidget* parent = nullptr);

  SendResultView& logic() const { return logic_; }
  QTableWidget* grid() const { return grid_; }
  QLabel* countLabel() const { return count_; }
  QLabel* messageLabel() const { return message_; }
  QPushButton* reReceiveButton() const { return reReceive_; }
  QPushButton* closeButton() const { return close_; }
  // The detail panel's fields: "work", "receiverId", "receiverName", "count", "dataCount", "size",
  // "result".
  QLineEdit* detailField(const QString& name) const;
  // True once the list was loaded for the current show.
  bool loaded() const { return loaded_; }

 signals:
  // The list was loaded after the dialog showed.
  void shownAndLoaded();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void fillGrid();
  void refresh();
  void pressReReceive();

  SendResultView& logic_;
  QLabel* count_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QLabel* message_ = nullptr;
  QPushButton* reReceive_ = nullptr;
  QPushButton* close_ = nullptr;
  QList<QLineEdit*> fields_;
  bool loaded_ = false;
  bool loadQueued_ = false;
  bool filling_ = false;
  qint64 lastPaint_ = 0;
};

}  // namespace console
