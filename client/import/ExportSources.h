#pragma once
// The rows of the list exports, read from the database as the screens show them: the consent
// register with its status names, hyphenated accounts and result texts; the details of one
// withdrawal or apartment batch with their consent status, bank names and states; the sample
// row of the consent workbook.

#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

#include "client/batches/CodeNames.h"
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

enum class DetailKind { Withdrawal, Apartment };

// The details of one batch in the grid's order (`orderFields`: fields of the detail table, the
// detail key when empty). With `consentShown` the first column holds each payer's consent
// status as the batch screens name it; without it the column stays empty, as on the screen.
class DetailRows final : public ExportRows {
 public:
  DetailRows(db::Connection& connection, DetailKind kind, qint64 batchId, bool consentShown,
             const QStringList& orderFields = {});
  bool next(QVariantList* values) override;
  static const ListExportKind& kindOf(DetailKind kind);

 private:
  DetailKind kind_;
  bool consentShown_;
  batches::CodeNames codes_;
  std::unique_ptr<db::Query> query_;
};

// The consent workbook's sample row, read from the bank table's row "11" (none without it).
QList<QVariantList> consentSampleRows(db::Connection& connection);

}  // namespace imports
