#pragma once
// The send/receive console's screen logic (the form TfmEdi shows it): the checks and the
// preparation of a send, the call into the communication library for the console's mode,
// recording a successful send, and the processing of what was received. Everything it shows
// is in view(); after each change it calls `changed`, so the screen repaints while long steps
// run. It never touches the network itself: that is the library's part, through TesselApi.
//
// Modes 0 and 1 (send, send and receive): start() first settles a send that was cut off before
// its state was recorded (see SendIntent.h), then runs the checks and prepares the documents;
// the user then presses the send button (pressSend()), which writes down what is about to go
// before the library uploads it. Modes 2 and 3 (receive, re-receive): start() receives and
// processes at once. Afterwards only closing remains.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "client/console/ConsoleTexts.h"
#include "client/console/EdiList.h"
#include "client/console/SendIntent.h"

class ActivityLog;
class BusinessCalendar;
class Clock;
class Messages;
class Progress;
class TesselApi;
struct Folders;

namespace db {
class Connection;
}
namespace consent {
class RegisterPreview;
}

namespace console {

// The list of payers without a completed consent, as the console asks the user about it
// (dialog TfmRegisterPreview): true when the user pressed 송신.
class ConsentPreview {
 public:
  virtual ~ConsentPreview() = default;
  virtual bool confirm(const consent::RegisterPreview& preview) = 0;
};

struct ConsoleView {
  QString caption;     // the mode's caption
  QString listTitle;   // "송신 자료 내역 : " or "수신 자료 내역 : "
  QString sendCaption; // " 송 신" or " 송수신"
  bool sendVisible = true, sendEnabled = false;
  bool cancelVisible = true, cancelEnabled = false;
  bool closeVisible = false, closeEnabled = false;
  enum class Focus { None, Send, Close };
  Focus focus = Focus::None;
  QString message;  // the message line
  bool messageRed = false;
  bool busy = false;  // a step runs: the console cannot be closed
};

class EdiConsole {
 public:
  struct Services {
    db::Connection& connection;
    const Folders& folders;
    const ActivityLog& log;
    Messages& messages;
    const Clock& clock;
    TesselApi& api;
    ConsentPreview& preview;
    bool failureHandling = false;  // 장애처리용: the program's parameter "TEST"
    Progress* progress = nullptr;  // long generation and processing steps (optional)
    std::function<int()> chooseDivisor;  // the generators' check divisor (tests fix it)
  };

  EdiConsole(Services services, Mode mode);

  Mode mode() const { return mode_; }
  const ConsoleView& view() const { return view_; }
  const EdiList& list() const { return list_; }
  // Called after every change of view() or list().
  std::function<void()> changed;

  // Runs what the console does when it opens.
  void start();
  // The send button: the transmission, then in mode 1 the receive processing.
  void pressSend();

  // For the command line and the tests: what became of the run.
  bool prepared() const { return prepared_; }      // documents wait for the send button
  bool sent() const { return sent_; }              // the send went out and was recorded
  bool received() const { return received_; }      // received documents were processed
  bool failed() const { return failed_; }          // a step failed or was refused
  // Kinds whose documents could not be made while the others were (their reasons); those
  // kinds stay waiting.
  const QStringList& heldBack() const { return heldBack_; }
  int lastSendResult() const { return sendResult_; }
  int lastReceiveResult() const { return receiveResult_; }
  const QDateTime& generatedAt() const { return generatedAt_; }

  // The texts of the console's questions.
  static QString failureHandlingQuestion();
  static QString receiveOnlyQuestion();
  // The question asked when a send was cut off and its arrival cannot be told; `documents`
  // names them, one a line.
  static QString resendQuestion(const QString& documents);

 private:
  void prepare();
  bool generate();
  void preparationFailed();
  // Empties the send folder of the documents made for this send (a waiting livestock-conversion
  // request stays).
  void discardDocuments();
  void transmit();
  bool callLibrary(bool& sendOk, bool& receiveOk);
  // A failure's result text with the library's reason (a failed dial, the modem's port).
  QString withReason(const QString& text) const;
  void recordSend();
  // Removes the delivered livestock-conversion requests from the send folder; false (the
  // console failed, the intent kept) when one cannot be removed.
  bool removeDeliveredRequests(const QList<documents::SentDocument>& delivered);
  // Stores a received livestock-conversion answer as the receive folder's "Convert" and lists it.
  void takeLivestockAnswer();
  // Before a send: settles the documents of a send that was cut off. False when the console
  // must not send (it failed, with the reason shown).
  bool settleInterruptedSend();
  // The EDI server's delivery list, fetched now; nothing when it could not be.
  std::optional<QList<DeliveryRecord>> fetchDeliveryList();
  // Writes down the documents of the send folder before the upload; false (the console
  // failed) when that cannot be done, and then nothing is sent.
  bool writeIntent();
  // After the library's send: keeps the intent when the upload may have reached the server.
  void closeIntent(bool sent, int sendResult);
  void processReceived();
  void renameSupportArchive();
  bool emptyReceiveFolder();
  void finish();

  void show(const QString& message, bool red = false);
  void fail(const QString& message);
  void notify();
  void logLines();

  Services s_;
  Mode mode_;
  ConsoleView view_;
  EdiList list_;
  QDateTime generatedAt_;
  bool prepared_ = false, sent_ = false, received_ = false, failed_ = false;
  QStringList heldBack_;
  QList<documents::SentDocument> sending_;  // the documents of the send folder when sending began
  int sendResult_ = -1, receiveResult_ = -1;
  bool callSkipped_ = false;  // the failure-handling mode went on without the library
  QString libraryFailure_;
};

}  // namespace console
