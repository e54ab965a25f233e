#pragma once
// Send preparation: turns the files of the send folder into the one merged send file
// OUT/SENDFILE.TMP that the transport uploads. Depending on the options it first puts envelope
// headers in front of registered files (header generation) or checks and repairs the headers
// present (header check), files faulty documents away, merges every file and compresses each
// document. Every failure has its message (through the library's notice function) and its send
// result code.

#include <QFile>
#include <QString>
#include <functional>
#include <vector>

#include "library/config/HeaderRegistrations.h"

namespace tessel {
class Notifier;
class TesselApp;
struct UserSettings;
}  // namespace tessel

namespace mailbox {

// Send result codes of a failed preparation.
enum SendCode {
  kNoUserId = -10,
  kNoSendFolder = -20,
  kHeaderGenerationFailed = -30,
  kHeaderCheckFailed = -40,
  kMergeFailed = -50,
  kCompressionFailed = -60,
};

struct SendSettings {
  QString loginId;
  QString sendDir, resultDir, outDir;  // paths of this system
  bool headerCheck = false;     // HEADERCHECK: generate headers
  bool headerValCheck = false;  // HEADERVALCHECK: check headers
  bool errorCheck = false;      // ERRORCHECK: send the good files despite faulty ones
  bool compressCheck = false;   // COMPRESSCHECK
  std::vector<tessel::HeaderRegistration> registrations;

  static SendSettings from(const tessel::UserSettings& user, const tessel::TesselApp& app);
};

struct PrepareResult {
  bool ok = false;
  int code = 0;          // the send result on failure
  int files = 0;         // files merged (the send result on success)
  bool noFiles = false;  // the send folder held no file
};

class SendPreparation {
 public:
  // `showErrorLog` opens the error-history viewer on ERROR.LOG of the result folder (it is not
  // called with MESSAGECHECK: the log's lines become status lines instead).
  SendPreparation(SendSettings settings, tessel::Notifier& notifier,
                  std::function<void(const QString& resultDir)> showErrorLog = {});

  // `sendReceive`: the session also receives, so an empty send folder says so.
  PrepareResult run(bool sendReceive);

  // The steps, public for tests and the modem session; each returns false after its message.
  bool generateHeaders();
  bool checkHeaders();
  bool merge();
  bool compress();

  int errorCount() const { return errors_; }
  int fileCount() const { return files_; }
  int mergedCount() const { return merged_; }
  bool noFiles() const { return noFiles_; }

 private:
  enum class Check { Ok, Faulty, Fatal };
  Check checkFile(const QString& name);
  Check checkNewHeader(const QString& name, const QString& path, QFile& in, const QByteArray& first);
  Check convertOldHeader(const QString& name, const QString& path, QFile& in, QByteArray first);
  void logError(const QString& fileName, const QString& message, bool count = true);
  void reportNoFiles();
  bool senderMatches(const QByteArray& sender) const;
  QString sendFile(const QString& name) const;

  SendSettings s_;
  tessel::Notifier& notifier_;
  std::function<void(const QString&)> showErrorLog_;
  bool sendReceive_ = false;
  int errors_ = 0;
  int files_ = 0;
  int merged_ = 0;
  bool noFiles_ = false;
  bool errorLogCreated_ = false;
  bool moveFailed_ = false;  // a faulty file could not be filed away
};

}  // namespace mailbox
