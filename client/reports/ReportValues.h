#pragma once
// The value rules of the printed reports (see Rule in ReportDescription.h): what a report prints
// for a value of a row. The code tables and the institutions a report names are read once when
// the report is made.

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

#include "client/db/Sql.h"
#include "client/inquiry/DisplayValues.h"
#include "client/reports/ReportDescription.h"

class AccountChecks;

namespace reports {

using FieldValue = std::function<QVariant(const QString& field)>;

class ReportValues {
 public:
  // `accounts` hyphenates accounts; without it accounts print as stored.
  explicit ReportValues(const AccountChecks* accounts) : accounts_(accounts) {}

  // Reads the code tables and the institution names the description's values need.
  db::Status load(db::Connection& connection, const ReportDescription& description);

  // The printed text of a value of the row that `row` reads the fields of.
  QString text(const Value& value, const FieldValue& row) const;

  // The rules over a value already read (for tests and other callers).
  QString institution(const QString& code) const;
  QString codeName(const QString& table, const QString& code, bool retry) const;
  QString account(const QString& bank, const QString& stored) const;

 private:
  const AccountChecks* accounts_;
  inquiry::CodeBook codes_;
  QHash<QString, QString> institutions_;  // code -> name, the first listed column that has it
};

// Rules that need no look-up.
QString residentNumber(const QString& stored);
QString passbookDate(const QString& stored);
QString passbookBalance(qint64 balance, const QString& sign);

}  // namespace reports
