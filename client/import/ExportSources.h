#pragma once
// The rows of the exports read from the database: the consent register with its status names,
// hyphenated accounts and result texts; the sample row of the consent workbook.

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

#include "client/db/Sql.h"
#include "client/import/WorkbookExport.h"

class AccountChecks;

namespace imports {

// The orders of the register screen.
enum class RegisterOrder {
  Key,             // 정렬 안함: institution, bank, account, payer number
  Account,         // 계좌번호 순으로 정렬: status, bank, account
  StatusSendDate,  // 상태+송신일
};

// What of the register the screen shows: every row or one status, in one of its orders.
struct RegisterView {
  std::optional<int> status;
  RegisterOrder order = RegisterOrder::Key;
};

class RegisterRows final : public ExportRows {
 public:
  // `accounts` hyphenates the accounts; without it they are written as stored. db::DbError
  // when the register cannot be read.
  RegisterRows(db::Connection& connection, const AccountChecks* accounts, const RegisterView& view = {});
  bool next(QVariantList* values) override;

 private:
  db::Query query_;
  const AccountChecks* accounts_;
};

// The consent workbook's sample row, read from the bank table's row "11" (none without it).
QList<QVariantList> consentSampleRows(db::Connection& connection);

}  // namespace imports
