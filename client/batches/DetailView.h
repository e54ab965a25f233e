#pragma once
// The display values of a batch detail, computed from its stored fields: the hyphenated
// account, the names of its bank, fund kind, result and transfer flag, its salary kind, the
// payer number of an apartment row and its state as the grid shows it.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class AccountChecks;

namespace batches {

class CodeNames;
struct BatchKind;

// The detail fields every view of a kind reads, in this order (the key first).
QStringList detailFields(const BatchKind& kind);

// name: "MBankNo", "BankName", "GubunName", "ResultName", "YebuName", "SalaryName", "Stat",
// "cNapbuNo" (동 and 호, each trimmed), "IcheMoney" (as money); any other name is a stored field,
// shown as stored (null as "").
QString detailDisplay(const QString& name, const std::function<QVariant(const QString&)>& value, const CodeNames& codes,
                      const AccountChecks& accounts);

}  // namespace batches
