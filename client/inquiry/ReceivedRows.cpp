/*
 * Builds the row sets and derived values that the inquiry screens share, all driven by the
 * family's description: which tables and keys to read, which orders sort the details, which header
 * fields make up each result line and which columns the export writes. Header and detail row sets
 * are created unread, and callers reload them. documentResults reads one header record with a
 * plain query and turns its fields into result lines. writeExportFile turns each detail row into
 * export values and writes them through a QSaveFile while showing progress.
 */
#include "client/inquiry/ReceivedRows.h"

#include <QSaveFile>
#include <QSqlRecord>

#include "client/batches/RowOperations.h"
#include "client/batches/TextExport.h"
#include "common/Messages.h"
#include "common/Texts.h"

namespace inquiry {

std::unique_ptr<batches::RowSet> headerRows(db::Connection& connection, Family family) {
  const FamilyDescription& d = description(family);
  return std::make_unique<batches::RowSet>(connection, d.headerTable, d.key, connection.fieldNames(d.headerTable));
}

std::unique_ptr<batches::RowSet> detailRows(db::Connection& connection, Family family, qint64 headerId, int order) {
  const FamilyDescription& d = description(family);
  auto rows = std::make_unique<batches::RowSet>(connection, d.detailTable, d.detailKey, connection.fieldNames(d.detailTable));
  // Details are limited to the one header through its link field, bound as :document.
  rows->setCondition(d.key + QStringLiteral(" = :document"), {{QStringLiteral(":document"), headerId}});
  // QList::value gives an empty order for an out-of-range index, so such an index sorts by no
  // extra field.
  rows->setOrder(d.orders.value(order).fields);
  return rows;
}

QList<ResultValue> resultValues(Family family, const FieldValue& header) {
  auto shown = [&](const QString& field) {
    // A line without that field shows an empty cell rather than a zero.
    if (field.isEmpty()) return QString();
    const QVariant v = header(field);
    // A null field counts as 0, so a missing value still shows as a formatted zero.
    return texts::money(v.isNull() ? 0 : v.toLongLong());
  };
  QList<ResultValue> out;
  for (const ResultLine& line : description(family).results)
    out.append({line.label, shown(line.countField), shown(line.amountField)});
  return out;
}

std::optional<QHash<QString, QVariant>> readHeader(db::Connection& connection, Family family, qint64 headerId,
                                                   db::Status* status) {
  const FamilyDescription& d = description(family);
  // The table and key names come from the description; only the id is bound.
  db::Query q(connection, QStringLiteral("SELECT * FROM %1 WHERE %2 = :id").arg(d.headerTable, d.key));
  q.bind(QStringLiteral(":id"), headerId);
  const db::Status s = q.exec();
  // The status is handed out before the row check, so a header that is gone gives nothing along
  // with an ok status.
  if (status) *status = s;
  if (!s || !q.next()) return std::nullopt;
  const QSqlRecord record = q.raw().record();
  QHash<QString, QVariant> fields;
  // Field names are lowercased so that the lookup in documentResults matches names given in any
  // letter case.
  for (int i = 0; i < record.count(); ++i) fields.insert(record.fieldName(i).toLower(), record.value(i));
  return fields;
}

std::optional<QList<ResultValue>> documentResults(db::Connection& connection, Family family, qint64 headerId,
                                                  db::Status* status) {
  const auto header = readHeader(connection, family, headerId, status);
  if (!header) return std::nullopt;
  // The asked name is lowercased too; a name that is not in the record gives a null QVariant,
  // which resultValues shows as 0.
  return resultValues(family, [&](const QString& f) { return header->value(f.toLower()); });
}

QStringList exportValues(Family family, batches::RowSet& details, int row, const CodeBook& codes,
                         const AccountChecks* accounts) {
  const FieldValue value = [&](const QString& field) { return details.value(row, field); };
  QStringList out;
  for (const batches::ExportColumn& c : description(family).exportColumns)
    out << detailValue(family, c.field, value, codes, accounts, Place::ListScreen);
  return out;
}

bool writeExportFile(const QString& fileName, Family family, batches::RowSet& details, const CodeBook& codes,
                     const AccountChecks* accounts, Messages& messages) {
  if (fileName.isEmpty()) return false;
  const QList<batches::ExportColumn>& columns = description(family).exportColumns;
  QSaveFile out(fileName);
  if (!out.open(QIODevice::WriteOnly)) return false;
  // QIODevice::write returns -1 on failure; ok then turns false and the loop stops at its next
  // check.
  bool ok = out.write(batches::exportTitleLine(columns) + "\r\n") >= 0;
  {
    // The progress object lives only in this block, so it is destroyed before closeWait below.
    batches::PercentProgress progress(messages, QStringLiteral("파일에 저장중..."), details.count());
    for (int row = 0; ok && row < details.count(); ++row) {
      ok = out.write(batches::exportLine(columns, exportValues(family, details, row, codes, accounts)) + "\r\n") >= 0;
      progress.advanceTo(row + 1);
    }
  }
  messages.closeWait();
  // A read error in the lazily read row set during the loop also discards the file.
  if (!ok || !details.lastStatus().ok) {
    out.cancelWriting();
    return false;
  }
  // Only commit puts the written file in place of the old one.
  return out.commit();
}

}  // namespace inquiry
