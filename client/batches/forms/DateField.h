#pragma once
// A date editor that may be empty: a line edit for "YYYY-MM-DD" with a calendar that drops down
// from the button beside it.

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace batches {

class DateField : public QWidget {
  Q_OBJECT
 public:
  explicit DateField(QWidget* parent = nullptr);
  QLineEdit* edit() const { return edit_; }
  QString text() const;
  void setText(const QString& text);

 signals:
  // Typed or picked: the text as it now stands.
  void edited(const QString& text);

 private:
  QLineEdit* edit_;
  QToolButton* button_;
};

}  // namespace batches
