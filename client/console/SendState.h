#pragma once
// Recording a send that reached the EDI server: the batches of the documents it carried go from
// state 1 (송신대기) to 2 (송신완료), headers and details, and the consent rows written into its
// consent documents advance (0 to 1 등록중, 4 to 5 해지중). All of it in one transaction: either
// the whole send is recorded or nothing is.
//
// What a document carried is known by the generation time the generators stamped on it (the
// headers' SendDate and STime, the consent rows' Senddate) together with its S record: a
// transfer document holds the batches of one institution and transfer date, a consent document
// the rows of one institution. A batch released after the documents were made, a consent row
// held back by the cut-off, or a kind whose document did not go, stays waiting for the next
// send.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "client/documents/SentDocuments.h"

namespace db {
class Connection;
}

namespace console {

// Nothing when recorded; else the table whose statement failed (nothing was recorded then).
// Documents of kind 0 (not made by the generators) carry no rows.
std::optional<QString> recordSendState(db::Connection& connection, const QDateTime& generatedAt,
                                       const QList<documents::SentDocument>& sent);

// How many rows of `document` still wait to be recorded as sent.
qint64 waitingRows(db::Connection& connection, const QDateTime& generatedAt, const documents::SentDocument& document);

// The console's message for a table that could not be recorded.
QString recordFailure(const QString& table);

}  // namespace console
