#include "client/batches/DetailView.h"

#include "client/app/calendar/AccountChecks.h"
#include "client/batches/BatchTables.h"
#include "client/batches/CodeNames.h"

namespace batches {

const QStringList& depositDetailFields() {
  static const QStringList fields{
      QStringLiteral("Tong2ID"), QStringLiteral("TongID"), QStringLiteral("BankCode"), QStringLiteral("BankNo"),
      QStringLiteral("IcheDate"), QStringLiteral("IcheMoney"), QStringLiteral("IcheYebu"), QStringLiteral("ResultID"),
      QStringLiteral("NapbuNo"), QStringLiteral("Rdate"), QStringLiteral("State"), QStringLiteral("Sdate"),
      QStringLiteral("Stime"), QStringLiteral("DataNo"), QStringLiteral("Bigo"), QStringLiteral("Gubun"),
      QStringLiteral("Kita"), QStringLiteral("Salary"), QStringLiteral("ResultID4")};
  return fields;
}

QString detailDisplay(const QString& name, const std::function<QVariant(const QString&)>& value, const CodeNames& codes,
                      const AccountChecks& accounts) {
  if (name == QLatin1String("MBankNo")) {
    const QString account = value(QStringLiteral("BankNo")).toString();
    return account.isEmpty() ? QString() : accounts.accountDisplay(value(QStringLiteral("BankCode")).toString(), account);
  }
  if (name == QLatin1String("BankName")) return codes.bankName(value(QStringLiteral("BankCode")).toString());
  if (name == QLatin1String("GubunName")) return codes.fundName(value(QStringLiteral("Gubun")).toString());
  if (name == QLatin1String("ResultName")) return codes.resultName(value(QStringLiteral("ResultID4")).toString());
  if (name == QLatin1String("YebuName")) return codes.flagName(value(QStringLiteral("IcheYebu")).toString());
  if (name == QLatin1String("SalaryName")) return salaryName(value(QStringLiteral("Salary")));
  if (name == QLatin1String("Stat")) {
    const QVariant state = value(QStringLiteral("State"));
    if (state.isNull() || state.toInt() < kSent) return QStringLiteral("미송신");
    return codes.flagName(value(QStringLiteral("IcheYebu")).toString());
  }
  return plainText(value(name));
}

}  // namespace batches
