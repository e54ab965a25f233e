/*
 * Converts between the stored upgrade cycle and the dialog's choices. The constructor parses the
 * two stored strings into an option and a list index and builds the "현재 설정된 내용" text. The choose
 * methods change that state, and interval1 and interval2 turn it back into strings. Weekday
 * indexes are stored plus 2 and day indexes plus 1.
 */
#include "client/maintenance/AutoUpgradeSettings.h"

#include "client/app/UpgradeSettings.h"

namespace maintenance {

const QStringList& AutoUpgradeSettings::weekdays() {
  static const QStringList names{QStringLiteral("월요일"), QStringLiteral("화요일"), QStringLiteral("수요일"),
                                 QStringLiteral("목요일"), QStringLiteral("금요일"), QStringLiteral("토요일")};
  return names;
}

const QStringList& AutoUpgradeSettings::days() {
  static const QStringList names = [] {
    QStringList d;
    for (int i = 1; i <= 31; ++i) d << (i < 10 ? QStringLiteral("%1 일").arg(i) : QStringLiteral("%1일").arg(i));
    return d;
  }();
  return names;
}

// For example, ("WEEK", "3") gives weekday_ 1 and "매주  화요일", and ("MONTH", "31") gives day_ 30.
// "EXE" ignores the number. An unknown kind, a non-number or a number out of range keeps
// EveryStart with "설정되어 있지 않음".
AutoUpgradeSettings::AutoUpgradeSettings(const UpgradeCycle& stored) {
  bool ok = false;
  const int n = stored.interval2.trimmed().toInt(&ok);
  const QString kind = stored.interval1.trimmed();
  current_ = QStringLiteral("설정되어 있지 않음");
  if (kind == QLatin1String("EXE")) {
    current_ = QStringLiteral("프로그램실행시");
  } else if (kind == QLatin1String("WEEK") && ok && n >= 2 && n <= 7) {
    option_ = Option::Weekly;
    weekday_ = n - 2;
    current_ = QStringLiteral("매주  ") + weekdays().at(weekday_);
  } else if (kind == QLatin1String("MONTH") && ok && n >= 1 && n <= 31) {
    option_ = Option::Monthly;
    day_ = n - 1;
    current_ = QStringLiteral("매월  ") + days().at(day_);
  }
}

void AutoUpgradeSettings::chooseWeekday(int index) {
  // An index outside the list is ignored and the earlier choice stays.
  if (index >= 0 && index < weekdays().size()) weekday_ = index;
}

void AutoUpgradeSettings::chooseDay(int index) {
  if (index >= 0 && index < days().size()) day_ = index;
}

QString AutoUpgradeSettings::interval1() const {
  switch (option_) {
    case Option::EveryStart: return QStringLiteral("EXE");
    case Option::Weekly: return QStringLiteral("WEEK");
    case Option::Monthly: return QStringLiteral("MONTH");
  }
  // Reached only for a value outside the three enumerators.
  return QString();
}

QString AutoUpgradeSettings::interval2() const {
  switch (option_) {
    case Option::EveryStart: return QString();
    case Option::Weekly: return QString::number(weekday_ + 2);
    case Option::Monthly: return QString::number(day_ + 1);
  }
  return QString();
}

}  // namespace maintenance
