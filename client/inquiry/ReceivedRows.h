#pragma once
// The rows every inquiry screen reads: a family's documents (headers) and one document's
// transactions (details), each read lazily through a RowSet; the result dialog's values of a
// document; the text-export values of a transaction and the export file itself.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "client/batches/RowSet.h"
#include "client/inquiry/DisplayValues.h"

class Messages;

namespace inquiry {

// Every header of the family, in the order of its key.
std::unique_ptr<batches::RowSet> headerRows(db::Connection& connection, Family family);
// The details of one header in the family's sort order `order` (an index of its orders).
std::unique_ptr<batches::RowSet> detailRows(db::Connection& connection, Family family, qint64 headerId, int order);

// A line of the result dialog as it shows: the label, the count and the amount ("#,##0"; empty
// where the line has none).
struct ResultValue {
  QString label;
  QString count;
  QString amount;
};
QList<ResultValue> resultValues(Family family, const FieldValue& header);
// The result dialog's lines of one document (nothing when it is gone or cannot be read).
std::optional<QList<ResultValue>> documentResults(db::Connection& connection, Family family, qint64 headerId,
                                                  db::Status* status = nullptr);
// The stored fields of one header (nothing when it is gone).
std::optional<QHash<QString, QVariant>> readHeader(db::Connection& connection, Family family, qint64 headerId,
                                                   db::Status* status = nullptr);

// The text-export values of a detail row, in the family's export column order (the list
// screen's display values: names of unknown codes stay empty).
QStringList exportValues(Family family, batches::RowSet& details, int row, const CodeBook& codes,
                         const AccountChecks* accounts);

// Writes the details as the semicolon-separated text file (a title line, one line per detail,
// CP949 with CR LF), with the progress "파일에 저장중...". Written aside and put in place whole,
// so that a failure leaves an existing file as it was. False on any failure.
bool writeExportFile(const QString& fileName, Family family, batches::RowSet& details, const CodeBook& codes,
                     const AccountChecks* accounts, Messages& messages);

}  // namespace inquiry
