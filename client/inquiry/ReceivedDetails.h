#pragma once
// The screen logic of an inquiry detail screen (TFmHyunsub, TfmNoteSub, TFmIlbansub): the
// transactions of one received document, read lazily in the chosen sort order, the read-only
// panel of the current transaction, the detail search and the result dialog of the document.

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "client/batches/RowSet.h"
#include "client/inquiry/InquiryContext.h"
#include "client/inquiry/ReceivedRows.h"

namespace inquiry {

class ReceivedDetails {
 public:
  // `order`: the index of the family's sort order the screen opens with.
  ReceivedDetails(InquiryContext& context, Family family, qint64 headerId, int order);
  ~ReceivedDetails();
  ReceivedDetails(const ReceivedDetails&) = delete;
  ReceivedDetails& operator=(const ReceivedDetails&) = delete;

  // Reads the code tables and the document's transactions.
  db::Status open();
  InquiryContext& context() const { return context_; }
  Family family() const { return family_; }
  const FamilyDescription& describe() const { return description(family_); }
  qint64 headerId() const { return headerId_; }

  int rowCount() const { return rows_->count(); }
  QString cellText(int row, int column);
  int currentRow() const { return current_; }
  void setCurrentRow(int row);

  // The panel of the current row: field `index` of the family's panel, part 0 (the code or the
  // value) or 1 (the name, for fields of two parts).
  QString panelText(int index, int part);
  // A value of the current row by name (stored field or display value).
  QString value(const QString& name);

  // The detail search: the first row from the first (or after the current one) whose compared
  // values begin with every filled-in text, letter case included. Without one the last row
  // becomes current and the message says so.
  bool find(const QString& first, const QString& second, bool fromFirst);

  // The sort orders; sorting keeps the current transaction current.
  int order() const { return order_; }
  void sort(int order);

  std::optional<QList<ResultValue>> results();

 private:
  void failed(const db::Status& status);

  InquiryContext& context_;
  Family family_;
  qint64 headerId_;
  int order_;
  std::unique_ptr<batches::RowSet> rows_;
  CodeBook codes_;
  int current_ = -1;
};

}  // namespace inquiry
