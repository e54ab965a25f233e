#pragma once
// What the inquiry screens' logic is given, and the entry through which the printed document
// reports reach it.

#include <QString>
#include <QStringList>
#include <functional>

#include "client/inquiry/InquiryFamily.h"

class AccountChecks;
class ActivityLog;
class Choosers;
class Messages;

namespace batches {
class RowSet;
}
namespace db {
class TDM1;
}

namespace inquiry {

// A printer output of 출 력 on a list screen: the document report (styles 전체출력 and
// 요약출력) or the list report (목록출력, collections and passbook only), over the current
// document's detail rows in the detail order chosen on the detail screen.
struct DocumentPrint {
  Family family;
  qint64 headerId = -1;
  int style = 0;         // batches::TFBPrintOption::Style
  bool preview = false;  // preview before printing
  // The detail rows (every field of the detail table, read lazily) in the chosen order; the
  // values by name through DisplayValues.h.
  batches::RowSet& details;
};
// Prints (or previews) and returns true when it printed; reports its own failures.
using DocumentPrinter = std::function<bool(const DocumentPrint& request)>;

struct InquiryContext {
  db::TDM1& data;
  Messages& messages;
  Choosers& choosers;
  const ActivityLog& log;
  const AccountChecks* accounts = nullptr;  // without it accounts are shown as stored
  QString programFolder;                    // with a trailing '/'
  // The reports' printer; without one a printer output says that printing comes later.
  DocumentPrinter printer;
};

}  // namespace inquiry
