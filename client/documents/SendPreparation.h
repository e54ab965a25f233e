#pragma once
// The generation step of a send preparation, as the send/receive console and the command line
// run it: empty the send folder (but for a livestock-conversion request, which goes as it is),
// then the consent requests (when the partner bank exchanges
// them and the consent cut-off passes), bulk deposits, bulk withdrawals and apartment batches.

#include <QString>
#include <optional>

class BusinessCalendar;
class Clock;
class Messages;

namespace db {
class Connection;
}

namespace documents {

struct OutboundRun;

// Removes every file of the send folder but a livestock-conversion request waiting to go
// (LivestockRequest.h); its folders stay. Nothing, or the reason a file could not be removed.
std::optional<QString> emptySendFolder(const QString& folder);

// True when the partner bank's BankCode row ("11") has SENDVERSION 1.
bool consentExchangeOn(db::Connection& connection);

// The consent cut-off: nothing when consent requests may go now, else the message that holds
// them back (a holiday; from 18:00 on while requests are waiting).
std::optional<QString> consentCutOff(db::Connection& connection, const Clock& clock, const BusinessCalendar& calendar);

// Empties the send folder, readies a waiting livestock-conversion request (one line), and runs
// the generators in order; a cut-off message goes to
// `messages` as information and only skips the consent requests. True when any line was
// reported. A kind whose generator fails stops alone: its reason goes to `run.failures` and the
// other kinds are made. When no kind could be made, or the user cancelled, GenerationError ends
// the run: the send folder is emptied again, so that a part of a send never waits there.
bool generateSendDocuments(OutboundRun& run, const Clock& clock, Messages& messages);

}  // namespace documents
