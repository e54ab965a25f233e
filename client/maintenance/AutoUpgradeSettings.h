#pragma once
// The automatic-upgrade dialog's rules ("자동 업그레이드 주기 설정"): the stored cycle shown, the
// options and lists enabled after "설정", the cycle to store on "저 장".

#include <QString>
#include <QStringList>

struct UpgradeCycle;

namespace maintenance {

class AutoUpgradeSettings {
 public:
  enum class Option { EveryStart, Weekly, Monthly };

  explicit AutoUpgradeSettings(const UpgradeCycle& stored);

  // "월요일" .. "토요일"; "1 일" .. "9 일", "10일" .. "31일".
  static const QStringList& weekdays();
  static const QStringList& days();

  Option option() const { return option_; }
  int weekday() const { return weekday_; }  // index into weekdays()
  int day() const { return day_; }          // index into days()
  // The frame "현재 설정된 내용".
  const QString& currentText() const { return current_; }
  bool optionsEnabled() const { return optionsEnabled_; }
  bool weekdaysEnabled() const { return optionsEnabled_ && option_ == Option::Weekly; }
  bool daysEnabled() const { return optionsEnabled_ && option_ == Option::Monthly; }
  bool saveEnabled() const { return optionsEnabled_; }

  // "설정": the options, the list of the chosen option and "저 장" become available.
  void change() { optionsEnabled_ = true; }
  void choose(Option option) { option_ = option; }
  void chooseWeekday(int index);
  void chooseDay(int index);

  // What "저 장" stores: ("EXE", ""), ("WEEK", "2".."7") or ("MONTH", "1".."31").
  QString interval1() const;
  QString interval2() const;

 private:
  Option option_ = Option::EveryStart;
  int weekday_ = 0, day_ = 0;
  QString current_;
  bool optionsEnabled_ = false;
};

}  // namespace maintenance
