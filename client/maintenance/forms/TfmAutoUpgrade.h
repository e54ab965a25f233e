/*
 * Declares a dialog that edits the AutoUpgradeSettings it is given by reference, so those settings
 * must outlive it. It records how it was left in an Outcome and exposes its buttons, option radio
 * buttons, weekday and day lists and current-setting label through accessors.
 */
#pragma once
// The automatic-upgrade dialog "자동 업그레이드 주기 설정" over AutoUpgradeSettings.

#include <QDialog>

#include "client/maintenance/AutoUpgradeSettings.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace maintenance {

class TfmAutoUpgrade : public QDialog {
  Q_OBJECT
 public:
  enum class Outcome { Closed, Saved, UpgradeNow };

  TfmAutoUpgrade(AutoUpgradeSettings& settings, QWidget* parent = nullptr);
  Outcome outcome() const { return outcome_; }

  QPushButton* changeButton() const { return change_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* upgradeNowButton() const { return upgradeNow_; }
  QRadioButton* option(AutoUpgradeSettings::Option o) const;
  QComboBox* weekdayList() const { return weekdays_; }
  QComboBox* dayList() const { return days_; }
  QLabel* currentText() const { return current_; }

 private:
  void refresh();

  AutoUpgradeSettings& settings_;
  // Starts as Closed, so a caller reading outcome() after the dialog returns sees Closed unless
  // the dialog's code set Saved or UpgradeNow.
  Outcome outcome_ = Outcome::Closed;
  QButtonGroup* options_ = nullptr;
  QComboBox* weekdays_ = nullptr;
  QComboBox* days_ = nullptr;
  QLabel* current_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* upgradeNow_ = nullptr;
};

}  // namespace maintenance
