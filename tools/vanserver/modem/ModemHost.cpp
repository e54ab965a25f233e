/*
 * Plays a dial-up modem and a VAN host on one serial device, on its own thread. run reads command
 * lines and passes them to command, which answers AT commands. A dial connects, resets the login
 * state and enters online(), which first runs the ID, password and optional token dialogue and
 * then serves the transfer commands. online ends when the caller says BYE, escapes with +++, goes
 * silent, sends an AT line or the line breaks. call_, stage_, user_, confirm_, escaped_ and
 * pending_ carry state between these steps. Uploads go to Delivery; downloads, delivery lists and
 * notices are written into a temporary work folder and sent after the caller's ACK.
 */
#include "tools/vanserver/modem/ModemHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "common/Cp949.h"
#include "tools/vanserver/ResultList.h"
#include "tools/vanserver/Server.h"

namespace van::modem {

namespace {

// How long offer waits for the caller's ACK before giving up on a file.
constexpr int kAckWaitMs = 30000;
// Three failed passwords, or three failed token answers (counted apart), end the call.
constexpr int kLoginTries = 3;
// Where a broken line cuts a transfer (bytes on the line).
constexpr qint64 kCutAt = 600;

// Keeps only the ASCII digits, e.g. "T9,123" gives "9123". Dialled numbers and busy numbers are
// compared in this form.
QByteArray digits(const QByteArray& text) {
  QByteArray out;
  for (char c : text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

// A work folder that goes away with the request, however it ends.
struct WorkFolder {
  // The folder is made on construction and removed recursively on destruction, so every early
  // return below cleans up.
  explicit WorkFolder(QString p) : path(std::move(p)) { QDir().mkpath(path); }
  ~WorkFolder() { QDir(path).removeRecursively(); }
  QString file(const QString& name) const { return QDir(path).filePath(name); }
  QString path;
};

// The conditions of RZ, RLZ and NDZ: the words after the type. Nothing when one is not understood.
std::optional<Conditions> conditionsOf(const QList<QByteArray>& words, Conditions::Status status) {
  Conditions c;
  c.status = status;
  static const QRegularExpression period(QStringLiteral("^(\\d{12})-(\\d{12})$"));
  for (qsizetype i = 2; i < words.size(); ++i) {
    const QByteArray w = words[i];
    const QByteArray lower = w.toLower();
    if (lower == "s1") c.status = Conditions::Status::New;
    else if (lower == "s2") c.status = Conditions::Status::Both;
    else if (lower == "s3") c.status = Conditions::Status::Received;
    else if (lower.startsWith("comp:")) continue;  // documents always go out as they are stored
    else if (lower.startsWith("addr:")) c.partner = w.mid(5).toUpper();
    else if (lower.startsWith("msg:")) c.name = w.mid(4).toUpper();
    else if (lower.startsWith("time:")) {
      const QRegularExpressionMatch m = period.match(QString::fromLatin1(w.mid(5)));
      if (!m.hasMatch()) return std::nullopt;
      c.from = m.captured(1);
      c.to = m.captured(2);
    } else {
      return std::nullopt;
    }
  }
  return c;
}

// True only when the file opens and every byte is written and flushed.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

}  // namespace

ModemHost::ModemHost(ModemOptions options, ServerContext& context) : o_(std::move(options)), c_(context) {
  // The port is polled every 20 ms.
  port_.setPollMilliseconds(20);
  port_.setStallMilliseconds(30000);
}

bool ModemHost::open(QString* error) {
  if (!port_.open(o_.device, {}, error)) return false;
  log(QStringLiteral("serving calls on %1").arg(o_.device));
  return true;
}

void ModemHost::log(const QString& text) { c_.log.write(QStringLiteral("modem ") + text); }

void ModemHost::say(const QByteArray& text) { port_.send(text); }

// Text that CP949 cannot encode goes out as Latin-1 instead of being dropped.
void ModemHost::sayText(const QString& text) { say(cp949::encode(text).value_or(text.toLatin1())); }

// A line ends at CR. While online, "+++" also ends the wait and sets escaped_. On timeout, loss or
// escape the result is false. The CR is cut and LF bytes are removed, so both CR LF and LF CR
// endings give the same line.
bool ModemHost::readLine(QByteArray* line, int timeoutMs, bool online) {
  QList<QByteArray> ends{"\r"};
  if (online) ends << "+++";
  const int r = port_.waitFor(ends, timeoutMs);
  if (r == 1) {
    escaped_ = true;
    return false;
  }
  if (r != 0) return false;
  QByteArray text = port_.lastWaitText();
  text.chop(1);
  text.replace('\n', QByteArray());
  *line = text.trimmed();
  return true;
}

void ModemHost::run() {
  // A line that online() left in pending_ is handled before anything new is read.
  while (!stop_) {
    QByteArray line;
    if (!pending_.isEmpty()) {
      line = pending_;
      pending_.clear();
    } else if (!readLine(&line, 500, false)) {
      // A lost line ends run and with it the modem thread; a mere timeout just polls again.
      if (port_.lineLost()) {
        log(QStringLiteral("the line went away"));
        return;
      }
      continue;
    }
    // Under the silent fault every command is read and ignored, so the caller's modem never
    // answers.
    if (o_.fault == QLatin1String("silent") || line.isEmpty()) continue;
    command(line);
  }
}

void ModemHost::command(const QByteArray& line) {
  // "at d 123" becomes "ATD123". The last "AT" wins, so "+++ATH" is handled as "H".
  QByteArray cmd = line.toUpper();
  cmd.replace(' ', QByteArray());
  // A modem finds its command by the "AT" in front; what comes before is noise ("+++" sent
  // to a modem that was not in a call).
  const qsizetype at = cmd.lastIndexOf("AT");
  if (at < 0) return;
  cmd = cmd.mid(at + 2);
  if (cmd.startsWith('D')) {
    // A second dial during a call is an error.
    if (call_) {
      say("\r\nERROR\r\n");
      return;
    }
    const QByteArray number = digits(cmd);
    for (const QString& busy : o_.busyNumbers) {
      const QByteArray b = digits(busy.toLatin1());
      // A busy number matches as a suffix of the dialled digits, e.g. busy "123" catches "9123".
      // Empty busy numbers match nothing.
      if (!b.isEmpty() && number.endsWith(b)) {
        log(QStringLiteral("dial %1: busy").arg(QString::fromLatin1(number)));
        say("\r\nBUSY\r\n");
        return;
      }
    }
    log(QStringLiteral("dial %1: connected").arg(number.isEmpty() ? QStringLiteral("(leased line)") : QString::fromLatin1(number)));
    call_ = true;
    // Each dial starts a fresh login: stage, ID, user, both try counters and the VERSION1
    // confirmation are reset.
    stage_ = Stage::Id;
    id_.clear();
    user_.clear();
    tries_ = otpTries_ = 0;
    confirm_ = false;
    say("\r\nCONNECT 9600\r\n");
    sayText(QStringLiteral("\r\n가온 EDI 서비스 (VAN)\r\nID: "));
    // An escape keeps call_ true, so a later ATO resumes the same logged-in session.
    if (online() == CallEnd::HungUp) call_ = false;
    return;
  }
  // ATO returns to an existing call without logging in again; with no call it answers NO CARRIER.
  if (cmd.startsWith('O')) {
    if (!call_) {
      say("\r\nNO CARRIER\r\n");
      return;
    }
    say("\r\nCONNECT 9600\r\n");
    if (online() == CallEnd::HungUp) call_ = false;
    return;
  }
  // H, Z and &F end a call; every other AT command, and these ones without a call, just get OK.
  if ((cmd.startsWith('H') || cmd.startsWith('Z') || cmd.startsWith("&F")) && call_) {
    call_ = false;
    log(QStringLiteral("%1 hung up").arg(user_.isEmpty() ? QStringLiteral("the caller") : QString::fromLatin1(user_)));
  }
  say("\r\nOK\r\n");
}

void ModemHost::hangUp() {
  say("\r\nNO CARRIER\r\n");
  call_ = false;
}

// Used only by the cut faults, so the caller sees the transfer break before the carrier drops.
void ModemHost::lineBreaks() {
  // The caller's modem notices the lost carrier after a moment (its S10 delay), not at once:
  // its transfer program has ended by then.
  port_.delay(1000);
  hangUp();
}

ModemHost::CallEnd ModemHost::online() {
  for (;;) {
    QByteArray line;
    // A wait is idleSeconds long. Escape returns without hanging up; silence hangs up unless the
    // line itself is gone, where nothing can be said.
    if (!readLine(&line, o_.idleSeconds * 1000, true)) {
      if (escaped_) {
        escaped_ = false;
        say("\r\nOK\r\n");
        return CallEnd::Escaped;
      }
      if (!port_.lineLost()) {
        log(QStringLiteral("caller silent: hung up"));
        hangUp();
      }
      return CallEnd::HungUp;
    }
    // Until the stage is Ready, every line feeds the login dialogue, and a false result from login
    // ends the call.
    if (stage_ != Stage::Ready) {
      if (!login(line)) {
        hangUp();
        return CallEnd::HungUp;
      }
      continue;
    }
    // A pseudo-terminal carries no DTR: a caller whose program ended without hanging up shows
    // itself by the modem commands of its next session, which a DTR drop would have let reach
    // the modem. The call ends and the command goes to the modem.
    if (line.toUpper().startsWith("AT")) {
      log(QStringLiteral("%1: the caller's modem was reset").arg(QString::fromLatin1(user_)));
      call_ = false;
      // The AT line is kept in pending_ so run hands it to command as the next modem command.
      pending_ = line;
      return CallEnd::HungUp;
    }
    if (line.toUpper() == "BYE") {
      say("BYE\r\n");
      log(QStringLiteral("%1 said goodbye").arg(QString::fromLatin1(user_)));
      hangUp();
      return CallEnd::HungUp;
    }
    serve(line);
    // serve can end the call itself (lineBreaks in a cut fault), and then online returns.
    if (!call_) return CallEnd::HungUp;
  }
}

bool ModemHost::login(const QByteArray& line) {
  switch (stage_) {
    case Stage::Id:
      // The ID is kept raw; it is normalised only when the password arrives.
      id_ = line;
      stage_ = Stage::Password;
      say("\r\nPASSWORD: ");
      return true;
    case Stage::Password: {
      const QByteArray id = normalId(id_);
      if (id.isEmpty() || !c_.users.check(id, line)) {
        log(QStringLiteral("login refused for %1").arg(QString::fromLatin1(id_.left(20))));
        say("\r\nLOGIN FAIL\r\n");
        // tries_ counts failures; the third one ends the call, earlier ones ask for the ID again.
        if (++tries_ >= kLoginTries) return false;
        stage_ = Stage::Id;
        say("ID: ");
        return true;
      }
      user_ = id;
      QFile otp(c_.options.dataDir + QStringLiteral("/otp.txt"));
      bool token = false;
      if (otp.open(QIODevice::ReadOnly))
        while (!otp.atEnd() && !token) token = normalId(otp.readLine().trimmed()) == id;
      if (!token) {
        stage_ = Stage::Ready;
        log(QStringLiteral("%1 logged in").arg(QString::fromLatin1(user_)));
        say("\r\nLOGIN OK\r\n");
        return true;
      }
      stage_ = Stage::Otp;
      // An eight-digit challenge from 10000000 to 99999999.
      otpRandom_ = QByteArray::number(QRandomGenerator::global()->bounded(10000000, 100000000));
      sayText(QStringLiteral("\r\n## QSK 단말기에 %1을 입력하십시오: ").arg(QString::fromLatin1(otpRandom_)));
      return true;
    }
    case Stage::Otp: {
      // Our token answers with the random number's digits in reverse order.
      QByteArray expected = otpRandom_;
      // Challenge 12345678 expects the answer 87654321.
      std::reverse(expected.begin(), expected.end());
      if (line == expected) {
        stage_ = Stage::Ready;
        log(QStringLiteral("%1 logged in with its token").arg(QString::fromLatin1(user_)));
        say("\r\nLOGIN OK\r\n");
        return true;
      }
      sayText(QStringLiteral("\r\n인증실패\r\n"));
      if (++otpTries_ >= kLoginTries) {
        say("LOGIN FAIL\r\n");
        return false;
      }
      // Each failed answer gets a new challenge, so a repeated wrong answer never matches by
      // chance.
      otpRandom_ = QByteArray::number(QRandomGenerator::global()->bounded(10000000, 100000000));
      sayText(QStringLiteral("## QSK 단말기에 %1을 입력하십시오: ").arg(QString::fromLatin1(otpRandom_)));
      return true;
    }
    case Stage::Ready: return true;
  }
  return true;
}

void ModemHost::serve(const QByteArray& line) {
  // Runs of spaces give empty words, which are dropped before the command is read.
  const QList<QByteArray> words = line.split(' ');
  QList<QByteArray> w;
  for (const QByteArray& x : words)
    if (!x.isEmpty()) w << x;
  const QByteArray cmd = w.isEmpty() ? QByteArray() : w.front().toUpper();
  if (cmd.isEmpty()) say("NAK\r\n");
  else if (cmd == "VERSION1") {
    // After VERSION1 the host reports upload results with |UPLOADOK, |UPLOADFAIL1 or |UPLOADFAIL2;
    // without it uploads end silently.
    confirm_ = true;
    say("ACK\r\n");
  } else if (cmd == "SZ") upload();
  else if (cmd == "RZ") download(w);
  else if (cmd == "RLZ") deliveryList(w, true);
  else if (cmd == "NDZ") deliveryList(w, false);
  else if (cmd == "NTZ") notice();
  else if (cmd == "N") say("ACK\r\n");
  else {
    log(QStringLiteral("unknown command %1").arg(QString::fromLatin1(cmd.left(20))));
    say("NAK\r\n");
  }
}

void ModemHost::upload() {
  // ACK tells the caller to start sending before the receive begins.
  say("ACK\r\n");
  WorkFolder work(c_.mail.workPath(QStringLiteral("modem-upload")));
  if (o_.fault == QLatin1String("cut-upload")) port_.setTransferCut(kCutAt);
  const bool started = port_.receiveFile(work.path);
  // The loop spins until the port finishes the transfer.
  while (started && port_.busy()) {
  }
  if (!started || port_.transferFailed()) {
    log(QStringLiteral("upload of %1 broken off: %2").arg(QString::fromLatin1(user_), port_.transferError()));
    if (o_.fault == QLatin1String("cut-upload")) lineBreaks();
    else if (confirm_) say("\r\n|UPLOADFAIL1\r\n");
    return;
  }
  const QStringList got = QDir(work.path).entryList(QDir::Files | QDir::Hidden);
  // Exactly one received file is accepted; none or several count as a failed upload (FAIL1), while
  // a refusal by Delivery is FAIL2.
  if (got.size() != 1) {
    log(QStringLiteral("upload of %1: %2 files").arg(QString::fromLatin1(user_)).arg(got.size()));
    if (confirm_) say("\r\n|UPLOADFAIL1\r\n");
    return;
  }
  const DeliveryResult result = c_.delivery.deliver(work.file(got.front()), user_);
  if (!result.ok) {
    log(QStringLiteral("upload of %1 refused: %2").arg(QString::fromLatin1(user_), result.message));
    if (confirm_) say("\r\n|UPLOADFAIL2\r\n");
    return;
  }
  log(QStringLiteral("upload of %1: %2 documents, %3 deliveries").arg(QString::fromLatin1(user_)).arg(result.documents).arg(result.deliveries));
  if (confirm_) say("\r\n|UPLOADOK\r\n");
}

bool ModemHost::offer(const QString& path) {
  QByteArray answer;
  // The caller must answer ACK, in any case, within kAckWaitMs before anything is sent; a false
  // result tells callers not to mark anything received.
  if (!readLine(&answer, kAckWaitMs, true) || answer.toUpper() != "ACK") {
    log(QStringLiteral("%1 did not take %2").arg(QString::fromLatin1(user_), QFileInfo(path).fileName()));
    return false;
  }
  if (o_.fault == QLatin1String("cut-download")) port_.setTransferCut(kCutAt);
  const bool started = port_.sendFile(path);
  while (started && port_.busy()) {
  }
  if (!started || port_.transferFailed()) {
    log(QStringLiteral("%1 to %2 broken off: %3").arg(QFileInfo(path).fileName(), QString::fromLatin1(user_), port_.transferError()));
    if (o_.fault == QLatin1String("cut-download")) lineBreaks();
    return false;
  }
  return true;
}

void ModemHost::download(const QList<QByteArray>& words) {
  // RZ defaults to new documents only, while the list commands default to both.
  const std::optional<Conditions> conditions = conditionsOf(words, Conditions::Status::New);
  if (!conditions) {
    say("NAK\r\n");
    return;
  }
  // The chosen documents are limited by the configured maximum batch size.
  const QList<MailEntry> chosen = waitingDocuments(c_.mail, user_, *conditions, c_.options.maxBatchBytes);
  if (chosen.isEmpty()) {
    say("NOMSG\r\n");
    return;
  }
  WorkFolder work(c_.mail.workPath(QStringLiteral("modem-batch")));
  const QString batch = work.file(QStringLiteral("EDIBATCH"));
  QString why;
  if (!writeBatch(c_.mail, chosen, batch, &why)) {
    log(why);
    say("NAK\r\n");
    return;
  }
  say("ACK\r\n");
  // Documents are marked received only after the whole batch was sent, so a refused or broken
  // download leaves them waiting for the next RZ.
  if (!offer(batch)) return;
  QList<QByteArray> ids;
  for (const MailEntry& e : chosen) ids.append(e.id);
  c_.mail.markReceived(user_, ids, c_.now());
  log(QStringLiteral("%1 received %2 documents").arg(QString::fromLatin1(user_)).arg(chosen.size()));
}

void ModemHost::deliveryList(const QList<QByteArray>& words, bool pipeAnswer) {
  const std::optional<Conditions> conditions = conditionsOf(words, Conditions::Status::Both);
  if (!conditions) {
    say("NAK\r\n");
    return;
  }
  const QByteArray list = deliveryRecords(c_.mail, user_, *conditions);
  if (list.isEmpty()) {
    say("NOMSG\r\n");
    return;
  }
  WorkFolder work(c_.mail.workPath(QStringLiteral("modem-list")));
  const QString path = work.file(QStringLiteral("RPTEDI"));
  if (!writeFile(path, list)) {
    say("NAK\r\n");
    return;
  }
  // RLZ announces the file with "|", NDZ with "ACK". Either way the list is sent as RPTEDI and
  // nothing is marked.
  say(pipeAnswer ? "|\r\n" : "ACK\r\n");
  if (offer(path)) log(QStringLiteral("%1 took its delivery list").arg(QString::fromLatin1(user_)));
}

void ModemHost::notice() {
  std::optional<MailEntry> newest;
  // The last matching entry in the order entries() returns is taken; only entries with count 0
  // qualify.
  for (const MailEntry& e : c_.mail.entries(user_))
    if (e.sender == "UPGRADE" && e.name == "INFOR" && e.count == 0) newest = e;
  if (!newest) {
    say("NOMSG\r\n");
    return;
  }
  QFile doc(c_.mail.documentPath(*newest));
  if (!doc.open(QIODevice::ReadOnly)) {
    say("NAK\r\n");
    return;
  }
  doc.readLine();  // the envelope header: the notice file holds the text only
  WorkFolder work(c_.mail.workPath(QStringLiteral("modem-notice")));
  const QString path = work.file(QStringLiteral("notice.inf"));
  if (!writeFile(path, doc.readAll())) {
    say("NAK\r\n");
    return;
  }
  say("ACK\r\n");
  if (!offer(path)) return;
  // Only the notice actually sent is marked received.
  c_.mail.markReceived(user_, {newest->id}, c_.now());
  log(QStringLiteral("%1 received the notice").arg(QString::fromLatin1(user_)));
}

}  // namespace van::modem
