#pragma once
// Recording a successful send: the batches of this send go from state 1 (송신대기) to 2 (송신완료),
// headers and details, and the consent rows written into this send's documents advance (0 to
// 1 등록중, 4 to 5 해지중). All of it in one transaction: either the whole send is recorded or
// nothing is.
//
// What this send carried is known by the generation time the generators stamped on it: the
// headers' SendDate and STime, the consent rows' Senddate. A batch released after the
// documents were made, or a consent row held back by the cut-off, stays waiting for the next
// send.

#include <QDateTime>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace console {

// Nothing when recorded; else the table whose statement failed (nothing was recorded then).
std::optional<QString> recordSendState(db::Connection& connection, const QDateTime& generatedAt);

// The console's message for a table that could not be recorded.
QString recordFailure(const QString& table);

}  // namespace console
