#pragma once
// What a send is about to deliver, written down before the upload starts, so that a send cut
// off at any moment (the program killed, the power gone) is settled before the next one: did
// its documents reach the EDI server or not? Only the server can say, through its delivery
// list (the library's RptEDI). A document has no mark of its own in that list, only its name,
// receiver, size and the server's send time to the minute, and the server's clock is not ours;
// so the intent also keeps the delivery records of the same documents as the list showed them
// just before the upload. After the upload, a document has arrived when the list shows one
// record of it more than that.
//
// The intent is one file in the data folder, replaced whole and synced before the upload
// starts; it is removed once the send's state is recorded, or once a send that certainly never
// reached the server has failed.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "client/documents/SentDocuments.h"

namespace console {

// One line of the delivery list as far as a send is concerned.
struct DeliveryRecord {
  QString name;      // document name
  QString receiver;
  QString sent;      // YYMMDDhhmm, as the server wrote it
  qint64 size = 0;
  QString error;     // empty when delivered normally
};

// The records of a delivery-list file (one record a line, read as the send-result view reads
// them); nothing when it cannot be read.
std::optional<QList<DeliveryRecord>> readDeliveryList(const QString& path);

struct SendIntent {
  QDateTime generatedAt;   // the generation time the documents' rows are stamped with
  QDateTime writtenAt;
  bool baselineKnown = false;  // the delivery list could be read before the upload
  QList<documents::SentDocument> documents;
  QList<DeliveryRecord> baseline;  // its records of these documents before the upload

  QByteArray serialise() const;
  static std::optional<SendIntent> parse(const QByteArray& bytes);
};

// Whether a document of an interrupted send reached the server.
enum class Arrival { Arrived, Missing, Unknown };

// One arrival per document of `intent`, from the delivery list read now (nothing when it could
// not be read). Documents that cannot be told apart in the list (the same name, receiver and
// size) are judged together: all arrived, all missing, or unknown.
QList<Arrival> arrivals(const SendIntent& intent, const std::optional<QList<DeliveryRecord>>& list);

// The delivery records of `list` that belong to the documents (same name, receiver and size).
QList<DeliveryRecord> recordsOf(const QList<documents::SentDocument>& documents, const QList<DeliveryRecord>& list);

// The intent's file, "SendIntent.dat" in the data folder.
class SendIntentFile {
 public:
  explicit SendIntentFile(const QString& dataFolder);
  const QString& path() const { return path_; }

  bool exists() const;
  // Written aside, synced and renamed over the old one; false with `why`.
  bool save(const SendIntent& intent, QString* why) const;
  // Nothing when there is none; `damaged` is set when there is one that cannot be read.
  std::optional<SendIntent> load(bool* damaged) const;
  bool remove() const;

 private:
  QString path_;
};

}  // namespace console
