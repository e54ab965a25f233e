#include "library/session/SessionDriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <thread>

#include "common/Cp949.h"
#include "library/mailbox/MailboxFiles.h"
#include "library/mailbox/RegistryUpdate.h"
#include "library/mailbox/ResultList.h"
#include "library/config/ServerKeys.h"
#include "library/protocol/ProtocolErrors.h"
#include "library/protocol/ServerKeyCheck.h"
#include "library/protocol/TcpProtocol.h"

namespace session {

using tessel::Option;

namespace {

const QString kSendFile = QStringLiteral("SENDFILE.TMP");

// "파일 송수신중지." and the like, with the conversation's error text on the next line.
QString stopped(const char* what, const protocol::TcpProtocol& p) {
  return QString::fromUtf8(what) + u'\n' + p.errorText();
}

// The conversation's view of the keys remembered in the library settings.
class RegistryPins final : public protocol::ServerKeyPins {
 public:
  explicit RegistryPins(tessel::TesselApp& app) : keys_(app) {}
  QString pinned(const QString& host, int port) const override { return keys_.pinned(tessel::serverName(host, port)); }
  bool pin(const QString& host, int port, const QString& fingerprint) override {
    return keys_.pin(tessel::serverName(host, port), fingerprint);
  }
  void offered(const QString& host, int port, const QString& fingerprint) override {
    keys_.offer(tessel::serverName(host, port), fingerprint);
  }

 private:
  tessel::ServerKeys keys_;
};

}  // namespace

SessionDriver::SessionDriver(SessionSetup setup, SessionView& view)
    : setup_(std::move(setup)), view_(view), pins_(std::make_unique<RegistryPins>(setup_.app)) {
  load();
}

SessionDriver::~SessionDriver() { log_.close(); }

QDateTime SessionDriver::now() const { return setup_.now ? setup_.now() : QDateTime::currentDateTime(); }

QString SessionDriver::resultDir() const { return tessel::folderPath(user_.resultDir); }

void SessionDriver::load() {
  user_ = tessel::UserSettings::read(setup_.app);
  comType_ = setup_.app.readInt(tessel::kComm, QStringLiteral("COM-TYPE"), tessel::comm::NotConfigured);
  notifier_.emplace(setup_.messages, user_.option(Option::Message), &log_, &view_);
  if (setup_.unattended) notifier_->setUnattended(setup_.unattendedAnswer);
  if (!user_.sendDir.trimmed().isEmpty()) QDir().mkpath(tessel::outFolder(user_.sendDir));
}

bool SessionDriver::ask(const QString& text) { return notifier_->confirm(text, true); }

std::optional<QString> SessionDriver::otpResponse(const QString& randomNumber) {
  if (setup_.unattended) return std::nullopt;
  return view_.otpResponse(randomNumber);
}

bool SessionDriver::open() {
  send_ = receive_ = kNotReached;
  if (comType_ != tessel::comm::NotConfigured) return true;
  if (!ask(QStringLiteral("환경설정이 되어있지 않습니다.\n 설정하시겠습니까?"))) return false;
  // Nobody could fill in the dialog: the session goes on with the settings it has.
  if (!setup_.unattended && view_.openEnvSetup()) load();
  return true;
}

SessionDriver::StartOutcome SessionDriver::start(const Conditions& conditions) {
  if (running_ || closed_) return StartOutcome::NotStarted;
  view_.setFoldEnabled(false);
  view_.setStartEnabled(false);
  auto stop = [this](StartOutcome outcome) {
    view_.setFoldEnabled(true);
    view_.setStartEnabled(true);
    return outcome;
  };
  if (setup_.mode == Mode::ReReceive || setup_.mode == Mode::DeliverySelected) {
    switch (checkTimes(conditions)) {
      case TimeCheck::Ok: break;
      case TimeCheck::OutOfRange: return stop(StartOutcome::TimeOutOfRange);
      case TimeCheck::FromAfterTo:
        notifier_->notice(QStringLiteral("설정된 재수신조건 From날짜가 To날짜 보다 큽니다.[오류]"));
        return stop(StartOutcome::FromAfterTo);
    }
  }
  conditions_ = conditions;

  const QDateTime started = now();
  // Without a result folder the log would land in whatever folder the process runs in.
  if (resultDir().isEmpty() || !log_.open(resultDir(), started.date())) {
    notifier_->notice(QStringLiteral("로그를 남길 파일을 open할수 없습니다."));
    return stop(StartOutcome::LogFailed);
  }
  log_.runStarted(started.time());

  running_ = true;
  cancel_ = false;
  failure_.clear();
  view_.setRunning(true);
  switch (comType_) {
    case tessel::comm::Internet: tcpSession(false); break;
    case tessel::comm::Ppp:
      if (tcpSession(true) == TcpEnd::DialFailed && user_.option(Option::TryModem)) {
        notifier_->progress(QStringLiteral("PPP접속 실패로 모뎀접속을 시도합니다."));
        if (pause(setup_.modemFallbackMilliseconds)) modemSession();
      }
      break;
    case tessel::comm::Modem: modemSession(); break;
    default: break;
  }
  view_.setRunning(false);
  view_.setPercent(100);
  view_.setStartEnabled(true);
  view_.setCloseEnabled(true);
  running_ = false;
  view_.postClose();
  return StartOutcome::Ran;
}

bool SessionDriver::pause(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) {
    view_.processEvents();
    if (cancel_) return false;
    const qint64 left = milliseconds - timer.elapsed();
    std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp<qint64>(left, 0, setup_.tickMilliseconds)));
  }
  return !cancel_;
}

protocol::ProtocolSettings SessionDriver::protocolSettings(const tessel::TransportSettings& t) const {
  protocol::ProtocolSettings s;
  s.host = t.host;
  s.port = t.port.toInt();
  s.hostName = tessel::comm::entryName(t.hostEntry);
  s.timeoutSeconds = t.timeoutSeconds > 0 ? t.timeoutSeconds : tessel::comm::kSessionTimeout.toInt();
  s.userId = user_.loginId;
  s.password = cp949::decode(user_.password).value_or(QString::fromLatin1(user_.password));
  s.appTypeCode = user_.appTypeCode;
  s.outFolder = user_.sendDir.trimmed().isEmpty() ? QString() : tessel::outFolder(user_.sendDir);
  s.receiveFolder = tessel::folderPath(user_.recvDir);
  s.resultFolder = resultDir();
  s.pins = pins_.get();
  return s;
}

mailbox::PrepareResult SessionDriver::prepareSend() {
  std::function<void(const QString&)> errorLog;
  if (!setup_.unattended) errorLog = [this](const QString& folder) { view_.showErrorLog(folder); };
  mailbox::SendPreparation preparation(mailbox::SendSettings::from(user_, setup_.app), *notifier_, errorLog);
  const mailbox::PrepareResult r = preparation.run(setup_.mode == Mode::SendReceive);
  sentFiles_.clear();
  if (r.ok)
    for (const QString& name : mailbox::plainFiles(tessel::folderPath(user_.sendDir))) {
      const QFileInfo info(QDir(tessel::folderPath(user_.sendDir)).filePath(name));
      sentFiles_.push_back({info.filePath(), info.size(), info.lastModified()});
    }
  return r;
}

SessionDriver::TcpEnd SessionDriver::tcpSession(bool ppp) {
  const std::optional<tessel::TransportSettings> transport =
      tessel::loadTransport(setup_.app, ppp, user_.scriptDir, *notifier_);
  if (!transport) {
    // With messages as status lines the gap would show only in a window that closes by itself.
    failure_ = notifier_->lastNotice();
    send_ = kTransportMissing;
    return TcpEnd::Done;
  }
  const protocol::ProtocolSettings settings = protocolSettings(*transport);
  const Mode mode = setup_.mode;
  TransferOutcome outcome;
  // Without a receive folder the documents would land in whatever folder the process runs in.
  if (receivesDocuments(mode) && settings.receiveFolder.isEmpty()) {
    notifier_->notice(QStringLiteral("수신 디렉토리가 설정되어 있지 않습니다."));
    return TcpEnd::Done;
  }

  bool sendPart = sends(mode);
  if (sendPart) {
    const mailbox::PrepareResult prepared = prepareSend();
    if (!prepared.ok) {
      if (mode != Mode::SendReceive || !prepared.noFiles) {
        send_ = prepared.code;
        return TcpEnd::Done;
      }
      // Nothing to send: a send/receive session only receives.
      send_ = -1;
      sendPart = false;
    } else {
      const QString file = QDir(settings.outFolder).filePath(kSendFile);
      if (!QFileInfo(file).isFile()) {
        notifier_->notice(QStringLiteral("전송할 파일이 존재하지 않습니다.(%1)").arg(QDir::toNativeSeparators(file)));
        send_ = 0;
        return TcpEnd::Done;
      }
      outcome.files = prepared.files;
    }
  }

  protocol::ProtocolHooks& hooks = view_.transferHooks(*this);
  if (ppp) {
    QString error;
    const int dialled = setup_.links.dialPpp(*transport, hooks, &error);
    if (dialled != 0) {
      // The window closes by itself after the session: the reason must reach the session log
      // and the caller (failure()), not only a status line.
      const bool cancelled = dialled == protocol::code::kCancelled;
      failure_ = cancelled ? QStringLiteral("사용자가 접속을 취소하였습니다.") : protocol::errorText(dialled, 0, error);
      if (dialled == protocol::code::kDialupMissing) send_ = kTransportMissing;
      // With the modem fallback ahead a box would hold the session up: a status line and the
      // log carry the reason.
      if (!cancelled && user_.option(Option::TryModem)) notifier_->progress(failure_);
      else notifier_->notice(failure_);
      return cancelled ? TcpEnd::Done : TcpEnd::DialFailed;
    }
  }

  if (sendPart) {
    // An upload is cancelled from its transfer dialog only.
    view_.setCloseEnabled(false);
    protocol::TcpProtocol conversation(settings, hooks);
    const int r = conversation.sendFile(kSendFile);
    view_.setCloseEnabled(true);
    if (r != 0) {
      notifier_->notice(stopped("파일 송수신중지.", conversation));
      send_ = -1;
      if (ppp) hangUpPpp(hooks, *transport);
      return TcpEnd::Done;
    }
    outcome.sent = true;
  }

  const protocol::ReceiveConditions request = requestConditions(mode, conditions_);
  if (receivesDocuments(mode)) {
    protocol::TcpProtocol conversation(settings, hooks);
    const int r = conversation.receiveMessages(request);
    serverTrusted_ = conversation.keyTrust() == protocol::TcpProtocol::KeyTrust::Pinned;
    if (r == protocol::code::kNothingWaiting) {
      notifier_->notice(QStringLiteral("수신받을 문서가 없습니다."));
      outcome.nothingWaiting = true;
    } else if (r != 0) {
      notifier_->notice(stopped("파일 송수신중지.", conversation));
      outcome.receiveFailed = true;
    } else {
      outcome.batchReceived = true;
    }
  }

  if (!outcome.receiveFailed && (mode == Mode::DeliverySelected || mode == Mode::DeliveryAll ||
                                 (outcome.sent && user_.option(Option::Result)))) {
    protocol::TcpProtocol conversation(settings, hooks);
    const int r = conversation.receiveDeliveryList(request);
    if (r == protocol::code::kNothingWaiting) notifier_->notice(QStringLiteral("수신받을 배달결과가 없습니다."));
    else if (r != 0) notifier_->notice(stopped("배달결과 수신중지.", conversation));
    outcome.deliveryListOk = outcome.resultListOk = r == 0 || r == protocol::code::kNothingWaiting;
  }

  if (mode == Mode::ReceiveListSelected || mode == Mode::ReceiveListAll) {
    protocol::TcpProtocol conversation(settings, hooks);
    const int r = conversation.receiveReceiveResultList(request);
    if (r == protocol::code::kNothingWaiting) notifier_->notice(QStringLiteral("수신받을 결과리스트가 없습니다."));
    else if (r != 0) notifier_->notice(stopped("수신결과리스트 수신중지.", conversation));
    outcome.resultListOk = r == 0 || r == protocol::code::kNothingWaiting;
  }

  if (ppp) hangUpPpp(hooks, *transport);
  finish(outcome);
  return TcpEnd::Done;
}

void SessionDriver::hangUpPpp(protocol::ProtocolHooks& hooks, const tessel::TransportSettings& ours) {
  notifier_->status(QStringLiteral("PPP접속을 단절중입니다."));
  // A link another entry dialled (ConnectPPP) carried the session: its owner may still need it.
  const QString connected = setup_.links.pppConnection();
  const bool hangUp = connected.isEmpty() || connected == ours.entryName ||
                      notifier_->confirm(QStringLiteral("[%1] 로 연결된 전화접속을 끊겠습니까?").arg(connected), true);
  if (hangUp) setup_.links.hangUpPpp(hooks);
  setup_.links.removePppEntry(ours);
}

void SessionDriver::modemSession() {
  // The modem road dials the operator's own number and exchanges no server key: its documents
  // are taken as before.
  serverTrusted_ = true;
  const ModemRun run = setup_.links.runModemSession(*this, tessel::comm::ModemSettings::read(setup_.app));
  if (!run.portOpened) {
    const QString reason = QStringLiteral("포트오픈 : 포트 열기 실패입니다.[IC]");
    notifier_->notice(reason);
    // After a failed PPP dial both reasons count.
    failure_ = failure_.isEmpty() ? reason : failure_ + QStringLiteral(" / ") + reason;
    return;
  }
  if (run.preparationFailed) {
    send_ = *run.preparationFailed;
    return;
  }
  finish(run.outcome);
}

void SessionDriver::finish(const TransferOutcome& outcome) {
  const Mode mode = setup_.mode;
  // A send that reached the server is reported as sent even when a later part of the session
  // failed: the caller must not send the same documents twice.
  if (outcome.sent) {
    if (user_.option(Option::Result) && outcome.deliveryListOk) showDeliveryResults();
    if (user_.option(Option::Delete)) deleteSentFiles();
    notifier_->notice(QStringLiteral(" [%1개 파일] 송신 완료되었습니다. ").arg(outcome.files));
    send_ = outcome.files;
  } else if (outcome.sendFailed) {
    send_ = -1;
  }
  if (receivesDocuments(mode)) {
    if (outcome.batchReceived) {
      notifier_->status(QStringLiteral("수신파일을 처리중입니다."));
      mailbox::ReceiveProcessing processing(
          {tessel::folderPath(user_.recvDir), resultDir(), user_.option(Option::Append)}, *notifier_);
      const int count = processing.run();
      flags_ = processing.flags();
      flags_.notice = flags_.notice || outcome.noticeReceived;
      if (count < 1) {
        notifier_->notice(QStringLiteral(" 수신후 자료처리중 오류발생! "));
        receive_ = -10;
      } else {
        notifier_->status(QStringLiteral("%1개 문서가 수신 완료되었습니다.").arg(count));
        notifier_->notice(QStringLiteral(" [%1개 문서] 수신 완료되었습니다. ").arg(count));
        receive_ = count;
      }
    } else if (outcome.nothingWaiting) {
      receive_ = 0;
    } else if (outcome.receiveFailed) {
      receive_ = -1;
    }
  }
  if (!outcome.batchReceived && outcome.noticeReceived) flags_.notice = true;
  if (isResultMode(mode)) receive_ = outcome.resultListOk ? 1 : -1;
}

void SessionDriver::showDeliveryResults() {
  if (!setup_.unattended) {
    view_.showDeliveryResults(resultDir());
    return;
  }
  // Nobody would close the view: its summary goes to the status list and the log instead.
  const mailbox::ResultList list = mailbox::readResultList(resultDir(), mailbox::ResultKind::Delivery);
  notifier_->progress(list.problem.isEmpty() ? list.summary() : list.problem);
}

void SessionDriver::deleteSentFiles() {
  // Only what was sent: a file that appeared or changed in the send folder after the send file
  // was made has not reached the server and stays.
  for (const SentFile& f : sentFiles_) {
    const QFileInfo now(f.path);
    if (!now.exists()) continue;
    if (now.size() != f.size || now.lastModified() != f.modified) {
      notifier_->progress(QStringLiteral("송신후 변경된 파일은 삭제하지 않습니다.(%1)").arg(now.fileName()));
      continue;
    }
    if (!QFile::remove(f.path)) notifier_->progress(QStringLiteral("송신파일을 삭제할 수 없습니다.(%1)").arg(now.fileName()));
  }
  sentFiles_.clear();
}

bool SessionDriver::close() {
  if (running_) {
    if (!cancel_) {
      cancel_ = true;
      notifier_->status(QStringLiteral("사용자의 요청으로 종료 처리합니다.."));
      view_.setCloseEnabled(false);
    }
    return false;
  }
  if (closed_) return true;
  closed_ = true;
  if (flags_.notice && ask(QStringLiteral("공지사항을 보시겠습니까?")) && !setup_.unattended) view_.showNotice(resultDir());
  // Settings from the server change where the library connects: they are taken only from a
  // server whose key was remembered before this session, and each change goes into the log.
  if (flags_.upgrade || flags_.upgradeScript)
    mailbox::finishUpgrade(flags_, setup_.app, resultDir(), *notifier_, serverTrusted_);
  if (log_.isOpen()) {
    log_.runEnded(now().time());
    log_.close();
  }
  return true;
}

void SessionDriver::status(const QString& text) { notifier_->status(text); }

void SessionDriver::record(const QString& text) { notifier_->progress(text); }

void SessionDriver::percent(int value) { view_.setPercent(value); }

void SessionDriver::notice(const QString& text) { notifier_->notice(text); }

void SessionDriver::processEvents() { view_.processEvents(); }

}  // namespace session
