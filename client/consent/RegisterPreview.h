#pragma once
// The payers of the waiting withdrawal and apartment batches that have no completed consent
// (status 2 등록완료) in the consent register: what the send/receive console shows before it
// sends such batches (dialog TfmRegisterPreview), so that the user can hold them back.
//
// A detail is matched to the register the way the bank sees it: the institution code, the bank
// code, the account without "-" and the payer number, each trimmed (for apartments the payer
// number is the building followed by the unit).

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace consent {

struct PreviewRow {
  QString institution;
  QString bankCode;
  QString account;
  QString payerNumber;
};

class RegisterPreview {
 public:
  // Reads the list; db::DbError when the tables cannot be read.
  static RegisterPreview load(db::Connection& connection);

  const QList<PreviewRow>& rows() const { return rows_; }
  // "출금동의등록이 안된 자료(건):" + the number of rows.
  QString countText() const;

  static QString caption();
  static QStringList titles();
  static const QStringList& notes();
  // The title of the list's workbook (엑셀로 저장).
  static QString exportTitle();

 private:
  QList<PreviewRow> rows_;
};

}  // namespace consent
