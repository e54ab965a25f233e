#pragma once
// The send/receive console on screen: the list of documents with its title and row counter,
// the message line (black, red for failures) and the buttons " 송 신"/" 송수신", " 취 소",
// " 닫 기", over the screen logic EdiConsole. The logic runs as soon as the dialog shows; while
// a step runs the screen repaints but takes no input, and the console cannot be closed.

#include <QDialog>

#include "client/console/EdiConsole.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace console {

class TfmEdi : public QDialog {
  Q_OBJECT
 public:
  TfmEdi(EdiConsole& logic, QWidget* parent = nullptr);

  EdiConsole& logic() const { return logic_; }
  QTableWidget* grid() const { return grid_; }
  QLabel* listTitle() const { return title_; }
  QLabel* counter() const { return counter_; }
  QLabel* messageLine() const { return message_; }
  QPushButton* sendButton() const { return send_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* closeButton() const { return close_; }
  // False until the logic's start() has run once.
  bool started() const { return started_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void refresh();
  void fillGrid();
  void updateCounter();

  EdiConsole& logic_;
  QLabel* title_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QLabel* counter_ = nullptr;
  QLabel* message_ = nullptr;
  QPushButton* send_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* close_ = nullptr;
  bool started_ = false;
  bool startQueued_ = false;
};

}  // namespace console
