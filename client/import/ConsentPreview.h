#pragma once
// The preview of the consent workbook import (dialog TfmCatcPreview in its workbook mode): every
// cell of the payer rows goes through the consent field check and is replaced by its cleaned
// value; the failures are listed in two boxes. A failing account is only to be re-checked
// (계좌 재확인 필요); a failure in any other column is an error (오류 내용), and while there is
// one the rows cannot be applied.

#include <QDate>
#include <QString>
#include <QStringList>

#include "client/app/calendar/ConsentFieldCheck.h"
#include "client/import/WorkbookGrid.h"

class AccountChecks;
class Choosers;
class Messages;
class Shell;

namespace db {
class Connection;
}

namespace imports {

// The consent field check over the institution codes (withdrawal and apartment) and the bank
// codes as the tables hold them now. db::DbError when they cannot be read.
ConsentFieldCheck consentFieldCheck(db::Connection& connection, const AccountChecks* accounts);

class ConsentPreview {
 public:
  // Checks `grid` at once; `today` answers an empty application date.
  ConsentPreview(ImportGrid grid, ConsentFieldCheck check, const QDate& today);

  // The rows with their cleaned values.
  const ImportGrid& grid() const { return grid_; }
  const QStringList& errors() const { return errors_; }
  const QStringList& accountNotes() const { return accountNotes_; }
  // " 전체=[rows],오류=[error lines]"
  QString statusText() const;
  bool canApply() const { return errors_.isEmpty(); }

  // 파일로 저장 of a box: asks for a text file, writes the lines (CP949, CR LF) and opens it in
  // the text editor. False when cancelled or not written (said).
  static bool saveLines(const QStringList& lines, Choosers& choosers, Messages& messages, Shell& shell,
                        const QString& folder);

  static QString caption();
  // The fixed notice panel, line by line.
  static const QStringList& notice();

 private:
  ImportGrid grid_;
  QStringList errors_;
  QStringList accountNotes_;
};

}  // namespace imports
