#pragma once
#include <QAbstractButton>
#include <QImage>
#include <QList>
#include <QWidget>

class NoticePanel;

// One picture button: the drawn picture, lit while the pointer is over it.
class PictureButton : public QAbstractButton {
  Q_OBJECT
 public:
  PictureButton(int number, const QString& caption, QWidget* parent = nullptr);
  int number() const { return number_; }
  QSize sizeHint() const override { return kSize; }
  static inline const QSize kSize{132, 112};

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int number_;
  QPixmap normal_, lit_;
  bool hovered_ = false;
};

// The picture-button panel filling the main window while no work screen is open: the start
// picture with the seven picture buttons, and the web notice panel on the right.
class PicturePanel : public QWidget {
  Q_OBJECT
 public:
  explicit PicturePanel(QWidget* parent = nullptr);

  // The start picture; a null image draws the default picture.
  void setBackground(const QImage& image);
  bool hasOwnBackground() const { return !background_.isNull(); }
  PictureButton* button(int number) const;
  NoticePanel* notice() const { return notice_; }

 signals:
  void buttonClicked(int number);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void paintPicture(QWidget* area);

  QWidget* area_;
  NoticePanel* notice_;
  QList<PictureButton*> buttons_;
  QImage background_;
  QImage drawn_;  // the default picture at the area's size
};
