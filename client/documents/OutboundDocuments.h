#pragma once
// The outbound generators: they turn the batches waiting to be sent (state 1) and the consent
// rows waiting to be sent (status 0 and 4) into EDI documents in the send folder, stamp the rows
// they wrote with the run's bookkeeping, and report one line per batch (per consent
// institution) to the caller.
//
// Each generator is all or nothing: its documents are written aside and moved into the send
// folder only when all of them are complete, and its stamps are committed in one transaction
// together with that move. A failure throws GenerationError and leaves neither a document of
// that kind in the send folder nor a stamped row. Lines are reported only after the commit.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

#include "client/documents/EdiInfo.h"

class Progress;

namespace db {
class Connection;
}

namespace documents {

// A failure that ends a generator; `message()` is the Korean text for the user ("\r" breaks
// lines).
class GenerationError : public std::exception {
 public:
  explicit GenerationError(QString message);
  const QString& message() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

// The user cancelled a generator (its progress step answered false): the whole run ends.
class GenerationCancelled : public GenerationError {
 public:
  using GenerationError::GenerationError;
};

// What one generation run shares between its generators.
struct OutboundRun {
  OutboundRun(db::Connection& connection, EdiReport& report, QDateTime generatedAt, QString sendFolder,
              QString loginId);

  db::Connection& connection;
  EdiReport& report;
  // Taken once before the first generator: every send date, send time and batch key of the run.
  QDateTime generatedAt;
  QString sendFolder;  // ends with '/'
  QString loginId;     // the sender of every envelope header

  // Set by the withdrawal and apartment generators when they write a D record.
  bool withdrawalRowsWritten = false;
  // Picks a transfer generator's check divisor, once per generator run (tests fix it).
  std::function<int()> chooseDivisor;
  // Texts for the user that are not failures (a consent institution left waiting), in order.
  QStringList notices;
  // The reasons of the kinds that could not be made while others were (generateSendDocuments):
  // those kinds stay waiting, the others go.
  QStringList failures;
  // One step per batch or consent institution; a step answered with false cancels the
  // generator (GenerationError, nothing written). Optional.
  Progress* progress = nullptr;
};

// Each returns true when it found rows to send (and wrote their documents), false when there
// was nothing; throws GenerationError.
bool BuildDepositDocuments(OutboundRun& run);
bool BuildWithdrawalDocuments(OutboundRun& run);
bool BuildAptDocuments(OutboundRun& run);
bool BuildConsentDocuments(OutboundRun& run);

}  // namespace documents
