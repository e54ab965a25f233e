/*
 * Backs one detail screen. The constructor builds a lazily read row set of one document's
 * transactions in a clamped sort order, and open() loads the code book and reads the rows. After
 * that, current_ tracks the row that the panel, value() and the search report on. Grid cells and
 * panel fields get their text from detailValue for the detail screen, which reads stored fields of
 * the row through a lambda. Search and sort both move current_ within the row set, and every
 * failure is logged and shown as an error through failed().
 */
#include "client/inquiry/ReceivedDetails.h"

#include "client/app/ActivityLog.h"
#include "client/batches/BatchSearch.h"
#include "client/db/TDM1.h"
#include "common/Messages.h"

namespace inquiry {

// An out-of-range order falls back to index 0, so order_ always indexes the family's orders (order
// 5 with three orders gives 0). rows_ is built from the clamped order_, so it must stay declared
// after order_.
ReceivedDetails::ReceivedDetails(InquiryContext& context, Family family, qint64 headerId, int order)
    : context_(context),
      family_(family),
      headerId_(headerId),
      order_(order >= 0 && order < description(family).orders.size() ? order : 0),
      rows_(detailRows(context.data.connection(), family, headerId, order_)) {}

ReceivedDetails::~ReceivedDetails() = default;

db::Status ReceivedDetails::open() {
  // The code book loads first; if it fails, the rows are not read and current_ is left as it was.
  if (const db::Status s = codes_.load(context_.data.connection()); !s) return s;
  const db::Status s = rows_->reload();
  // The current row is set even when the reload failed, from whatever count the row set then
  // reports.
  current_ = rowCount() > 0 ? 0 : -1;
  return s;
}

void ReceivedDetails::failed(const db::Status& status) {
  context_.log.log(status.text(), true);
  context_.messages.error(status.message);
}

QString ReceivedDetails::cellText(int row, int column) {
  const QList<GridColumn>& columns = describe().detailColumns;
  if (column < 0 || column >= columns.size()) return {};
  return detailValue(family_, columns[column].value, [&](const QString& f) { return rows_->value(row, f); }, codes_,
                     context_.accounts, Place::DetailScreen);
}

void ReceivedDetails::setCurrentRow(int row) {
  if (row >= 0 && row < rowCount()) current_ = row;
}

QString ReceivedDetails::value(const QString& name) {
  // With no rows current_ is -1, so every value and every panel field is empty.
  if (current_ < 0) return {};
  return detailValue(family_, name, [&](const QString& f) { return rows_->value(current_, f); }, codes_,
                     context_.accounts, Place::DetailScreen);
}

QString ReceivedDetails::panelText(int index, int part) {
  const QList<PanelField>& panel = describe().panel;
  // Asking for part 1 of a one-part field is out of range and gives empty text.
  if (index < 0 || index >= panel.size() || part < 0 || part >= panel[index].values.size()) return {};
  return value(panel[index].values[part]);
}

bool ReceivedDetails::find(const QString& first, const QString& second, bool fromFirst) {
  if (rowCount() == 0) return false;
  const FamilyDescription& d = describe();
  batches::Condition condition;
  QStringList parts;
  // "Begins with", compared as text: no pattern characters, no case folding.
  auto add = [&](const SearchField& field, const QString& typed, const char* mark) {
    // A hidden field (empty label) or an empty text adds no condition, so with both empty the
    // condition SQL stays empty.
    if (field.label.isEmpty() || typed.isEmpty()) return;
    const QString m = QString::fromLatin1(mark);
    // The typed text is bound as a parameter and compared with a prefix of the same length: typed
    // "12" matches a stored "1234" because substr(field, 1, 2) is "12".
    parts << QStringLiteral("substr(%1, 1, length(%2)) = %2").arg(field.field, m);
    condition.params.push_back({m, typed});
  };
  add(d.firstSearch, first, ":s_first");
  add(d.secondSearch, second, ":s_second");
  condition.sql = parts.join(QStringLiteral(" AND "));
  db::Status status;
  const int row = batches::findRow(*rows_, condition, fromFirst ? 0 : current_ + 1, &status);
  if (!status) {
    failed(status);
    return false;
  }
  // Without a match the position is the last row.
  current_ = row >= 0 ? row : rowCount() - 1;
  return batches::reportFound(context_.messages, row, fromFirst);
}

void ReceivedDetails::sort(int order) {
  if (order < 0 || order >= describe().orders.size()) return;
  // The current transaction's id is taken before the reload so that the same transaction can be
  // found again in the new order.
  const qint64 keep = rows_->id(current_);
  order_ = order;
  rows_->setOrder(describe().orders[order].fields);
  // On a failed reload order_ already holds the new index and current_ is not moved.
  if (const db::Status s = rows_->reload(); !s) {
    failed(s);
    return;
  }
  const int row = rows_->rowOf(keep);
  // If the kept transaction is no longer there, the first row becomes current, or none when the
  // set is empty.
  current_ = row >= 0 ? row : (rowCount() > 0 ? 0 : -1);
}

std::optional<QList<ResultValue>> ReceivedDetails::results() {
  db::Status status;
  // The result lines are read afresh from the document's header record, not summed from the detail
  // rows.
  std::optional<QList<ResultValue>> values = documentResults(context_.data.connection(), family_, headerId_, &status);
  if (!status) failed(status);
  return values;
}

}  // namespace inquiry
