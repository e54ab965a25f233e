#pragma once
// The inbound processors: they read the documents a receive left in the receive folder (one
// file per document name, bodies of the same name appended) and write them into the tables:
// transfer results into the batches, consent results into the consent register, account data
// into the received-data tables. Each reports one line per batch, consent institution or
// account-data document through the same EdiReport as the generators.
//
// A file is recognised by its name: the distinct document names of the processor's column of
// UserCode. Each file is applied in one transaction and its lines are reported after the
// commit, so a file that fails leaves nothing of itself behind: the results of a file are never
// half applied. A damaged file (records that do not end where their format says, a repeated D
// record, a section without its E record) fails whole, with its name, line and byte. Files are
// not deleted: a failed one stays for another try.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>

#include "client/documents/EdiInfo.h"

class Progress;

namespace db {
class Connection;
}

namespace documents {

// A failure that ends the receive processing; `message()` is the Korean text for the user
// ("\r" breaks lines). Files applied before it stay applied.
class ProcessingError : public std::exception {
 public:
  explicit ProcessingError(QString message);
  const QString& message() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

// What one receive processing shares between its processors.
struct InboundRun {
  InboundRun(db::Connection& connection, EdiReport& report, QDateTime now, QString receiveFolder);

  db::Connection& connection;
  EdiReport& report;
  // Taken once: the result date (today) and the consent results' receive time.
  QDateTime now;
  QString receiveFolder;  // ends with '/'

  // Texts for the user that do not end the processing (a consent file that could not be
  // applied, a file that brought nothing for this PC), in order.
  QStringList notices;
  // One step per record of a file; a step answered with false ends the processing
  // (ProcessingError; the file being applied is rolled back). Optional.
  Progress* progress = nullptr;
};

// Each returns true when at least one file of its kind was found (and applied).
// Transfer results and account data throw ProcessingError; a consent file that cannot be
// applied is rolled back and named in `notices`, and the next file is processed.
bool ProcessConsentResults(InboundRun& run);
bool ProcessDepositResults(InboundRun& run);
bool ProcessWithdrawalResults(InboundRun& run);
bool ProcessAptResults(InboundRun& run);
bool ProcessAccountData(InboundRun& run);

// The receive processing as the send/receive console runs it: the consent results (only when
// the partner bank exchanges consent documents), deposit, withdrawal and apartment results,
// then account data. True when any processor found a file. ProcessingError ends it.
bool processReceivedDocuments(InboundRun& run);

}  // namespace documents
