#pragma once
// The printed reports as data. A report is a title, the texts of its frame, the fields of its
// title band (institution information and the state table) and the lines of its detail band,
// each line a list of columns with a label and a value rule. One layout (ReportLayout.h) turns
// any description into bands and one painter draws them, so a report differs from another
// only here.
//
// Three forms share the bands:
// - header list: the report title, the product line and "eCommerce" in a title band on the first
//   page, one line per header, the page number as "-n-" in the page footer;
// - document (the batch reports and the received-data document reports): title, "eCommerce" and
//   the product line in the page header of every page, the institution and state information in
//   the title band, two to four lines per detail, "- n -" centred in the page footer;
// - list (the detail lists): the column header of every page carries the title, "eCommerce", the
//   product line and "- n -"; one line per detail.
// Every report ends with the summary "[끝]".

#include <QList>
#include <QString>
#include <QStringList>

#include "client/batches/BatchKind.h"
#include "client/inquiry/InquiryFamily.h"

namespace reports {

// How a printed value is formed from the stored fields of its row. A code that its table does
// not hold prints as the code itself; the report never stops for it.
enum class Rule {
  Stored,           // as stored (null prints empty)
  Count,            // "#,##0"
  Money,            // whole won with thousands separators
  Institution,      // "[" + code + "] " + UserCode.Name; "[" + code + "]" when no institution has it
  BankName,         // Name of the code in BankCode
  BatchAccount,     // hyphenated for the row's own BankCode; an empty account prints empty
  ReceivedAccount,  // hyphenated for bank "11" when it has 11 characters, else for "12"
  CodeName,         // Name of the code in `table`
  CodeNameRetry,    // as CodeName; a missing code of two or more characters is looked up again
                    // as its whole-number value ("05" as "5")
  StateName,        // -1 empty, 0 "송신불가", 1 "송신대기", 2 "송신완료", 3 "수신완료"
  ResultName,       // Name in CodeP of ResultID4, or of ResultID while ResultID4 is empty
  ResidentNumber,   // 13 characters without "-" print as 6 + "-" + 7
  PassbookDate,     // "1990-01-01" (a stored empty date) prints empty
  PassbookBalance,  // the balance as money, "(-)  " in front when Af_Jan_bu is "-"
  Receipt,          // Trade_mon as money when Gubun is a receipt (see inquiry::isReceipt), else empty
  Payment,          // Trade_mon as money when Gubun is a payment, else empty
};

struct Value {
  Rule rule = Rule::Stored;
  QString field;  // the stored field (or display value of the source) the rule reads
  QString table;  // the code table of CodeName and CodeNameRetry
  bool isEmpty() const { return field.isEmpty(); }
};

enum class Align { Left, Center, Right };

// A column of the column header and of the detail band: its label, its value and its share of
// the line's width. Amounts are right-aligned.
struct Column {
  QString label;
  Value value;
  int share = 10;
  Align align = Align::Left;
};

// A label and its value in the institution information of the title band.
struct InfoField {
  QString label;
  Value value;
};

// A line of the state table: its label, the count and the amount (an empty value: none).
struct StateLine {
  QString label;
  Value count;
  Value amount;
};

enum class Form { HeaderList, Document, List };

struct ReportDescription {
  QString name;  // the command line's report name ("deposit", "list-deposit", "cms", ...)
  Form form = Form::Document;
  QString title;
  QString productLine;
  // The UserCode columns the institution rule looks the code up in, in this order.
  QStringList institutionColumns;
  // Document form: the title band.
  QString infoTitle;   // "이용기관 정보"
  QString stateTitle;  // "상태 정보"
  QList<InfoField> info;
  QList<StateLine> state;
  // The column header and one detail band per row: one to four lines.
  QList<QList<Column>> lines;

  // The code tables the values read (BankCode included when a bank name is printed).
  QStringList codeTables() const;
};

// The reports of the client, each described once.
const ReportDescription& headerList(batches::KindId kind);
const ReportDescription& batchReport(batches::KindId kind);
const ReportDescription& batchList(batches::KindId kind);
const ReportDescription& documentReport(inquiry::Family family);
// The detail list of a family; nothing for the notes, which have none.
const ReportDescription* documentList(inquiry::Family family);

// Texts of the frame.
inline const QString kEndMark = QStringLiteral("[끝]");
inline const QString kECommerce = QStringLiteral("eCommerce");

}  // namespace reports
