#pragma once
#include <QBasicTimer>
#include <QWidget>

class QLabel;

// The start window shown while the main window and the data module are made: caption
// "가온 보담 펌뱅킹 서비스", "프로그램 수행 준비중 입니다." and "잠시 기다려 주십시요..." with a
// small running animation.
class StartWindow : public QWidget {
  Q_OBJECT
 public:
  explicit StartWindow(QWidget* parent = nullptr);
  // Shows the window centred on the screen and paints it at once.
  void showNow();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  QBasicTimer timer_;
  int phase_ = 0;
};
