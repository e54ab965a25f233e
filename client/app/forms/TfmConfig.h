#pragma once
#include <QDialog>

#include "client/app/EnvironmentSettings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QFrame;

// "사용 환경 설정": the form over EnvironmentSettings, shown on one page, the other tabs hidden.
class TfmConfig : public QDialog {
  Q_OBJECT
 public:
  TfmConfig(EnvironmentSettings& logic, QWidget* parent = nullptr);

  // Test access.
  QLineEdit* currentPassword() const { return current_; }
  QLineEdit* newPassword() const { return new_; }
  QLineEdit* confirmPassword() const { return confirm_; }
  QTabWidget* tabs() const { return tabs_; }
  void pressOk() { onOk(); }

 private:
  void onOk();
  void pickColor(bool text);
  void showColors();

  EnvironmentSettings& logic_;
  QTabWidget* tabs_;
  QLineEdit* current_;
  QLineEdit* new_;
  QLineEdit* confirm_;
  QComboBox* picture_;
  QFrame* textSample_;
  QFrame* backSample_;
  QCheckBox* accountCheck_;
};

// 0x00BBGGRR as stored in the settings file, to and from a Qt colour.
QColor colorFromStored(int bgr);
int storedFromColor(const QColor& color);
