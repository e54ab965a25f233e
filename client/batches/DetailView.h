#pragma once
// The display values of a deposit detail, computed from its stored fields: the hyphenated
// account, the names of its bank, fund kind, result and transfer flag, its salary kind and
// its state as the grid shows it.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class AccountChecks;

namespace batches {

class CodeNames;

// The Tong2 fields every deposit detail view reads, in this order.
const QStringList& depositDetailFields();

// name: "MBankNo", "BankName", "GubunName", "ResultName", "YebuName", "SalaryName", "Stat"; any
// other name is a stored field, shown as stored (null as "").
QString detailDisplay(const QString& name, const std::function<QVariant(const QString&)>& value, const CodeNames& codes,
                      const AccountChecks& accounts);

}  // namespace batches
