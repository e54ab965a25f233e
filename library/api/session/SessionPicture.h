#pragma once
// The picture above the status list: the user's computer, the line to the EDI server and the
// server, with a document on its way. Its place on the line follows the session's progress
// (0 to 100), left to right while sending, right to left while receiving; while a session runs,
// marks travel along the line so that a wait for the server still shows life.

#include <QTimer>
#include <QWidget>

class SessionPicture : public QWidget {
  Q_OBJECT
 public:
  explicit SessionPicture(bool sending, QWidget* parent = nullptr);

  void setPercent(int value);
  void setRunning(bool running);
  int percent() const { return percent_; }
  bool running() const { return timer_.isActive(); }
  QSize sizeHint() const override { return {300, 64}; }
  QSize minimumSizeHint() const override { return {200, 56}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QTimer timer_;
  int frame_ = 0;
  int percent_ = 0;
  bool sending_;
};
