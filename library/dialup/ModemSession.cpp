/*
 * Runs one modem session and probes for a modem. runModemSession opens the port, fills
 * ScriptValues from the user settings and the session's conditions, and prepares the send. It then
 * loads the script chosen for the mode and connection type and runs it through one Interpreter.
 * When a run ends with kRunSwitchNumber in the second dial phase, the loop loads the second
 * connection type's script and runs it again with the same interpreter. Every exit from the loop
 * ends in a hang-up and a close, and the interpreter's flags become the TransferOutcome.
 * SessionHost passes the interpreter's requests on to the SessionDriver.
 */
#include "library/dialup/ModemSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "common/Cp949.h"
#include "library/dialup/ScriptChoice.h"
#include "library/protocol/ProtocolErrors.h"
#include "library/session/SessionDriver.h"

namespace dialup {

namespace {

// CP949 bytes, or Latin-1 when the encoder returns no value.
QByteArray bytes(const QString& text) { return cp949::encode(text).value_or(text.toLatin1()); }

// The session as the interpreter sees it.
class SessionHost final : public ScriptHost {
 public:
  explicit SessionHost(session::SessionDriver& s) : s_(s) {}
  void status(const QString& text) override { s_.notifier().progress(text); }
  void notice(const QString& text) override { s_.notifier().notice(text); }
  void percent(int value) override { s_.percent(value); }
  bool cancelRequested() override { return s_.cancelRequested(); }
  void processEvents() override { s_.processEvents(); }
  bool ask(const QString& text) override { return s_.ask(text); }
  std::optional<QByteArray> otpResponse(const QString& randomNumber) override {
    const std::optional<QString> answer = s_.otpResponse(randomNumber);
    if (!answer) return std::nullopt;
    return bytes(*answer);
  }
  void beep() override { s_.beep(); }
  void setCloseEnabled(bool enabled) override { s_.setCloseEnabled(enabled); }

 private:
  session::SessionDriver& s_;
};

QString period(const session::Conditions& c) {
  if (!c.period) return QString();
  // The year is unpadded, and month, day, hour and minute have two digits each. The from and to
  // parts are joined by '-'. The result is empty when no period is set.
  return QString::asprintf("%d%02d%02d%02d%02d-%d%02d%02d%02d%02d", c.fromYear, c.fromMonth, c.fromDay, c.fromHour,
                           c.fromMinute, c.toYear, c.toMonth, c.toDay, c.toHour, c.toMinute);
}

QString statusWord(int status) {
  switch (status) {
    case session::Conditions::Received: return QStringLiteral("s3");
    case session::Conditions::Both: return QStringLiteral("s2");
    // Received gives s3, Both gives s2, and every other status gives s1.
    default: return QStringLiteral("s1");
  }
}

RequestExtras withConditions(const session::Conditions& c) {
  RequestExtras e;
  e.status = statusWord(c.status);
  e.time = period(c);
  e.partner = c.partnerId.trimmed();
  e.docName = c.docName.trimmed();
  return e;
}

}  // namespace

RequestExtras receiveExtras(int mode, const session::Conditions& c) {
  // Only ReReceive carries the conditions. Any other mode sends the receive request without
  // optional parts.
  return mode == static_cast<int>(session::Mode::ReReceive) ? withConditions(c) : RequestExtras{};
}

RequestExtras resultExtras(int mode, const session::Conditions& c) {
  if (mode == static_cast<int>(session::Mode::DeliverySelected)) return withConditions(c);
  RequestExtras e;
  // DeliverySelected takes all the conditions, DeliveryAll only the status s2, and other modes
  // nothing.
  if (mode == static_cast<int>(session::Mode::DeliveryAll)) e.status = QStringLiteral("s2");
  return e;
}

int ModemLinks::dialPpp(const tessel::TransportSettings& settings, protocol::ProtocolHooks& hooks, QString* error) {
  return PppDial(pppLink(), pppTimings_).dial(settings, hooks, error);
}

QString ModemLinks::pppConnection() {
  rasdial::PppDaemon& link = pppLink();
  // Gives the connection name only while the daemon is active and polls as Up, otherwise an empty
  // string.
  return link.active() && link.poll() == rasdial::LinkState::Up ? link.name() : QString();
}

void ModemLinks::removePppEntry(const tessel::TransportSettings& settings) { PppDial::removeEntry(settings); }

void ModemLinks::hangUpPpp(protocol::ProtocolHooks& hooks) {
  const QString dropped = PppDial(pppLink(), pppTimings_).hangUp();
  // The notice is shown only when the hang-up reported a dropped connection.
  if (!dropped.isEmpty()) hooks.notice(dropped);
}

session::ModemRun ModemLinks::runModemSession(session::SessionDriver& s, const tessel::comm::ModemSettings& modem) {
  session::ModemRun run;
  tessel::Notifier& notifier = s.notifier();
  const session::Mode mode = s.mode();
  const int modeNumber = static_cast<int>(mode);
  const tessel::UserSettings& user = s.user();

  SerialModemPort port;
  port.setStallMilliseconds(stallMs_);
  port.setTick([&s] {
    s.processEvents();
    // Returning false stops the port's current wait or delay once the user cancels.
    return !s.cancelRequested();
  });
  const int number = tessel::comm::portNumber(modem.port);
  QString why;
  if (number < 1) why = QStringLiteral("통신포트(%1)가 올바르지 않습니다.").arg(modem.port);
  else if (port.open(modem.device(number), modem.speed, &why)) why.clear();
  // Both failures end here: a bad port number, which never opens, and a failed open. `why` holds
  // the reason in either case.
  if (!port.isOpen()) {
    notifier.progress(why);
    return run;
  }
  run.portOpened = true;

  ScriptValues v;
  v.mode = modeNumber;
  v.loginId = bytes(user.loginId);
  v.password = user.password;
  v.modemInit = bytes(modem.modemInit);
  v.phone1 = bytes(modem.phone1.trimmed());
  v.phone2 = bytes(modem.phone2.trimmed());
  // An empty send folder stays empty instead of being passed to outFolder.
  v.outFolder = user.sendDir.trimmed().isEmpty() ? QString() : tessel::outFolder(user.sendDir);
  v.receiveFolder = tessel::folderPath(user.recvDir);
  v.resultFolder = s.resultDir();
  v.compress = user.option(tessel::Option::Compress);
  v.resultCheck = user.option(tessel::Option::Result);
  v.receiveExtras = receiveExtras(modeNumber, s.conditions());
  v.resultExtras = resultExtras(modeNumber, s.conditions());

  session::TransferOutcome& outcome = run.outcome;
  // Checked before any dialling, so a receiving mode without a receive folder never touches the
  // line.
  if (session::receivesDocuments(mode) && v.receiveFolder.isEmpty()) {
    notifier.notice(QStringLiteral("수신 디렉토리가 설정되어 있지 않습니다."));
    port.close();
    run.preparationFailed = session::kNotReached;  // nothing ran: the results stay unset
    return run;
  }
  if (session::sends(mode)) {
    const mailbox::PrepareResult prepared = s.prepareSend();
    // A failed preparation ends the session, except in SendReceive when there were simply no
    // files.
    if (!prepared.ok && (mode != session::Mode::SendReceive || !prepared.noFiles)) {
      port.close();
      run.preparationFailed = prepared.code;
      return run;
    }
    // A send/receive session with nothing to send only receives.
    v.sendDue = prepared.ok;
    outcome.files = prepared.files;
  }

  const auto status = [&notifier](const QString& t) { notifier.progress(t); };
  SessionHost host(s);
  // Built once, outside the loop, so the dial phase, the counters and the flags survive the rerun
  // with the second number.
  Interpreter interpreter(port, host, v);
  const QString folder = tessel::folderPath(user.scriptDir);
  QString type = modem.connect1;
  bool second = false;
  for (;;) {
    // The last argument tells the script choice that a send/receive session has nothing to send.
    const QString name = scriptFileName(modeNumber, type, second, mode == session::Mode::SendReceive && !v.sendDue);
    if (name.isEmpty()) {
      // The host has no command for the reception-result lists: only the internet road brings them.
      if (mode == session::Mode::ReceiveListSelected || mode == session::Mode::ReceiveListAll)
        notifier.notice(QStringLiteral("모뎀 접속으로는 수신결과 리스트를 받을 수 없습니다.\n인터넷(TCP) 접속으로 조회하십시요."));
      else
        notifier.notice(QStringLiteral("모뎀 접속형태(%1)에 맞는 스크립트가 없습니다.\n모뎀접속 환경설정을 확인하십시요.").arg(type));
      break;
    }
    const QString path = folder.isEmpty() ? name : QDir(folder).filePath(name);
    if (!QFileInfo(path).isFile()) {
      notifier.notice(QStringLiteral("스크립트 파일이 없습니다.\n%1").arg(QDir::toNativeSeparators(path)));
      break;
    }
    notifier.progress(QStringLiteral("전송 준비중입니다."));
    const LoadedScript script = loadScript(path);
    if (!script.ok()) {
      notifier.notice(script.error);
      notifier.progress(QStringLiteral("BuildScriptTable() Fail"));
      break;
    }
    const int code = interpreter.run(script.statements);
    if (code == kRunSwitchNumber) {
      // Only the second phase moves on to connect2. A switch request in any other phase just
      // reports the disconnect and stops.
      if (interpreter.phase() == DialPhase::Second) {
        notifier.progress(QStringLiteral("[첫번째 전화번호 접속실패]"));
        notifier.progress(QStringLiteral("[두번째 전화번호 시도]"));
        type = modem.connect2;
        second = true;
        continue;
      }
      notifier.progress(QStringLiteral("접속을 단절합니다."));
    } else if (code == kRunCancelled) {
      // Hangs up before the message box, so the line drops while the notice is shown.
      hangUp(port, status);
      notifier.notice(QStringLiteral("사용자 요청으로 시스템이 종료되었습니다."));
    } else if (code == kRunLineFailed) {
      notifier.notice(QStringLiteral("\r\n모뎀상태를 점검하십시오!."));
    }
    break;
  }
  // Reached from every break, including a missing or unloadable script, so the port is always hung
  // up and closed.
  hangUp(port, status);
  port.close();

  const ScriptFlags& f = interpreter.flags();
  outcome.sent = f.sent;
  // An upload the host never confirmed leaves f.sent false and counts as a failed send.
  outcome.sendFailed = session::sends(mode) && !f.sent;
  outcome.batchReceived = f.received;
  outcome.nothingWaiting = f.nothingWaiting;
  // A receive fails only when nothing arrived and the host did not report that nothing was
  // waiting.
  outcome.receiveFailed = session::receivesDocuments(mode) && !f.received && !f.nothingWaiting;
  // A list that arrived and the host's "none" both count as a successful result list.
  outcome.deliveryListOk = f.deliveryReceived || f.deliveryNone;
  outcome.resultListOk = outcome.deliveryListOk;
  outcome.noticeReceived = f.noticeReceived;
  return run;
}

std::optional<int> ModemSearch::searchModem(const tessel::comm::ModemSettings& settings,
                                            const std::function<void(const QString&)>& label) {
  // Tries the ports in order at 9600 and returns the first one whose modem answers AT with OK
  // within 3000 ms.
  for (int number = 1; number <= tessel::comm::kPortCount; ++number) {
    if (label) label(QStringLiteral("COM%1 찾기중...").arg(number));
    SerialModemPort port;
    port.setTick([] {
      QCoreApplication::processEvents();
      // Keeps the window responsive. Since it always returns true, the probe cannot be cancelled.
      return true;
    });
    if (!port.open(settings.device(number), QStringLiteral("9600"))) continue;
    // Lets the modem settle, then drops stale bytes so that an old OK cannot match.
    port.delay(200);
    port.clearBuffers();
    port.send("AT\r");
    port.setWaitTimeout(3000);
    const bool answered = port.waitFor({"OK"}) == 0;
    port.close();
    if (answered) return number;
  }
  return std::nullopt;
}

}  // namespace dialup
