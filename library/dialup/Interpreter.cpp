/*
 * Runs a parsed dial-up script over a modem line. run() indexes labels and then steps through the
 * statements, with execute() sending each keyword to a handler that returns a Step: go on, jump,
 * or end with a result code. The handlers share interpreter state: the wait-jump label, per-label
 * pass counters, the dial phase and attempt counts, OTP state and flags_, which records what was
 * sent or received. Transfers synchronise on NAK, exchange command texts through request(), hand
 * the line to the port's transfer and move the single received file into place. report() turns an
 * unsuccessful result into status lines and notices, hanging up where needed.
 */
#include "library/dialup/Interpreter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "common/Cp949.h"
#include "library/protocol/TcpProtocol.h"

namespace dialup {

namespace {

const QString kSendFile = QStringLiteral("SENDFILE.TMP");
// CP949 bytes of the OTP prompt and markers; if encoding fails they are empty, and waitStr then
// skips those checks.
const QByteArray kOtpPrompt = QByteArray("## QSK ") + cp949::encode(QStringLiteral("단말기에 ")).value_or(QByteArray());
const QByteArray kAuthFailed = cp949::encode(QStringLiteral("인증실패")).value_or(QByteArray());
const QByteArray kOtpEnd = cp949::encode(QStringLiteral("을")).value_or(QByteArray());

// Time to wait for NAK on each sync attempt, and the pause between attempts.
constexpr int kSyncWaitMs = 5000;
// request() gives up at this many NAKs, counted across every request that shares one counter.
constexpr int kNakTries = 5;

int number(const QString& text) {
  // The leading digits, as a C library reads a number; nothing readable counts as 0.
  QString digits;
  const QString t = text.trimmed();
  for (qsizetype i = 0; i < t.size(); ++i) {
    if (t[i].isDigit() || (i == 0 && (t[i] == u'-' || t[i] == u'+'))) digits += t[i];
    else break;
  }
  // toInt on an empty string or a lone sign fails and gives 0; e.g. " 12ab" reads as 12 and "-3"
  // as -3.
  return digits.toInt();
}

// A script's seconds as milliseconds; a count too large for the clock waits as long as it can
// rather than wrapping round to a negative wait.
int milliseconds(int seconds) { return std::clamp(seconds, 0, std::numeric_limits<int>::max() / 1000) * 1000; }

// Labels compare on their first kMaxLabel characters, so longer names sharing that prefix are one
// label, and the first definition wins in run().
QString labelKey(const QString& name) { return name.left(kMaxLabel); }

}  // namespace

// Each non-empty extra adds a space-led tag to the request; when all are empty the result is
// empty.
QString RequestExtras::text() const {
  QString out;
  if (!status.isEmpty()) out += u' ' + status;
  if (!time.isEmpty()) out += QStringLiteral(" time:") + time;
  if (!partner.isEmpty()) out += QStringLiteral(" addr:") + partner;
  if (!docName.isEmpty()) out += QStringLiteral(" msg:") + docName;
  return out;
}

// Up to three rounds while the carrier persists. Each round drops and raises DTR, sends the "+"
// escape and waits for OK, sending ATH0 when no OK came or DTR cannot hang up. The wait timeout is
// restored and the port closed afterwards.
void hangUp(ModemPort& port, const std::function<void(const QString&)>& status) {
  if (!port.isOpen()) return;
  // Cancellation is off so the hang-up runs to the end even after the user asked to stop.
  port.setCancellable(false);
  const int saved = port.waitTimeout();
  for (int round = 0; round < 3 && port.carrier(); ++round) {
    port.setDtr(false);
    port.delay(200);
    port.setDtr(true);
    port.setWaitTimeout(3000);
    port.clearBuffers();
    for (int i = 0; i < 3; ++i) {
      port.send("+");
      port.delay(200);
    }
    const int answer = port.waitFor({"OK"});
    if (answer == ModemPort::kLineLost) break;  // the call ended meanwhile
    const bool attention = answer == 0;
    // A line that cannot drop DTR cannot hang up that way: the modem is asked to, as the DTR
    // drop would have told it.
    if (!attention || !port.dtrHangsUp()) {
      port.delay(200);
      port.clearBuffers();
      port.send("ATH0\r");
      // Neither the escape nor ATH0 got an OK: the line is taken as already cut and the rounds
      // stop.
      if (port.waitFor({"OK"}) != 0 && !attention) {
        if (status) status(QStringLiteral("접속이 단절되었습니다."));
        break;
      }
    }
  }
  port.setWaitTimeout(saved);
  port.close();
  port.setCancellable(true);
}

Interpreter::Interpreter(ModemPort& port, ScriptHost& host, ScriptValues values)
    : port_(port), host_(host), v_(std::move(values)) {}

// Falls back to Latin-1 when the text has no CP949 form.
QByteArray Interpreter::encode(const QString& text) const {
  return cp949::encode(text).value_or(text.toLatin1());
}

// Sending needs a send that is due and mode 20 or 23; modes 21–23 receive and 24–25 fetch results.
bool Interpreter::canSend() const { return v_.sendDue && (v_.mode == 20 || v_.mode == 23); }
bool Interpreter::receiveMode() const { return v_.mode == 21 || v_.mode == 22 || v_.mode == 23; }
bool Interpreter::resultMode() const { return v_.mode == 24 || v_.mode == 25; }

std::optional<int> Interpreter::findLabel(const QString& name) const {
  const auto it = labels_.constFind(labelKey(name));
  if (it == labels_.constEnd()) return std::nullopt;
  return *it;
}

// Labels are indexed first so forward jumps work; a name defined twice keeps its first index.
int Interpreter::run(const std::vector<Statement>& statements) {
  statements_ = &statements;
  labels_.clear();
  for (int i = 0; i < static_cast<int>(statements.size()); ++i) {
    const Statement& s = statements[static_cast<std::size_t>(i)];
    if (s.keyword == Keyword::Label && !s.args.isEmpty() && !labels_.contains(labelKey(s.args[0])))
      labels_.insert(labelKey(s.args[0]), i);
  }
  // Pass counters, the wait label, display and the warning start fresh on each run; the dial
  // phase, attempt counts, OTP state and flags_ are left as they were.
  passes_.assign(statements.size(), 0);
  waitLabel_.reset();
  display_ = false;
  warning_.clear();

  const int count = static_cast<int>(statements.size());
  int i = 0;
  while (i < count) {
    const Statement& s = statements[static_cast<std::size_t>(i)];
    if (host_.cancelRequested()) {
      report(kRunCancelled, s);
      return kRunCancelled;
    }
    // Progress runs 0–94 by statement index; e.g. statement 10 of 20 shows 10 × 95 / 20 = 47.
    host_.percent(i * 95 / count);
    if (display_) host_.status((QStringList{s.name} + s.args).join(QStringLiteral("  ")));
    const Step step = execute(i);
    if (step.kind == Step::End) {
      if (step.value != kRunDone) report(step.value, s);
      return step.value;
    }
    // A jump to the current statement moves on to the next one instead, so a statement cannot
    // re-run itself endlessly.
    i = step.kind == Step::Jump && step.value != i ? step.value : i + 1;
  }
  return kRunDone;
}

void Interpreter::report(int code, const Statement& s) {
  const QString what = QStringLiteral("%1 %2").arg(s.name, s.arg(0));
  switch (code) {
    case kRunScriptError:
      // Script errors stay silent once any transfer has happened.
      if (!flags_.anyTransfer()) host_.notice(QStringLiteral("스크립트 오류: %1 !").arg(what));
      break;
    case kRunNoFileName: host_.notice(QStringLiteral("No file name(%1)").arg(s.arg(0))); break;
    case kRunForced:
      host_.status(QStringLiteral("스크립트: 시스템을 강제 단절합니다."));
      // A forced end hangs up first, then explains with a Warning text if one was set, with a
      // connection-failure notice if nothing was transferred, or else with a status line.
      hangUp(port_, [this](const QString& t) { host_.status(t); });
      if (!warning_.isEmpty()) {
        host_.notice(warning_);
        host_.status(QStringLiteral("스크립트 처리오류: %1").arg(what));
      } else if (!flags_.anyTransfer()) {
        host_.notice(QStringLiteral("스크립트 처리오류: %1\n%2").arg(what, QStringLiteral("망접속에 실패했습니다. 다시 시도하십시요.")));
      } else {
        host_.status(QStringLiteral("스크립트 처리오류: %1").arg(what));
      }
      break;
    case kRunOtpCancelled: host_.notice(QStringLiteral("QSK를 취소하였습니다.")); break;
    case kRunCancelled:
      // abort() stops the port's current work before the notice.
      port_.abort();
      host_.notice(QStringLiteral("수신중 오류발생(%1)").arg(s.name));
      break;
    case kRunSendFailed:
    case kRunLineFailed: {
      port_.abort();
      const bool receiving = s.keyword == Keyword::RcvFile || s.keyword == Keyword::RcvRslt || s.keyword == Keyword::Informa;
      host_.notice((receiving ? QStringLiteral("수신중 오류발생(%1)") : QStringLiteral("송신 오류발생(%1)")).arg(s.name));
      break;
    }
    default: break;
  }
}

Interpreter::Step Interpreter::execute(int index) {
  const Statement& s = (*statements_)[static_cast<std::size_t>(index)];
  const bool has = !s.args.isEmpty();
  switch (s.keyword) {
    case Keyword::Label: return label(index);
    case Keyword::Comment:
    case Keyword::Echo:
    case Keyword::HookOn:
    case Keyword::RecvStr:
    case Keyword::Exit:
    case Keyword::LogConn:
    case Keyword::SendDir:
    case Keyword::RecvDir:
    // Keywords that have no effect here.
    case Keyword::IcCard: return goOn();
    case Keyword::Beep: {
      if (!has) return end(kRunScriptError);
      const int seconds = number(s.args[0]);
      // Zero or negative seconds skip the beep and the wait.
      if (seconds <= 0) return goOn();
      host_.beep();
      // delay returns false when the wait was cancelled.
      return port_.delay(milliseconds(seconds)) ? goOn() : end(kRunCancelled);
    }
    case Keyword::Delay:
      if (!has) return end(kRunScriptError);
      return port_.delay(milliseconds(number(s.args[0]))) ? goOn() : end(kRunCancelled);
    case Keyword::Display:
      // Any argument other than ON (in any case), or none, turns display off.
      display_ = s.arg(0).compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0;
      return goOn();
    case Keyword::SetWJmp: {
      if (!has) return end(kRunScriptError);
      // The name is upper-cased before the lookup here, unlike the other label lookups.
      const std::optional<int> target = findLabel(s.args[0].toUpper());
      if (!target) return end(kRunScriptError);
      waitLabel_ = *target;
      return goOn();
    }
    case Keyword::SetWSec:
      if (!has) return end(kRunScriptError);
      port_.setWaitTimeout(milliseconds(number(s.args[0])));
      return goOn();
    case Keyword::SndFile: return sndFile(s);
    case Keyword::RcvFile: return rcvFile(s);
    case Keyword::RcvRslt: return rcvRslt(s);
    case Keyword::Informa: return hostFile(true);
    case Keyword::SendStr: return sendStr(s);
    case Keyword::WaitStr: return waitStr(s);
    case Keyword::Jump: {
      if (!has) return end(kRunScriptError);
      // An empty target jumps to the wait label, or goes on if none is set.
      if (s.args[0].isEmpty()) return waitLabel_ ? jumpTo(*waitLabel_) : goOn();
      const std::optional<int> target = findLabel(s.args[0]);
      return target ? jumpTo(*target) : end(kRunScriptError);
    }
    case Keyword::ClRetry: {
      const std::optional<int> target = has && !s.args[0].isEmpty() ? findLabel(s.args[0]) : std::nullopt;
      return target ? jumpTo(*target) : end(kRunScriptError);
    }
    case Keyword::Message:
      if (!has) return end(kRunScriptError);
      host_.status(s.args[0]);
      return goOn();
    case Keyword::Quit: return end(kRunDone);
    case Keyword::Ask:
      if (!has) return end(kRunScriptError);
      // A refusal answers N to the host, waits for its ACK and ends the run as forced.
      if (host_.ask(s.args[0])) return goOn();
      port_.clearBuffers();
      port_.send("N");
      port_.waitFor({"ACK"});
      return end(kRunForced);
    case Keyword::Warning:
      if (!has) return end(kRunScriptError);
      host_.status(s.args[0]);
      // Kept so that report() shows this text instead of the generic failure notice.
      warning_ = s.args[0];
      return end(kRunForced);
  }
  return goOn();
}

// Each visit sets the wait label to this name's first definition. The first visit arms the counter
// with count (at least 1) and later visits count it down. With count 3, the fourth visit decides
// and the fifth arms the counter again.
Interpreter::Step Interpreter::label(int index) {
  const Statement& s = (*statements_)[static_cast<std::size_t>(index)];
  if (s.args.isEmpty()) return end(kRunScriptError);
  const bool counted = s.args.size() > 1 && !s.args[1].isEmpty();
  const int count = counted ? number(s.args[1]) : 1;
  waitLabel_ = findLabel(s.args[0]).value_or(index);
  int& pass = passes_[static_cast<std::size_t>(index)];
  if (pass <= 0) {
    pass = std::max(count, 1);
    return goOn();
  }
  const int was = pass--;
  if (was == 1 && counted) {
    ++redials_;
    // Fewer dials than count so far: the run ends as forced.
    if (dialAttempts_ < count) return end(kRunForced);
    // Out of passes with every dial tried: the next number, or none.
    if (phase_ == DialPhase::First) {
      phase_ = DialPhase::Second;
      // The second number starts its attempt counts from zero; after it, no number is left.
      dialAttempts_ = redials_ = 0;
    } else {
      phase_ = DialPhase::None;
    }
    return end(kRunSwitchNumber);
  }
  return goOn();
}

Interpreter::Step Interpreter::sendStr(const Statement& s) {
  if (s.args.isEmpty()) return end(kRunScriptError);
  const QString arg = s.args[0];
  QByteArray bytes;
  // Arguments starting with "?" send stored values followed by CR; anything else is sent as script
  // text.
  if (arg == QLatin1String("?LOGNID")) {
    bytes = v_.loginId + '\r';
  } else if (arg == QLatin1String("?PASSWD")) {
    bytes = v_.password + '\r';
  } else if (arg == QLatin1String("?MINIT")) {
    bytes = v_.modemInit + '\r';
  } else if (arg == QLatin1String("?DIALNO")) {
    const QByteArray phone = phase_ == DialPhase::First ? v_.phone1 : v_.phone2;
    // Each ?DIALNO counts as one dial attempt, which label() compares with its count.
    ++dialAttempts_;
    host_.status(QStringLiteral("접속 전화번호 [ %1 ] %2번째시도").arg(cp949::decodeLossy(phone)).arg(dialAttempts_));
    bytes = "ATDT" + phone + '\r';
  } else if (arg == QLatin1String("?OTPRES")) {
    ++otpAttempts_;
    // From the second answer on, the user is told the previous one was wrong.
    if (otpAttempts_ >= 2) host_.notice(QStringLiteral("QSK 결과값 오류 입니다. 다시 입력하여 주십시오."));
    const std::optional<QByteArray> answer = host_.otpResponse(otpRandom_);
    if (!answer) {
      // No answer from the user: hang up and end with the OTP-cancelled code.
      hangUp(port_, [this](const QString& t) { host_.status(t); });
      return end(kRunOtpCancelled);
    }
    bytes = *answer + '\r';
  } else {
    bytes = encode(arg);
    // In literal text "|" stands for CR and double quotes are dropped.
    bytes.replace('|', '\r');
    bytes.replace('"', QByteArray());
  }
  // Buffers are cleared before sending so a following WAITSTR sees only the reply.
  port_.clearBuffers();
  port_.send(bytes);
  return goOn();
}

Interpreter::Step Interpreter::waitStr(const Statement& s) {
  if (s.args.isEmpty()) return end(kRunScriptError);
  QList<QByteArray> texts;
  // Arguments alternate text and label: the texts are at even positions and their targets at odd
  // ones.
  for (qsizetype i = 0; i < s.args.size(); i += 2) texts << encode(s.args[i]);
  const int r = port_.waitFor(texts);
  if (r == ModemPort::kStopped) return end(kRunCancelled);
  // Timeout or lost line: jump to the wait label if one is set, else go on.
  if (r < 0) return waitLabel_ ? jumpTo(*waitLabel_) : goOn();
  const QByteArray& text = texts[r];
  if (!kOtpPrompt.isEmpty() && text.startsWith(kOtpPrompt)) {
    // The random number follows the prompt, up to "을".
    const int saved = port_.waitTimeout();
    // A 100 ms window for the end marker; the previous timeout is put back right after.
    port_.setWaitTimeout(100);
    const int found = port_.waitFor({kOtpEnd});
    port_.setWaitTimeout(saved);
    if (found != 0) {
      otpRandom_.clear();
      host_.notice(QStringLiteral("OTP Random Number수신오류"));
    } else {
      // The marker is cut off the end of what was received, and the rest, trimmed, is the random
      // number that ?OTPRES passes to the host.
      otpRandom_ = cp949::decodeLossy(port_.received().chopped(kOtpEnd.size())).trimmed();
    }
    // Only the first prompt in the interpreter's life shows the QSK user notice.
    if (++otpPrompts_ == 1) host_.notice(QStringLiteral("귀하는 Quell Secret Key(QSK) 사용자입니다."));
    return goOn();
  }
  if (!kAuthFailed.isEmpty() && text.startsWith(kAuthFailed)) {
    // The final failure notice appears only after more than two answers.
    if (otpAttempts_ > 2) host_.notice(QStringLiteral("QSK 인증 실패입니다."));
    return goOn();
  }
  // The label for match r sits right after its text; e.g. r = 1 reads argument 3.
  const qsizetype at = 2 * static_cast<qsizetype>(r) + 1;
  if (at >= s.args.size() || s.args[at].isEmpty()) return goOn();
  const std::optional<int> target = findLabel(s.args[at]);
  return target ? jumpTo(*target) : end(kRunScriptError);
}

// Up to three tries, each sending CR and waiting for NAK, with 5 s pauses between them; the
// caller's wait timeout is restored on every exit.
Interpreter::Sync Interpreter::synchronise() {
  const int saved = port_.waitTimeout();
  Sync result = Sync::Lost;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt > 0 && !port_.delay(kSyncWaitMs)) {
      result = Sync::Cancelled;
      break;
    }
    port_.clearBuffers();
    port_.send("\r");
    port_.setWaitTimeout(kSyncWaitMs);
    const int r = port_.waitFor({"NAK"});
    if (r == 0) {
      result = Sync::Ready;
      break;
    }
    if (r == ModemPort::kStopped) {
      result = Sync::Cancelled;
      break;
    }
    // A lost line stops the retries; the result stays Lost.
    if (r == ModemPort::kLineLost) break;  // no use asking a line that is gone
  }
  port_.setWaitTimeout(saved);
  return result;
}

// Resends text after each NAK until some other answer comes. naks belongs to the caller, so the
// limit can span several requests; when answers holds no NAK, the first reply is returned as it
// is.
int Interpreter::request(const QByteArray& text, const QList<QByteArray>& answers, int* naks) {
  QList<QByteArray> watched = answers;
  const int nakIndex = static_cast<int>(watched.indexOf("NAK"));
  for (;;) {
    port_.clearBuffers();
    // A failed send is reported as a lost line.
    if (!port_.send(text)) return ModemPort::kLineLost;
    const int r = port_.waitFor(watched);
    if (r != nakIndex || nakIndex < 0) return r;
    // At kNakTries NAKs the request stops with kNakLimit, which callers handle apart from the
    // port's own codes.
    if (++*naks >= kNakTries) return kNakLimit;
  }
}

bool Interpreter::lineGone() { return !port_.carrier(); }

// Pumps host events while the port is busy and keeps the window from closing until the transfer
// has stopped.
bool Interpreter::runTransfer() {
  host_.setCloseEnabled(false);
  bool tooLarge = false;
  while (port_.busy()) {
    host_.processEvents();
    // A host that sends without end is stopped where the TCP road stops a download.
    if (port_.bytesTransferred() > protocol::kMaxDownloadBytes) {
      port_.abort();
      // The loop keeps pumping until the aborted transfer stops being busy; the result is then
      // false.
      tooLarge = true;
    }
  }
  host_.setCloseEnabled(true);
  return !tooLarge && !port_.transferFailed();
}

// Receives into a private .zmodem folder so that exactly one new file can be identified, then
// renames it to target in folder; the work folder is removed at the end whether or not this
// succeeds.
bool Interpreter::receiveInto(const QString& folder, const QString& target, QString* error) {
  const QDir dir(folder);
  const QString work = dir.filePath(QStringLiteral(".zmodem"));
  QDir(work).removeRecursively();  // what a cut session left
  if (!QDir().mkpath(work)) {
    *error = QStringLiteral("%1: 작업 폴더를 만들 수 없습니다.").arg(work);
    return false;
  }
  bool ok = port_.receiveFile(work) && runTransfer();
  if (!ok) *error = port_.transferError();
  // Hidden files count too.
  const QStringList got = QDir(work).entryList(QDir::Files | QDir::Hidden);
  // No file and several files are both errors; e.g. two files give the count 2.
  if (ok && got.size() != 1) {
    *error = QStringLiteral("수신된 파일이 %1개입니다.").arg(got.size());
    ok = false;
  }
  if (ok) {
    // The file takes its place whole: rename replaces an older one at once.
    const QByteArray from = QFile::encodeName(QDir(work).filePath(got.front()));
    const QByteArray to = QFile::encodeName(dir.filePath(target));
    if (std::rename(from.constData(), to.constData()) != 0) {
      *error = QStringLiteral("%1: 수신파일을 옮길 수 없습니다.").arg(dir.filePath(target));
      ok = false;
    }
  }
  QDir(work).removeRecursively();
  return ok;
}

// Goes on silently when sending is not due or SENDFILE.TMP is missing. Otherwise it syncs and
// negotiates VERSION1: ACK enables result confirmation and the NAK limit disables it. It then
// requests SZ, sends the file and checks the outcome.
Interpreter::Step Interpreter::sndFile(const Statement& s) {
  if (!canSend()) return goOn();
  phase_ = DialPhase::None;
  host_.status(QStringLiteral("EDI 송신시작..."));
  const QString path = QDir(v_.outFolder).filePath(kSendFile);
  if (!QFileInfo(path).isFile()) return goOn();
  switch (synchronise()) {
    case Sync::Ready: break;
    case Sync::Cancelled: return end(kRunCancelled);
    case Sync::Lost:
      host_.notice(QStringLiteral("통신이 단절되었습니다. 재시도 하십시요.[ES:송신 실패]"));
      return end(kRunLineFailed);
  }
  if (s.args.isEmpty()) {
    host_.notice(QStringLiteral("스크립트 파일오류입니다. [ES:송신실패]"));
    return goOn();
  }
  // One NAK count covers both VERSION1 and SZ, so NAKs spent on VERSION1 leave fewer for SZ.
  int naks = 0;
  bool confirm = true;
  int r = request("VERSION1\r", {"ACK", "NAK"}, &naks);
  if (r == ModemPort::kStopped) return end(kRunCancelled);
  if (r == 0) {
    host_.status(QStringLiteral("송신결과확인 설정"));
  } else if (r == kNakLimit) {
    confirm = false;
    host_.status(QStringLiteral("송신결과확인 미설정 "));
  } else {
    host_.notice(QStringLiteral("서버에서 응답이 없습니다.[ES:송신실패]"));
    return end(kRunSendFailed);
  }
  r = request("SZ\r", {"ACK", "NAK"}, &naks);
  if (r == ModemPort::kStopped) return end(kRunCancelled);
  if (r == kNakLimit) {
    host_.notice(QStringLiteral("서버와 송신을 진행할수 없습니다.[ES:송신실패]"));
    return end(kRunSendFailed);
  }
  if (r != 0) {
    host_.notice(QStringLiteral("서버에서 응답이 없습니다.[ES:송신실패]"));
    return end(kRunSendFailed);
  }
  const qint64 size = QFileInfo(path).size();
  // Checked again just before the transfer, after the exchange with the host.
  if (!QFileInfo(path).isFile()) {
    host_.notice(QStringLiteral("전송파일(%1) 존재 하지않습니다. [ES:송신실패]").arg(QDir::toNativeSeparators(path)));
    return end(kRunSendFailed);
  }
  if (!port_.sendFile(path) || !runTransfer()) {
    host_.notice(QStringLiteral("송신작업중 오류가 발생하였습니다.[ES:송신실패]"));
    if (!port_.transferError().isEmpty()) host_.status(port_.transferError());
    return end(kRunLineFailed);
  }
  if (confirm) {
    // Confirmation is "|" followed by one of three words; no "|" counts as no answer.
    int done = port_.waitFor({"|"});
    if (done == 0) done = port_.waitFor({"UPLOADOK", "UPLOADFAIL1", "UPLOADFAIL2"});
    else done = -1;
    switch (done) {
      case 0:
        host_.status(QStringLiteral("전송 성공 !"));
        flags_.sent = true;
        break;
      case 1: host_.notice(QStringLiteral("파일전송에 실패하였습니다. 재전송하여 주십시오.[ES:송신실패]")); return end(kRunSendFailed);
      case 2: host_.notice(QStringLiteral("파일헤더정보 오류. 헤더수정후 재전송하십시오.[ES:송신실패]")); return end(kRunSendFailed);
      case ModemPort::kStopped: return end(kRunCancelled);
      default:
        host_.notice(QStringLiteral("서버에서 응답이 없습니다. 송신결과 미확인.[ES:송신실패]"));
        return end(kRunSendFailed);
    }
  } else {
    // Without confirmation, only the byte count shows that the whole file went out.
    if (port_.bytesTransferred() != size) {
      host_.notice(QStringLiteral("송신작업중 오류가 발생하였습니다.[ESF:송신실패]"));
      return end(kRunLineFailed);
    }
    // Complete, but the host never said it took the file: not counted as sent, so that the
    // user looks at the delivery results before sending the same documents again.
    host_.status(QStringLiteral("송신 완료 !"));
    host_.notice(QStringLiteral("송신결과를 확인할 수 없습니다. 배달결과를 조회한 후 다시 송신하십시오."));
    flags_.sendUnconfirmed = true;
    return end(kRunDone);
  }
  // In mode 20 with result checking, delivery results are fetched right away; only an End from
  // that fetch ends the run.
  if (v_.resultCheck && v_.mode == 20) {
    const Step delivered = hostFile(false);
    if (delivered.kind == Step::End) return delivered;
  }
  return goOn();
}

// RCVFILE and RCVRSLT: the same conversation with their own texts.
struct Interpreter::Download {
  const char* preparing;   // status line first
  const char* scriptError; // without the second argument
  const char* lost;        // the host does not answer the sync
  QList<QByteArray> answers;  // go on, nothing waiting, NAK
  const char* none;        // nothing waiting
  const char* refused;     // the fifth NAK
  const char* silent;      // no answer
  int ackDelayMs;          // before ("ACK" after the pause) or after (negative) the client's ACK
  QString folder, target;
  const char* failed;      // the transfer failed
  // Set when the host has nothing waiting (answer index 1).
  bool* noneFlag;
  // Set after a file was received and moved into place.
  bool* doneFlag;
};

// The flow shared by RCVFILE and RCVRSLT: sync, send the request, act on answer 0, answer 1, the
// NAK limit or anything else, send ACK with the configured pause and receive into folder/target.
// done is true only when a file arrived.
Interpreter::Step Interpreter::download(const Statement& s, const Download& d, const QString& text, bool* done) {
  *done = false;
  phase_ = DialPhase::None;
  host_.status(QString::fromUtf8(d.preparing));
  if (s.args.size() < 2) {
    host_.notice(QString::fromUtf8(d.scriptError));
    return goOn();
  }
  switch (synchronise()) {
    case Sync::Ready: break;
    case Sync::Cancelled: return end(kRunCancelled);
    case Sync::Lost: host_.notice(QString::fromUtf8(d.lost)); return end(kRunLineFailed);
  }
  int naks = 0;
  const int r = request(encode(text), d.answers, &naks);
  if (r == ModemPort::kStopped) return end(kRunCancelled);
  // Index 1 is the "nothing waiting" word in both answer lists.
  if (r == 1) {
    host_.notice(QString::fromUtf8(d.none));
    *d.noneFlag = true;
    return goOn();
  }
  if (r == kNakLimit) {
    host_.notice(QString::fromUtf8(d.refused));
    return goOn();
  }
  if (r != 0) {
    host_.notice(QString::fromUtf8(d.silent));
    // A silent host ends the run only when the carrier has dropped; otherwise the script goes on.
    return lineGone() ? end(kRunLineFailed) : goOn();
  }
  // A positive delay pauses before the ACK and a negative one after it; e.g. 1000 waits 1 s first,
  // -3000 waits 3 s afterwards.
  if (d.ackDelayMs > 0 && !port_.delay(d.ackDelayMs)) return end(kRunCancelled);
  port_.send("ACK\r");
  if (d.ackDelayMs < 0 && !port_.delay(-d.ackDelayMs)) return end(kRunCancelled);
  QString error;
  if (!receiveInto(d.folder, d.target, &error)) {
    host_.notice(QString::fromUtf8(d.failed));
    if (!error.isEmpty()) host_.status(error);
    return lineGone() ? end(kRunLineFailed) : goOn();
  }
  *d.doneFlag = *done = true;
  return goOn();
}

Interpreter::Step Interpreter::rcvFile(const Statement& s) {
  if (!receiveMode()) return goOn();
  // E.g. "RZ <second argument> comp:1", then the extras and CR.
  const QString text = QStringLiteral("RZ %1 comp:%2").arg(s.arg(1)).arg(v_.compress ? 1 : 0) + v_.receiveExtras.text() + u'\r';
  bool done = false;
  const Step step = download(s,
                             {"EDI 수신준비...", "스크립트 파일오류입니다. [ES: RCVFILE]",
                              "통신이 단절되었습니다. 재시도 하십시요.[ES:수신 실패]", {"ACK", "NOMSG", "NAK"},
                              "수신받을 EDI문서가 없습니다.", "서버와 수신을 진행할수 없습니다.[ES]", "서버에서 응답이 없습니다.[ES]",
                              1000, v_.receiveFolder, QStringLiteral("EDIBATCH"), "수신작업중 오류가 발생하였습니다.[ES]",
                              &flags_.nothingWaiting, &flags_.received},
                             text, &done);
  if (!done) return step;
  host_.status(QStringLiteral("수신작업성공."));
  // Syncs again after the download; the outcome is not checked.
  synchronise();
  // In mode 23, after a confirmed send with result checking, the delivery results follow.
  if (v_.mode == 23 && flags_.sent && v_.resultCheck) return hostFile(false);
  return goOn();
}

Interpreter::Step Interpreter::rcvRslt(const Statement& s) {
  if (!resultMode()) return goOn();
  // The first two arguments, joined by a space, form the request.
  const QString text = s.arg(0) + u' ' + s.arg(1) + v_.resultExtras.text() + u'\r';
  bool done = false;
  const Step step = download(s,
                             {"배달상황 수신준비중입니다...", "스크립트 파일오류입니다. [ES: RCVRSLT]",
                              "통신이 단절되었습니다. 재시도 하십시요.[ES:결과수신 실패]", {"|", "NOMSG", "NAK"},
                              "수신받을 배달상황이 없습니다.", "서버와 수신을 진행할수 없습니다. 재수신 하십시오![ES]",
                              "서버에서 응답이 없습니다. 재수신 하십시오![ES]", -3000, v_.resultFolder, QStringLiteral("RPTEDI"),
                              "배달상황 수신중 중단되었습니다. 재수신 하십시오![ES]", &flags_.deliveryNone, &flags_.deliveryReceived},
                             text, &done);
  if (done) synchronise();
  return step;
}

// With notices true, fetches the notice file with NTZ into notice.inf; otherwise it fetches the
// delivery results with NDZ into RPTEDI, both in resultFolder. A lost sync only shows a notice and
// goes on.
Interpreter::Step Interpreter::hostFile(bool notices) {
  if (notices) phase_ = DialPhase::None;
  else host_.status(QStringLiteral("송신결과를 요청하고 있습니다..."));
  if (!port_.delay(1000)) return end(kRunCancelled);
  switch (synchronise()) {
    case Sync::Ready: break;
    case Sync::Cancelled: return end(kRunCancelled);
    case Sync::Lost: host_.notice(QStringLiteral("통신이 단절되었습니다. 다시한번 접속하여 주시기 바랍니다.")); return goOn();
  }
  if (!port_.delay(5000)) return end(kRunCancelled);
  port_.clearBuffers();
  port_.send(notices ? QByteArray("NTZ\r") : QByteArray("NDZ je s1\r"));
  const int r = port_.waitFor({"ACK", "NOMSG", "NAK"});
  if (r == ModemPort::kStopped) return end(kRunCancelled);
  // Unlike download(), there is no NAK retry here: any answer other than ACK ends the fetch with a
  // message and goes on.
  if (r != 0) {
    if (notices) host_.status(r == 1 ? QStringLiteral("공지사항이 없습니다.") : QStringLiteral("공지사항을 수신할수 없습니다."));
    else if (r == 1) {
      flags_.deliveryNone = true;
      host_.notice(QStringLiteral("송신결과가 없습니다."));
    } else {
      host_.notice(QStringLiteral("송신결과를 수신할수 없습니다."));
    }
    return goOn();
  }
  port_.send("ACK\r");
  host_.status(notices ? QStringLiteral("공지사항 수신중.") : QStringLiteral("송신결과 수신중."));
  QString error;
  if (!receiveInto(v_.resultFolder, notices ? QStringLiteral("notice.inf") : QStringLiteral("RPTEDI"), &error)) {
    host_.notice(notices ? QStringLiteral("공지사항 수신작업중 오류가 발생하였습니다.[ES]")
                         : QStringLiteral("결과 수신작업중 오류가 발생하였습니다.[ES]"));
    if (!error.isEmpty()) host_.status(error);
    return lineGone() ? end(kRunLineFailed) : goOn();
  }
  host_.status(notices ? QStringLiteral("공지사항 수신작업성공.") : QStringLiteral("결과 수신작업성공."));
  (notices ? flags_.noticeReceived : flags_.deliveryReceived) = true;
  return goOn();
}

}  // namespace dialup
