#pragma once
// "사용 환경 정보": what the installation is set to, label by label, from the library settings,
// the program folder, the institution settings and the account-check setting.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct AppContext;

namespace utilities {

struct UsageLine {
  QString label;
  QString value;
};

// `institutions`: the number of UserCode rows; none when it could not be counted. The last line
// is the current time, which the dialog refreshes with usageTime().
QList<UsageLine> usageInformation(const AppContext& context, std::optional<qint64> institutions);
QString usageTime(const QDateTime& now);

}  // namespace utilities
