#pragma once
// The column checks of the consent workbook import: one call per cell, the bank code column
// (type 2) before the account and payer number columns of the same row.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class ConsentFieldCheck {
 public:
  enum Type {
    Name = 0,
    InstitutionCode = 1,
    BankCode = 2,
    Account = 3,
    PayerNumber = 4,
    ResidentNumber = 5,
    ApplicationDate = 6,
    PaymentDay = 7,
    BranchCode = 8,
    ResidentCheckFlag = 9,
  };

  struct Result {
    bool accepted = false;
    QString value;  // the value to store; the trimmed text when rejected
  };

  // `accountValid(bank, account)` is the client's account check (it obeys the account-check
  // setting). The code lists need not be sorted.
  ConsentFieldCheck(QStringList institutionCodes, QStringList bankCodes,
                    std::function<bool(const QString& bank, const QString& account)> accountValid);

  // Accept every value unchanged.
  void setBypass(bool on) { bypass_ = on; }
  bool bypass() const { return bypass_; }

  // `today` answers an empty application date.
  Result check(int type, const QString& text, const QDate& today);

  // The bank code of the current row as the last type-2 check left it (padded to two digits).
  const QString& rememberedBank() const { return bank_; }

 private:
  Result bankCode(const QString& trimmed);
  Result account(const QString& trimmed) const;

  QStringList institutionCodes_;
  QStringList bankCodes_;
  std::function<bool(const QString&, const QString&)> accountValid_;
  bool bypass_ = false;
  QString bank_;
};
