/*
 * Runs the send/receive console from opening to closing. start() goes straight to transmit() in
 * the receive modes; in the send modes it first settles an interrupted send, checks the send date
 * and prepares the documents. pressSend() then leads to transmit(), which calls the library
 * through callLibrary(), records the send with recordSend(), processes received files with
 * processReceived() and ends in finish(). Every step shares view_, list_ and the outcome flags,
 * and each visible change goes through show(), fail() or notify() so the screen repaints while
 * work runs.
 */
#include "client/console/EdiConsole.h"

#include <QDir>
#include <QFile>

#include "client/app/ActivityLog.h"
#include "client/app/AppNames.h"
#include "client/app/FileOps.h"
#include "client/app/Folders.h"
#include "client/app/utilities/TesselApi.h"
#include "client/consent/RegisterPreview.h"
#include "client/console/SendChecks.h"
#include "client/console/SendState.h"
#include "client/db/Sql.h"
#include "client/documents/InboundDocuments.h"
#include "client/documents/LivestockRequest.h"
#include "client/documents/OutboundDocuments.h"
#include "client/documents/SendPreparation.h"
#include "common/Clock.h"
#include "common/Messages.h"

namespace console {
namespace {

// General red texts for the message line; the specific reason goes to the log and to an error box.
const QString kGenerationFailed = QStringLiteral("송신 자료 생성중 오류가 발생하였습니다.");
const QString kProcessingFailed = QStringLiteral("수신 자료 처리중 오류가 발생하였습니다.");

// Said once the batches went out but their state could not be recorded. The intent stays, so
// the next send first settles them with the server's delivery list.
QString notRecordedWarning(const QString& table) {
  return QStringLiteral("자료는 은행으로 송신되었으나 \"%1\"의 송신 상태를 기록하지 못하였습니다.\r"
                        "다음 송신 때 은행에 전달된 자료를 먼저 확인하여 송신완료로 기록하고, 다시 보내지 않습니다.")
      .arg(table);
}

}  // namespace

QString EdiConsole::failureHandlingQuestion() {
  return QStringLiteral("이 프로그램은 장애처리용으로 실행되었습니다.\r\rEDI 망에 접속하지 않고 처리를 진행하시겠습니까?\r");
}

QString EdiConsole::receiveOnlyQuestion() { return QStringLiteral("송신할 자료가 없습니다.\r\r수신 처리만 진행하시겠습니까 ?"); }

// Changes to the list repaint the screen the same way view changes do. The receive modes hide send
// and cancel from the start, leaving only close.
EdiConsole::EdiConsole(Services services, Mode mode) : s_(std::move(services)), mode_(mode) {
  view_.caption = modeCaption(mode);
  list_.changed = [this] { notify(); };
  if (sends(mode)) {
    view_.listTitle = QStringLiteral("송신 자료 내역 : ");
    view_.sendCaption = mode == Mode::Send ? QStringLiteral(" 송 신") : QStringLiteral(" 송수신");
  } else {
    view_.listTitle = QStringLiteral("수신 자료 내역 : ");
    view_.sendVisible = view_.cancelVisible = false;
    view_.closeVisible = true;
  }
}

void EdiConsole::notify() {
  if (changed) changed();
}

void EdiConsole::show(const QString& message, bool red) {
  view_.message = message;
  view_.messageRed = red;
  notify();
}

void EdiConsole::fail(const QString& message) {
  failed_ = true;
  show(message, true);
}

void EdiConsole::logLines() {
  for (const QString& line : list_.logLines(view_.caption)) s_.log.log(line);
}

// In the send modes the order is fixed: an interrupted send is settled before the date check and
// before any new documents are generated.
void EdiConsole::start() {
  if (!sends(mode_)) {
    transmit();
    return;
  }
  view_.busy = true;
  notify();
  if (!settleInterruptedSend()) {
    view_.busy = false;
    view_.sendVisible = view_.cancelVisible = false;
    view_.closeVisible = view_.closeEnabled = true;
    view_.focus = ConsoleView::Focus::Close;
    notify();
    return;
  }
  TCheckSendDate::Result checked;
  try {
    checked = TCheckSendDate(s_.connection, s_.messages, s_.clock).run();
  } catch (const db::DbError& e) {
    s_.log.log(e.message(), true);
    s_.messages.error(e.message());
    checked.outcome = TCheckSendDate::Outcome::OutOfRange;
    view_.message.clear();
  }
  if (checked.outcome != TCheckSendDate::Outcome::Passed) {
    // Nothing else happens in this console: it can only be left.
    failed_ = true;
    view_.busy = false;
    view_.sendEnabled = false;
    view_.cancelEnabled = true;
    // A same-date refusal is shown in normal colour; a range refusal with a known kind is shown in
    // red.
    if (checked.outcome == TCheckSendDate::Outcome::SameDate)
      show(TCheckSendDate::sameDateRefusal(checked.kind));
    else if (!checked.kind.isEmpty())
      show(TCheckSendDate::rangeRefusal(checked.kind), true);
    else
      show(kGenerationFailed, true);
    return;
  }
  prepare();
}

// Both buttons stay disabled while documents are generated; only a successful generation enables
// them and moves the focus to send.
void EdiConsole::prepare() {
  view_.closeVisible = false;
  view_.sendEnabled = view_.cancelEnabled = false;
  view_.busy = true;
  notify();
  prepared_ = generate();
  if (!prepared_) {
    preparationFailed();
    return;
  }
  view_.busy = false;
  view_.sendEnabled = view_.cancelEnabled = true;
  view_.focus = ConsoleView::Focus::Send;
  show(mode_ == Mode::Send ? QStringLiteral("\"송신\" 버튼을 누르세요.") : QStringLiteral("\"송수신\" 버튼을 누르세요."));
}

// The list is cleared first, so it shows only this run's documents. generatedAt_ is kept and later
// passed to recordSendState() as the time of this send.
bool EdiConsole::generate() {
  list_.clear();
  show(QStringLiteral("송신 자료를 생성중입니다."));
  generatedAt_ = s_.clock.now();
  documents::OutboundRun run(s_.connection, list_, generatedAt_, s_.folders.send, s_.folders.loginId);
  if (s_.chooseDivisor) run.chooseDivisor = s_.chooseDivisor;
  run.progress = s_.progress;
  // Notices are shown on failure too, and always before the error box.
  auto tellNotices = [&] {
    for (const QString& notice : run.notices) s_.messages.information(notice);
  };
  auto generationFailed = [&](const QString& why) {
    tellNotices();
    list_.clear();
    s_.log.log(why, true);
    fail(kGenerationFailed);
    s_.messages.error(why);
    return false;
  };
  bool consentOn = false;
  try {
    consentOn = documents::consentExchangeOn(s_.connection);
    documents::generateSendDocuments(run, s_.clock, s_.messages);
  } catch (const documents::GenerationError& e) {
    return generationFailed(e.message());
  } catch (const db::DbError& e) {
    return generationFailed(e.message());
  }
  tellNotices();
  // A kind that could not be made stays waiting; the others go.
  heldBack_ = run.failures;
  for (const QString& why : heldBack_) {
    s_.log.log(why, true);
    s_.messages.error(why + QStringLiteral("\r\r이 자료는 송신대기로 남고, 나머지 자료는 송신할 수 있습니다."));
  }

  // The consent preview runs only when consent exchange is on and withdrawal rows were written. If
  // loading it fails, the documents already made are removed from the send folder.
  if (consentOn && run.withdrawalRowsWritten) {
    std::optional<consent::RegisterPreview> preview;
    try {
      preview = consent::RegisterPreview::load(s_.connection);
    } catch (const db::DbError& e) {
      discardDocuments();
      return generationFailed(e.message());
    }
    // A cancelled preview returns false like any other failure, so prepare() still goes through
    // preparationFailed().
    if (!s_.preview.confirm(*preview)) {
      list_.clear();
      // Documents the user held back never wait in the send folder.
      discardDocuments();
      show(QStringLiteral("송신취소 되었습니다."));
      return false;
    }
  }
  // Returning false here also leads to preparationFailed(), which marks the run as failed.
  if (list_.isEmpty()) {
    show(QStringLiteral("송신할 자료가 없습니다."));
    return false;
  }
  return true;
}

void EdiConsole::discardDocuments() {
  if (const std::optional<QString> why = documents::emptySendFolder(s_.folders.send)) s_.messages.error(*why);
}

// Leaves only the close button. In mode 1 the user may instead receive without sending: the mode
// turns into Receive, the failure is cleared and transmit() runs with no documents.
void EdiConsole::preparationFailed() {
  failed_ = true;
  view_.busy = false;
  view_.sendVisible = view_.cancelVisible = false;
  view_.closeVisible = view_.closeEnabled = true;
  view_.focus = ConsoleView::Focus::Close;
  notify();
  if (mode_ != Mode::SendReceive) return;
  if (s_.messages.question(receiveOnlyQuestion(), MsgButton::Yes | MsgButton::No, MsgButton::Yes) != MsgButton::Yes) return;
  mode_ = Mode::Receive;
  view_.caption = modeCaption(mode_);
  failed_ = false;
  transmit();
}

// Ignored unless documents are prepared and the send button is shown and enabled. prepared_ is
// cleared first, so a second press does nothing.
void EdiConsole::pressSend() {
  if (!prepared_ || !view_.sendVisible || !view_.sendEnabled) return;
  prepared_ = false;
  transmit();
}

bool EdiConsole::emptyReceiveFolder() {
  if (files::deleteAllFiles(s_.folders.recv, s_.messages)) return true;
  fail(QStringLiteral("수신 폴더의 파일을 지울 수 없습니다."));
  return false;
}

void EdiConsole::transmit() {
  view_.sendVisible = view_.cancelVisible = false;
  view_.closeVisible = true;
  view_.closeEnabled = false;
  view_.busy = true;
  notify();
  // In failure handling this emptying is skipped here; callLibrary() does it only when the user
  // chooses to use the network.
  if (mode_ != Mode::Send && !s_.failureHandling && !emptyReceiveFolder()) {
    finish();
    return;
  }
  show(QStringLiteral("자료 ") + view_.caption + QStringLiteral(" 처리중입니다."));

  bool sendOk = false, receiveOk = false;
  if (!callLibrary(sendOk, receiveOk)) {
    finish();
    return;
  }
  // In mode 1 the receive processing shows its own, non-red message. A send failure, or a send
  // that went out but was not recorded, is kept here and shown again in red at the end.
  QString stickyFailure;
  switch (mode_) {
    case Mode::Send:
      if (sendOk) recordSend();
      else fail(withReason(resultText(LibraryCall::Send, sendResult_)));
      break;
    case Mode::SendReceive:
      if (sendOk) recordSend();
      // A send that failed, or could not be recorded, stays in view after the receive
      // processing.
      if (sendOk && !sent_) stickyFailure = view_.message;
      if (!sendOk || !receiveOk) {
        fail(withReason(sendReceiveResultText(sendResult_, receiveResult_)));
        if (!sendOk) stickyFailure = view_.message;
      }
      if (receiveOk) processReceived();
      break;
    case Mode::Receive:
    case Mode::ReReceive: {
      const LibraryCall call = mode_ == Mode::Receive ? LibraryCall::Receive : LibraryCall::ReReceive;
      if (!receiveOk) {
        fail(withReason(resultText(call, receiveResult_)));
      } else if (files::countFiles(s_.folders.recv) == 0) {
        fail(s_.failureHandling || receiveResult_ >= 1 ? QStringLiteral("수신 처리할 파일이 없습니다.")
                                                       : withReason(resultText(call, receiveResult_)));
      } else {
        processReceived();
      }
      break;
    }
  }
  // The kept failure is shown again only when the current message is not already red, so a later
  // red failure (for example from processing) stays visible.
  if (!stickyFailure.isEmpty() && !view_.messageRed) fail(stickyFailure);
  finish();
}

// Returns false when the library could not be called at all. The raw codes stay in sendResult_ and
// receiveResult_. Only modes other than 1 can skip the network in failure handling.
bool EdiConsole::callLibrary(bool& sendOk, bool& receiveOk) {
  bool& skipped = callSkipped_;
  skipped = false;
  if (s_.failureHandling && mode_ != Mode::SendReceive) {
    skipped = s_.messages.question(failureHandlingQuestion(), MsgButton::Yes | MsgButton::No, MsgButton::Yes) == MsgButton::Yes;
    if (!skipped && mode_ != Mode::Send && !emptyReceiveFolder()) return false;
  }
  const QString& app = app::kApplicationName;
  libraryFailure_.clear();
  if (sends(mode_)) {
    QString why;
    // A snapshot of the send folder, taken before the upload; recordSend() compares files against
    // it.
    std::optional<QList<documents::SentDocument>> documents = documents::sentDocuments(s_.folders.send, &why);
    if (!documents) {
      s_.log.log(why, true);
      fail(QStringLiteral("송신할 파일을 읽을 수 없어 송신하지 않았습니다."));
      s_.messages.error(why);
      return false;
    }
    sending_ = *documents;
    // The intent is written before the library is called; a skipped call writes none.
    if (!skipped && !writeIntent()) return false;
  }
  switch (mode_) {
    case Mode::Send:
      if (skipped) {
        sendOk = true;
      } else {
        sendResult_ = s_.api.send(app);
        sendOk = sendSucceeded(sendResult_);
        closeIntent(sendOk, sendResult_);
      }
      break;
    case Mode::SendReceive: {
      // If these keep their starting value of -1, both parts count as failed.
      int sendResult = -1, receiveResult = -1;
      s_.api.sendReceive(app, &sendResult, &receiveResult);
      sendResult_ = sendResult;
      receiveResult_ = receiveResult;
      sendOk = sendSucceeded(sendResult);
      receiveOk = receivePartSucceeded(receiveResult);
      closeIntent(sendOk, sendResult_);
      break;
    }
    case Mode::Receive:
    case Mode::ReReceive:
      if (skipped) {
        receiveOk = true;
      } else {
        receiveResult_ = mode_ == Mode::Receive ? s_.api.receive(app) : s_.api.reReceive(app);
        // Receiving alone needs a positive result, while the receive part of mode 1 passes with 0.
        receiveOk = receiveResult_ > 0;
      }
      break;
  }
  // The library's failure reason is read only after a real call.
  if (!skipped) libraryFailure_ = s_.api.sessionFailure();
  return true;
}

// Example: the text "헤더 생성 오류 발생" with reason R becomes "헤더 생성 오류 발생 : R".
QString EdiConsole::withReason(const QString& text) const {
  if (libraryFailure_.isEmpty()) return text;
  // The text of a code the console does not know says nothing the reason does not say better.
  if (text == QStringLiteral("?????")) return libraryFailure_;
  return text + QStringLiteral(" : ") + libraryFailure_;
}

void EdiConsole::recordSend() {
  show(QStringLiteral("송신 상태를 기록합니다."));
  // A document the library's header check moved into the error folder did not go.
  QList<documents::SentDocument> went;
  for (const documents::SentDocument& d : sending_) {
    QFile moved(QDir(s_.folders.send).filePath(QStringLiteral("ERROR/") + d.file));
    // Matching the name alone is not enough: the file in ERROR must have the same digest as the
    // document that was sent.
    if (moved.open(QIODevice::ReadOnly) && documents::sentDigest(moved.readAll()) == d.digest) {
      moved.close();
      // The request is not made again from the tables: it goes back to wait for the next send.
      if (documents::isLivestockRequest(d)) documents::restoreFiledLivestockRequest(s_.folders.send, d);
      const QString why = QStringLiteral("송신 파일 \"%1\"(%2)은 통신 프로그램의 헤더 검사에서 오류로 걸러져 송신되지 않았습니다. "
                                         "이 자료는 송신대기로 남습니다.")
                              .arg(d.file, d.name);
      s_.log.log(why, true);
      s_.messages.error(why);
      continue;
    }
    went << d;
  }
  // On failure sent_ stays false and the intent file remains, so the next start() settles this
  // send against the server's delivery list.
  const std::optional<QString> failedTable = recordSendState(s_.connection, generatedAt_, went);
  if (failedTable) {
    s_.log.log(recordFailure(*failedTable), true);
    fail(recordFailure(*failedTable));
    s_.messages.error(notRecordedWarning(*failedTable));
  } else if (callSkipped_ || removeDeliveredRequests(went)) {
    // Without the network the batches count as sent, but the request only reached nobody: it
    // stays for a send that delivers it.
    sent_ = true;
    // Recorded: nothing of this send is left to settle.
    SendIntentFile(s_.folders.data).remove();
    show(view_.caption + QStringLiteral(" 성공."));
  }
  // The list lines are logged whether or not recording succeeded.
  logLines();
}

// Stops at the first request that cannot be removed; requests removed before it stay removed.
bool EdiConsole::removeDeliveredRequests(const QList<documents::SentDocument>& delivered) {
  for (const documents::SentDocument& d : delivered) {
    if (!documents::isLivestockRequest(d)) continue;
    if (const std::optional<QString> why = documents::removeDeliveredLivestockRequest(s_.folders.send, d)) {
      // The intent stays: the next send finds the request delivered and removes it then,
      // instead of sending it again.
      s_.log.log(why->split(u'\r').join(u' '), true);
      fail(QStringLiteral("축협계좌 변환 요청 파일을 지울 수 없습니다."));
      s_.messages.error(*why + QStringLiteral("\r다음 송신 때 은행에 전달된 것을 확인하고 지우며, 다시 보내지 않습니다."));
      return false;
    }
  }
  return true;
}

void EdiConsole::renameSupportArchive() {
  const QDir folder(s_.folders.recv);
  // Only a file named exactly FNZIP is renamed; its new name is FN followed by today's date as
  // yyMMdd and .zip. A file that already has that name is replaced.
  const QStringList found = folder.entryList({QStringLiteral("FNZIP")}, QDir::Files);
  if (found.isEmpty()) return;
  const QString target = folder.filePath(QStringLiteral("FN") + s_.clock.today().toString(QStringLiteral("yyMMdd")) +
                                         QStringLiteral(".zip"));
  // Errors are of no consequence here: the archive is restored by hand if at all.
  QFile::remove(target);
  QFile::rename(folder.filePath(found.front()), target);
}

void EdiConsole::takeLivestockAnswer() {
  QString why;
  const std::optional<TEdiInfo> answer = documents::takeLivestockAnswer(s_.folders.recv, &why);
  // Having no answer and no reason means there was nothing to take, and nothing is shown.
  if (!answer) {
    if (!why.isEmpty()) {
      s_.log.log(why, true);
      s_.messages.error(why);
    }
    return;
  }
  list_.addLine(*answer);
  // The answer is applied by the user, from the work menu.
  s_.messages.information(QStringLiteral("%1 %2건을 받았습니다.\r[기타] 메뉴의 \"축협->가온계좌로 변환\"으로 반영하십시오.")
                              .arg(documents::kLivestockAnswerName)
                              .arg(answer->count));
}

// The list is cleared before the livestock answer is added, so the answer's line stays listed
// together with the lines the inbound run adds to the same list.
void EdiConsole::processReceived() {
  view_.listTitle = QStringLiteral("수신 자료 내역 : ");
  list_.clear();
  renameSupportArchive();
  takeLivestockAnswer();
  show(QStringLiteral("수신된 자료를 처리중입니다. 잠시만 기다려 주십시오."));
  documents::InboundRun run(s_.connection, list_, s_.clock.now(), s_.folders.recv);
  run.progress = s_.progress;
  auto tellNotices = [&] {
    for (const QString& notice : run.notices) s_.messages.information(notice);
  };
  auto processingFailed = [&](const QString& why) {
    tellNotices();
    s_.log.log(why, true);
    fail(kProcessingFailed);
    s_.messages.error(why);
    logLines();
  };
  try {
    documents::processReceivedDocuments(run);
  } catch (const documents::ProcessingError& e) {
    processingFailed(e.message());
    return;
  } catch (const db::DbError& e) {
    processingFailed(e.message());
    return;
  }
  tellNotices();
  // Set only when processing finished without an error.
  received_ = true;
  show(list_.isEmpty() ? QStringLiteral("수신된 자료가 없습니다.") : QStringLiteral("수신된 자료의 처리가 완료되었습니다."));
  logLines();
}

// Ends every path of transmit(): only the close button remains, enabled and focused.
void EdiConsole::finish() {
  view_.busy = false;
  view_.sendVisible = view_.cancelVisible = false;
  view_.closeVisible = view_.closeEnabled = true;
  view_.focus = ConsoleView::Focus::Close;
  notify();
}

}  // namespace console
