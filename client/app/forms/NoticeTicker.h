#pragma once
#include <QBasicTimer>
#include <QColor>
#include <QWidget>

// The notice ticker of the bottom strip: its caption scrolls from right to left in its own
// colours. It moves only while it is visible.
class NoticeTicker : public QWidget {
  Q_OBJECT
 public:
  explicit NoticeTicker(QWidget* parent = nullptr);

  void setCaption(const QString& caption);
  QString caption() const { return caption_; }
  void setColors(const QColor& text, const QColor& back);
  QColor textColor() const { return text_; }
  QColor backColor() const { return back_; }
  void stop();
  bool running() const { return timer_.isActive(); }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QString caption_;
  QColor text_{Qt::yellow};
  QColor back_{Qt::black};
  int offset_ = 0;
  bool stopped_ = false;
  QBasicTimer timer_;
};
