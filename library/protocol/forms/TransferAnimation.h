#pragma once
// The small animation of the transfer dialog: two computers and a sheet of paper travelling
// between them, left to right while sending, right to left while receiving.

#include <QTimer>
#include <QWidget>

class TransferAnimation : public QWidget {
  Q_OBJECT
 public:
  explicit TransferAnimation(QWidget* parent = nullptr);
  void setSending(bool sending);
  void start();
  void stop();
  QSize sizeHint() const override { return {260, 56}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QTimer timer_;
  int frame_ = 0;
  bool sending_ = true;
};
