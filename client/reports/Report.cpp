/*
 * Builds the Report for a print command. Each maker reads the header row or sets up a RowSet of
 * detail rows, then picks the static ReportDescription for the kind or family and the style. It
 * hands all of this to make, which loads the ReportValues before it reloads an owned RowSet.
 * Header values come through FieldValue closures that own the row read by readRow and add derived
 * fields. A failure at any step yields a MadeReport with no report and the failing status.
 */
#include "client/reports/Report.h"

#include <QSqlRecord>

#include "client/batches/BatchTables.h"
#include "client/batches/DetailView.h"
#include "client/inquiry/ReceivedRows.h"

namespace reports {
namespace {

using batches::BatchKind;
using batches::RowSet;

// Pairs a null report with the status, so every failure path has the same shape.
MadeReport failed(db::Status status) { return {nullptr, std::move(status)}; }

// Used when the header query succeeded but found no row; the message names the caption and the id.
MadeReport missing(const QString& what, qint64 id) {
  return failed(db::Status::failure(QStringLiteral("%1 자료가 없습니다: %2").arg(what).arg(id)));
}

// Every stored field of the row of `table` whose `key` is `id`, by lower-case field name;
// nothing when there is no such row or the read failed (`status` tells which).
std::optional<QHash<QString, QVariant>> readRow(db::Connection& connection, const QString& table, const QString& key, qint64 id,
                                                db::Status* status) {
  db::Query q(connection, QStringLiteral("SELECT * FROM %1 WHERE %2 = :id").arg(table, key));
  q.bind(QStringLiteral(":id"), id);
  const db::Status s = q.exec();
  // The status is passed out even on success, so the caller can tell a failed read from a missing
  // row: success together with nullopt means no such row.
  if (status) *status = s;
  // Only the first matching row is used.
  if (!s || !q.next()) return std::nullopt;
  const QSqlRecord record = q.raw().record();
  QHash<QString, QVariant> fields;
  // Names are lower-cased here and in field(), so a lookup matches whatever case the database
  // returns; "SendDate" and "senddate" hit the same entry.
  for (int i = 0; i < record.count(); ++i) fields.insert(record.fieldName(i).toLower(), record.value(i));
  return fields;
}

// Looks a field up by name in a row read with readRow.
QVariant field(const QHash<QString, QVariant>& row, const QString& name) { return row.value(name.toLower()); }

// The values of a batch header as the batch screens show them: the stored fields and STAT,
// SDate, E1ErrNo and E1ErrMon.
FieldValue batchHeader(QHash<QString, QVariant> row) {
  // The row is moved into the closure, so the FieldValue keeps its own copy for the report's
  // lifetime.
  return [row = std::move(row)](const QString& name) -> QVariant {
    // A null or absent field converts to 0, so a missing count subtracts nothing.
    auto n = [&](const char* f) { return field(row, QString::fromLatin1(f)).toLongLong(); };
    const QVariant state = field(row, QStringLiteral("State"));
    if (name == QLatin1String("STAT")) return batches::stateName(state);
    // The send date shows only once the state is past kWaiting; a null or waiting state gives an
    // empty value.
    if (name == QLatin1String("SDate"))
      return !state.isNull() && state.toInt() > batches::kWaiting ? field(row, QStringLiteral("SendDate")) : QVariant();
    // Failures are the total less the three successful groups: a total of 100 with 40, 30 and 20
    // gives 10.
    if (name == QLatin1String("E1ErrNo")) return n("E1TotNo") - n("E1JunNo") - n("E1JoNo") - n("E1SucNo");
    if (name == QLatin1String("E1ErrMon")) return n("E1TotMon") - n("E1JunMon") - n("E1JoMon") - n("E1SucMon");
    return field(row, name);
  };
}

// The values of a received document's header: the stored fields and MBankNo.
FieldValue documentHeader(inquiry::Family family, QHash<QString, QVariant> row, const AccountChecks* accounts) {
  // accounts is captured as a raw pointer, so the AccountChecks must outlive the returned
  // FieldValue.
  return [family, row = std::move(row), accounts](const QString& name) -> QVariant {
    // Only MBankNo is derived; inquiry::headerValue gets a lookup into this row for whatever
    // fields it needs.
    if (name == QLatin1String("MBankNo"))
      return inquiry::headerValue(family, name, [&](const QString& f) { return field(row, f); }, accounts);
    return field(row, name);
  };
}

MadeReport make(db::Connection& connection, const ReportDescription& description, bool withDetails, FieldValue header, RowSet* rows,
                std::unique_ptr<RowSet> owned, const AccountChecks* accounts) {
  // Values are loaded first, so a failing load returns before any row reload.
  auto values = std::make_unique<ReportValues>(accounts);
  if (const db::Status s = values->load(connection, description); !s) return failed(s);
  // An owned RowSet replaces the passed pointer and is reloaded here; a borrowed one is used as
  // the caller left it.
  if (owned) {
    rows = owned.get();
    if (const db::Status s = owned->reload(); !s) return failed(s);
  }
  // The report keeps the owned RowSet next to the raw pointer into it, so that pointer stays valid
  // as long as the report.
  return {std::make_unique<Report>(description, withDetails, std::move(header), rows, std::move(owned), std::move(values)),
          db::Status::success()};
}

}  // namespace

// Initialisation follows declaration order: layout_ and pagination_ come last because pagination
// reads layout_ and rowCount(), which needs withDetails_ and rows_ already set.
Report::Report(const ReportDescription& description, bool withDetails, FieldValue header, RowSet* rows, std::unique_ptr<RowSet> owned,
               std::unique_ptr<ReportValues> values)
    : description_(description),
      withDetails_(withDetails),
      header_(std::move(header)),
      rows_(rows),
      owned_(std::move(owned)),
      values_(std::move(values)),
      layout_(layoutOf(description, withDetails)),
      pagination_(layout_, rowCount()) {}

Report::~Report() = default;

QString Report::headerText(const Value& value) const {
  // Header lists pass an empty FieldValue, so their header texts print empty.
  if (!header_) return {};
  return values_->text(value, header_);
}

QString Report::rowText(int row, const Value& value) {
  if (!rows_) return {};
  // The lambda reads fields of the given row on demand through the RowSet, so rows are fetched
  // only when printed.
  return values_->text(value, [this, row](const QString& f) { return rows_->value(row, f); });
}

MadeReport makeHeaderList(db::Connection& connection, const BatchKind& kind, const AccountChecks* accounts) {
  const batches::BatchTables& t = kind.tables;
  // The key plus the fields the header list's columns read; the kind's remark field is added only
  // when it names one.
  QStringList fields{t.key, QStringLiteral("GiganID10"), QStringLiteral("TotNo"), QStringLiteral("TotMoney"), QStringLiteral("IcheDate"),
                     QStringLiteral("State")};
  if (!kind.remarkField.isEmpty()) fields << kind.remarkField;
  auto rows = std::make_unique<RowSet>(connection, t.header, t.key, fields);
  // Header lists always print their rows (withDetails true) and have no title-band header.
  return make(connection, headerList(kind.id), true, {}, nullptr, std::move(rows), accounts);
}

MadeReport makeBatchReport(db::Connection& connection, const BatchKind& kind, qint64 headerId, int style, RowSet* details,
                           const AccountChecks* accounts) {
  const batches::BatchTables& t = kind.tables;
  db::Status status;
  std::optional<QHash<QString, QVariant>> header = readRow(connection, t.header, t.key, headerId, &status);
  // The status is checked before the row, so a failed read is never reported as a missing batch.
  if (!status) return failed(status);
  if (!header) return missing(kind.headerCaption, headerId);
  std::unique_ptr<RowSet> owned;
  // Without rows from the screen, the report reads the details whose header key equals headerId.
  if (!details) {
    owned = std::make_unique<RowSet>(connection, t.detail, t.detailKey, batches::detailFields(kind));
    owned->setCondition(t.key + QStringLiteral(" = :id"), {{QStringLiteral(":id"), headerId}});
  }
  // kList selects the detail list; kFull and kSummary share the batch report, and only kSummary
  // leaves the detail rows out.
  const ReportDescription& d = style == kList ? batchList(kind.id) : batchReport(kind.id);
  return make(connection, d, style != kSummary, batchHeader(std::move(*header)), details, std::move(owned), accounts);
}

MadeReport makeDocumentReport(db::Connection& connection, inquiry::Family family, qint64 headerId, int style, RowSet* details,
                              const AccountChecks* accounts) {
  // documentList gives null for the notes, which the next line turns into a failure before any
  // read.
  const ReportDescription* d = style == kList ? documentList(family) : &documentReport(family);
  if (!d) return failed(db::Status::failure(QStringLiteral("받을어음 내역에는 목록출력이 없습니다.")));
  db::Status status;
  std::optional<QHash<QString, QVariant>> header = inquiry::readHeader(connection, family, headerId, &status);
  if (!status) return failed(status);
  if (!header) return missing(inquiry::description(family).listCaption, headerId);
  std::unique_ptr<RowSet> owned;
  // inquiry::detailRows supplies an owned RowSet of this document's details when the screen gives
  // none.
  if (!details) owned = inquiry::detailRows(connection, family, headerId, 0);
  return make(connection, *d, style != kSummary, documentHeader(family, std::move(*header), accounts), details, std::move(owned),
              accounts);
}

}  // namespace reports
