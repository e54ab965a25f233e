#pragma once
// The screen logic of an inquiry list screen (TfmHyun, TfmNote, TfmIlban): a family's received
// documents in a grid, read-only, with the commands of its toolbar and pop-up menu: the detail
// screen, delete with the details, select all, the date search, the result dialog, and 출 력
// (the text file now; printed reports through the context's printer). Every command but
// closing is disabled while the list is empty.

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "client/batches/RowSet.h"
#include "client/batches/TextExport.h"
#include "client/inquiry/InquiryContext.h"
#include "client/inquiry/ReceivedRows.h"

namespace inquiry {

enum class ListCommand { Details, Delete, SelectAll, Search, Results, Print, Close };

class ReceivedList {
 public:
  ReceivedList(InquiryContext& context, Family family);
  ~ReceivedList();
  ReceivedList(const ReceivedList&) = delete;
  ReceivedList& operator=(const ReceivedList&) = delete;

  // Reads the documents; the first becomes current.
  db::Status open();
  InquiryContext& context() const { return context_; }
  Family family() const { return family_; }
  const FamilyDescription& describe() const { return description(family_); }

  // The grid.
  int rowCount() const { return rows_->count(); }
  QString cellText(int row, int column);
  int currentRow() const { return current_; }
  qint64 currentId() const { return rows_->id(current_); }
  void setCurrentRow(int row);
  void setSelectedRows(const QList<int>& rows) { selected_ = rows; }
  const QList<int>& selectedRows() const { return selected_; }
  // 전체선택.
  void selectAll();
  void clearSelection() { selected_.clear(); }

  bool isEnabled(ListCommand command) const;

  // The list search: the first document from the first row (or after the current one) whose
  // 거래일자 is the date typed ("YYYY-MM-DD" or "YYYYMMDD"). Without one the last row becomes
  // current and the message says so.
  bool find(const QString& date, bool fromFirst);
  // Deletes the selected documents (or the current one) with their details, after two
  // confirmations.
  bool removeSelected();
  // The result dialog's lines of the current document.
  std::optional<QList<ResultValue>> results();

  // The detail order chosen on the detail screen; it orders the export and the printed reports.
  int detailOrder() const { return detailOrder_; }
  void setDetailOrder(int order) { detailOrder_ = order; }

  // The print dialog's choices, kept between uses; print() runs them once the dialog was
  // accepted.
  batches::TFBPrintOption& printOption() { return printOption_; }
  bool print();

 private:
  db::Status reload(qint64 keepId);
  void failed(const db::Status& status);

  InquiryContext& context_;
  Family family_;
  std::unique_ptr<batches::RowSet> rows_;
  int current_ = -1;
  QList<int> selected_;
  int detailOrder_ = 0;
  batches::TFBPrintOption printOption_;
};

// The message of a printer output while no printer is plugged in.
extern const QString kPrintingLater;

}  // namespace inquiry
