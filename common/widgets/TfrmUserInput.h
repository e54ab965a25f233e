#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;

// The input prompt: a caption, a label followed by " :", an edit field, " 확 인" and " 취 소".
class TfrmUserInput : public QDialog {
  Q_OBJECT
 public:
  TfrmUserInput(const QString& caption, const QString& label, const QString& value, bool masked, bool allowEmpty,
                QWidget* parent = nullptr);
  QString value() const;
  QLineEdit* edit() const { return edit_; }

 private:
  void tryAccept();

  QLabel* label_;
  QLineEdit* edit_;
  bool allowEmpty_;
};
