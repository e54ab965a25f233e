#pragma once
// "가온 보담 펌뱅킹은...": the about box.

#include <QDialog>

class TfmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TfmAbout(const QString& applicationTitle, QWidget* parent = nullptr);
};
