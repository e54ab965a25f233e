/*
 * Lists the stored detail fields of a batch kind and turns a named grid column of one detail into
 * text. detailDisplay reads stored values only through the value callback, so any row source fits.
 * CodeNames and AccountChecks supply the names and account formats.
 */
#include "client/batches/DetailView.h"

#include "client/app/calendar/AccountChecks.h"
#include "client/batches/BatchKind.h"
#include "client/batches/CodeNames.h"
#include "common/Texts.h"

namespace batches {

// The detail key and header key come first. Optional groups follow in a fixed order: the three
// dates unless a template, then Salary, then Dong and Ho.
QStringList detailFields(const BatchKind& kind) {
  const BatchTables& t = kind.tables;
  QStringList fields{t.detailKey,  t.key,         QStringLiteral("BankCode"), QStringLiteral("BankNo"), QStringLiteral("IcheDate"),
                     QStringLiteral("IcheMoney"), QStringLiteral("IcheYebu"), QStringLiteral("ResultID"), QStringLiteral("NapbuNo"),
                     QStringLiteral("State"),     QStringLiteral("DataNo"),   QStringLiteral("Bigo"),     QStringLiteral("Gubun"),
                     QStringLiteral("Kita"),      QStringLiteral("ResultID4")};
  if (!kind.isTemplate) fields << QStringLiteral("Rdate") << QStringLiteral("Sdate") << QStringLiteral("Stime");
  if (kind.salary) fields << QStringLiteral("Salary");
  if (kind.isApartment) fields << QStringLiteral("Dong") << QStringLiteral("Ho");
  return fields;
}

QString detailDisplay(const QString& name, const std::function<QVariant(const QString&)>& value, const CodeNames& codes,
                      const AccountChecks& accounts) {
  if (name == QLatin1String("MBankNo")) {
    const QString account = value(QStringLiteral("BankNo")).toString();
    return account.isEmpty() ? QString() : accounts.accountDisplay(value(QStringLiteral("BankCode")).toString(), account);
  }
  if (name == QLatin1String("IcheMoney")) {
    const QVariant v = value(name);
    // Only a null amount gives empty text; zero is still formatted.
    return v.isNull() ? QString() : texts::money(v.toLongLong());
  }
  if (name == QLatin1String("BankName")) return codes.bankName(value(QStringLiteral("BankCode")).toString());
  if (name == QLatin1String("GubunName")) return codes.fundName(value(QStringLiteral("Gubun")).toString());
  if (name == QLatin1String("ResultName")) return codes.resultName(value(QStringLiteral("ResultID4")).toString());
  if (name == QLatin1String("YebuName")) return codes.flagName(value(QStringLiteral("IcheYebu")).toString());
  if (name == QLatin1String("SalaryName")) return salaryName(value(QStringLiteral("Salary")));
  // Dong and Ho are trimmed and joined without a separator, so "101 " and " 202" give "101202".
  if (name == QLatin1String("cNapbuNo"))
    return value(QStringLiteral("Dong")).toString().trimmed() + value(QStringLiteral("Ho")).toString().trimmed();
  if (name == QLatin1String("Stat")) {
    const QVariant state = value(QStringLiteral("State"));
    // A null state counts as unsent, as does any state below kSent. From kSent up, the transfer
    // flag's name is shown.
    if (state.isNull() || state.toInt() < kSent) return QStringLiteral("미송신");
    return codes.flagName(value(QStringLiteral("IcheYebu")).toString());
  }
  // Any name not handled above shows its stored value as plain text.
  return plainText(value(name));
}

}  // namespace batches
