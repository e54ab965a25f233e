#pragma once
// Receive post-processing: splits the received batch EDIBATCH at its envelope headers. Ordinary
// documents go to the receive folder under their document names (appended or replaced);
// documents from the sender UPGRADE are notices and upgrade files and go to the result folder.
// Compressed bodies are expanded. Everything in the batch came from the network: names are
// reduced to bare file names and every size is bounded by the batch before it is used.

#include <QHash>
#include <QString>

namespace tessel {
class Notifier;
}

namespace mailbox {

struct ReceiveFlags {
  bool notice = false;         // "INFOR" arrived
  bool upgrade = false;        // another UPGRADE document arrived
  bool upgradeScript = false;  // "UP999" arrived
};

struct ReceiveSettings {
  QString recvDir, resultDir;  // paths of this system
  bool append = false;         // APPENDCHECK
};

// Results of processing the batch.
enum ReceiveCode { kBatchMissing = -1, kHeaderError = -3, kCopyFailed = 0 };

// Upgrade and notice files are expanded up to this size (their sizes are not checked otherwise).
inline constexpr qint64 kUpgradeExpandLimit = qint64{256} << 20;

class ReceiveProcessing {
 public:
  ReceiveProcessing(ReceiveSettings settings, tessel::Notifier& notifier)
      : s_(std::move(settings)), notifier_(notifier) {}

  // The number of documents stored (at least 1), or a ReceiveCode. A document that cannot be
  // stored ends the run with kCopyFailed and leaves EDIBATCH where it is.
  int run();
  const ReceiveFlags& flags() const { return flags_; }

  // The result-folder file name of an UPGRADE document; empty when the name is unusable.
  static QString upgradeTarget(const QString& docName);

 private:
  bool store(const QString& workPath, const QString& docName);
  // The receive folder's file names by their lower-case form, listed once per run: names match
  // without regard to case, and a batch of many documents must not list the folder per document.
  QString existingName(const QString& docName);

  QHash<QString, QString> recvNames_;
  bool recvListed_ = false;
  ReceiveSettings s_;
  tessel::Notifier& notifier_;
  ReceiveFlags flags_;
};

}  // namespace mailbox
