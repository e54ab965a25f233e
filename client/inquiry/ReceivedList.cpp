/*
 * Backs one family's list screen. It holds a lazily read row set of all headers, a current row, a
 * selection of row indexes and print options kept between uses. Each command first checks
 * isEnabled, which allows everything but Close only while rows exist. Searching and deleting go
 * through the shared batch helpers, and a delete reloads the list. Printing rereads the current
 * document's details in the order chosen on the detail screen. It then either hands them to the
 * context's printer or writes the export file. Errors are logged and shown through failed().
 */
#include "client/inquiry/ReceivedList.h"

#include <QFileInfo>

#include "client/app/ActivityLog.h"
#include "client/batches/BatchSearch.h"
#include "client/batches/BatchTables.h"
#include "client/batches/RowOperations.h"
#include "client/db/TDM1.h"
#include "common/Messages.h"

namespace inquiry {

const QString kPrintingLater =
    QStringLiteral("프린터 출력은 아직 준비되지 않았습니다.\r출력 방법을 파일로 선택하여 저장하십시오.");

ReceivedList::ReceivedList(InquiryContext& context, Family family)
    : context_(context), family_(family), rows_(headerRows(context.data.connection(), family)) {
  // The default export file is placed in the program folder; programFolder is joined as it is,
  // with no separator added.
  printOption_.fileName = context.programFolder + QStringLiteral("FbTarn.txt");
  printOption_.offersData = false;
  printOption_.offersListStyle = describe().offersListStyle;
}

ReceivedList::~ReceivedList() = default;

// Passing -1 keeps no id, so oldRow -1 is raised to 0 and the first row becomes current.
db::Status ReceivedList::open() { return reload(-1); }

db::Status ReceivedList::reload(qint64 keepId) {
  const int oldRow = current_;
  const db::Status s = rows_->reload();
  if (!s) return s;
  const int kept = keepId >= 0 ? rows_->rowOf(keepId) : -1;
  // A kept id wins; otherwise the old row is clamped into range. For example, oldRow 7 after the
  // list shrank to 5 rows gives 4, and oldRow -1 gives 0.
  current_ = kept >= 0 ? kept : std::min(std::max(oldRow, 0), rowCount() - 1);
  if (rowCount() == 0) current_ = -1;
  return s;
}

void ReceivedList::failed(const db::Status& status) {
  context_.log.log(status.text(), true);
  context_.messages.error(status.message);
}

QString ReceivedList::cellText(int row, int column) {
  const QList<GridColumn>& columns = describe().listColumns;
  if (column < 0 || column >= columns.size()) return {};
  return headerValue(family_, columns[column].value, [&](const QString& f) { return rows_->value(row, f); },
                     context_.accounts);
}

void ReceivedList::setCurrentRow(int row) {
  if (row >= 0 && row < rowCount()) current_ = row;
}

void ReceivedList::selectAll() {
  // The selection holds row indexes, not ids; they become ids only when deleting.
  if (!isEnabled(ListCommand::SelectAll)) return;
  selected_.clear();
  selected_.reserve(rowCount());
  for (int r = 0; r < rowCount(); ++r) selected_ << r;
}

bool ReceivedList::isEnabled(ListCommand command) const { return command == ListCommand::Close || rowCount() > 0; }

bool ReceivedList::find(const QString& date, bool fromFirst) {
  if (!isEnabled(ListCommand::Search)) return false;
  bool valid = false;
  // Text that searchDate cannot turn into a date stops the search with an information message.
  const std::optional<QDate> day = batches::searchDate(date, &valid);
  if (!day) {
    context_.messages.information(QStringLiteral("검색 조건으로 입력된 일자 데이타가 적합하지 않습니다."));
    return false;
  }
  db::Status status;
  // This matches documents whose Trade_dt equals the parsed date exactly, with the date bound as a
  // parameter.
  const int row = batches::findRow(*rows_, {QStringLiteral("Trade_dt = :s_date"), {{QStringLiteral(":s_date"), *day}}},
                                   fromFirst ? 0 : current_ + 1, &status);
  if (!status) {
    failed(status);
    return false;
  }
  // Without a match the position is the last row.
  current_ = row >= 0 ? row : rowCount() - 1;
  return batches::reportFound(context_.messages, row, fromFirst);
}

bool ReceivedList::removeSelected() {
  if (!isEnabled(ListCommand::Delete)) return false;
  const FamilyDescription& d = describe();
  batches::BatchTables tables;
  tables.header = d.headerTable;
  tables.detail = d.detailTable;
  tables.key = d.key;
  tables.detailKey = d.detailKey;
  QList<qint64> ids;
  // Selected row indexes become header ids; the current id is passed as well, for use when nothing
  // is selected.
  for (int row : selected_) ids << rows_->id(row);
  batches::RowOpContext ops{context_.messages, context_.log, context_.data.connection()};
  const QList<qint64> deleted = batches::deleteHeaders(ops, tables, d.listCaption, ids, currentId());
  // The selection is cleared whether or not anything was deleted, since its row indexes may no
  // longer fit the list.
  selected_.clear();
  if (deleted.isEmpty()) return false;
  // A failed reload after a delete is reported, but the call still returns true because rows were
  // deleted.
  if (const db::Status s = reload(-1); !s) failed(s);
  return true;
}

std::optional<QList<ResultValue>> ReceivedList::results() {
  if (!isEnabled(ListCommand::Results)) return std::nullopt;
  db::Status status;
  std::optional<QList<ResultValue>> values = documentResults(context_.data.connection(), family_, currentId(), &status);
  if (!status) failed(status);
  return values;
}

bool ReceivedList::print() {
  if (!isEnabled(ListCommand::Print)) return false;
  const batches::TFBPrintOption& o = printOption_;
  // Details are read for the current document in the order set by setDetailOrder; an out-of-range
  // order gets an empty field list from QList::value.
  std::unique_ptr<batches::RowSet> details = detailRows(context_.data.connection(), family_, currentId(), detailOrder_);
  if (const db::Status s = details->reload(); !s) {
    failed(s);
    return false;
  }
  // A file, or the list style, needs at least one detail; the other printed styles go on with
  // none.
  if ((o.toFile || o.style == batches::TFBPrintOption::List) && details->count() == 0) {
    context_.messages.information(QStringLiteral("출력할 내용이 없습니다."));
    return false;
  }
  if (!o.toFile) {
    // Without a printer set through setDocumentPrinter, printer output is refused with
    // kPrintingLater.
    if (!context_.printer) {
      context_.messages.information(kPrintingLater);
      return false;
    }
    return context_.printer(DocumentPrint{family_, currentId(), o.style, o.preview, *details});
  }
  const QString file = o.fileName.trimmed();
  // An existing file is overwritten only after the user confirms.
  if (QFileInfo::exists(file) &&
      !context_.messages.confirm(QStringLiteral("파일 \"%1\"가 이미 존재합니다.\r\r덮어 쓰시겠습니까 ?").arg(file), false))
    return false;
  // A fresh code book is loaded for the export values, since the list keeps none of its own.
  CodeBook codes;
  if (const db::Status s = codes.load(context_.data.connection()); !s) {
    failed(s);
    return false;
  }
  // This fails on an empty name, a file that cannot be opened, or a failed write or read; in each
  // case any existing file is left unchanged.
  if (!writeExportFile(file, family_, *details, codes, context_.accounts, context_.messages)) {
    context_.messages.error(QStringLiteral("파일 저장에 실패했습니다."));
    return false;
  }
  context_.messages.information(QStringLiteral("파일 \"") + file + QStringLiteral("\"에 저장했습니다."));
  return true;
}

}  // namespace inquiry
