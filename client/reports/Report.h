#pragma once
// A report made for one print command: its description, its bands and pages, the header it
// prints in its title band and the rows of its detail band. The rows are read lazily (a page of
// rows at a time through a RowSet), so a report of 100,000 details holds no more than the keys
// of its rows.
//
// The makers read what the print command names: the header list of a batch kind, the batch
// report or detail list of one batch, the document report or detail list of one received
// document. Each answers a failure with the message for the user.

#include <QHash>
#include <QVariant>
#include <memory>

#include "client/batches/RowSet.h"
#include "client/reports/ReportDescription.h"
#include "client/reports/ReportLayout.h"
#include "client/reports/ReportValues.h"

class AccountChecks;

namespace reports {

class Report {
 public:
  // `header`: the values of the title band; `rows`: the detail rows (not owned unless `owned`).
  Report(const ReportDescription& description, bool withDetails, FieldValue header, batches::RowSet* rows,
         std::unique_ptr<batches::RowSet> owned, std::unique_ptr<ReportValues> values);
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  const ReportDescription& description() const { return description_; }
  const ReportLayout& layout() const { return layout_; }
  const Pagination& pagination() const { return pagination_; }
  int pageCount() const { return pagination_.pageCount(); }
  int rowCount() const { return withDetails_ && rows_ ? rows_->count() : 0; }

  QString headerText(const Value& value) const;
  QString rowText(int row, const Value& value);
  // The failure of the last read of rows, if any.
  db::Status readStatus() const { return rows_ ? rows_->lastStatus() : db::Status::success(); }

 private:
  const ReportDescription& description_;
  bool withDetails_;
  FieldValue header_;
  batches::RowSet* rows_;
  std::unique_ptr<batches::RowSet> owned_;
  std::unique_ptr<ReportValues> values_;
  ReportLayout layout_;
  Pagination pagination_;
};

// Print styles (batches::TFBPrintOption::Style).
enum Style { kFull = 0, kSummary = 1, kList = 2 };

struct MadeReport {
  std::unique_ptr<Report> report;
  db::Status status;  // the failure when there is no report
};

// Every header of a batch kind in the table's order.
MadeReport makeHeaderList(db::Connection& connection, const batches::BatchKind& kind, const AccountChecks* accounts);
// One batch: the batch report (kFull, kSummary) or the detail list (kList). `details`: the rows
// to print in their order (the screen's filter and sort); null: every detail in key order.
MadeReport makeBatchReport(db::Connection& connection, const batches::BatchKind& kind, qint64 headerId, int style,
                           batches::RowSet* details, const AccountChecks* accounts);
// One received document: the document report or the detail list (collections and passbook).
MadeReport makeDocumentReport(db::Connection& connection, inquiry::Family family, qint64 headerId, int style,
                              batches::RowSet* details, const AccountChecks* accounts);

}  // namespace reports
