#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;

// The wait window: application icon, a message line, a progress bar and a counter. Stays on top,
// thin frame, can be dragged by any point.
class WaitWindow : public QDialog {
  Q_OBJECT
 public:
  explicit WaitWindow(QWidget* parent = nullptr);

  void showMessage(const QString& text);
  void showProgress(const QString& text, int low, int high, bool countMode);
  void step();

  QString messageText() const;
  QString counterText() const;
  int position() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void updateCounter();

  QLabel* icon_;
  QLabel* message_;
  QProgressBar* bar_;
  QLabel* counter_;
  bool countMode_ = false;
  QPoint dragOffset_;
};
