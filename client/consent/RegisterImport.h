#pragma once
// The import of payers into the consent register (데이타 읽기): the rows the import preview hands
// back, added to TongRegister in one transaction, with a report of every row.
//
// The preview's grid: row 0 holds the headings; from row 1 on, one payer per row with the
// columns 0 name, 1 institution code, 2 bank code, 3 account, 4 payer number, 5 resident number,
// 6 application date (YYYY-MM-DD or YYYYMMDD; blank: now), 7 payment day, 8 branch code.
//
// Every row is reported under the number the user saw it by (`rowNumbers[i - 1]` for grid row
// i: the workbook's own row, as the preview shows it; i itself when no number is given):
// "[신규]" when added, "-->[중복]" when the register holds its key already (also from an earlier
// row of the same import), "-->[주민번호 누락]" without resident number, and a row the checks of
// the screen refuse with its cells and the reason. The report is
// written to Temp/출금동의신청.txt below the program folder and opened.

#include <QList>
#include <QString>
#include <QStringList>

namespace consent {

class BankNames;
struct RegisterContext;
struct InstitutionEntry;

struct ImportOutcome {
  int appended = 0;
  int skipped = 0;       // duplicates, rows without resident number, rows refused
  QString reportFile;    // empty when no row was read
  bool failed = false;   // the rows could not be stored (nothing was)
};

// `caption` heads the log lines ("출금동의 등록/해지"); `layoutName` is the import layout's name.
ImportOutcome importRegisterRows(RegisterContext& context, const QList<QStringList>& grid, const QList<int>& rowNumbers,
                                 const QString& layoutName, const QString& caption, const BankNames& banks,
                                 const QList<InstitutionEntry>& institutions);

}  // namespace consent
