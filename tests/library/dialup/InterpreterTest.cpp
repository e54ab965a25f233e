// The modem script language against a port without a line: every keyword, its errors, the
// waits with their labels, pass counters and dial phases, the one-time-password step, the host
// commands behind the transfer keywords, the hang-up, and the scripts the system ships.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/Cp949.h"
#include "library/dialup/Interpreter.h"
#include "library/dialup/Script.h"
#include "library/dialup/ScriptChoice.h"
#include "tests/library/dialup/FakePort.h"
#include "tests/support/TempHome.h"

using namespace dialup;

namespace {

// Returns the CP949 bytes of a UTF-8 literal and dereferences the encoder's result without a
// check, so every text passed here must be encodable. Scripts and expected port bytes are built
// with it because the parser and the far side both work in CP949.
QByteArray cp(const char* utf8) { return *cp949::encode(QString::fromUtf8(utf8)); }

// Snapshot of one run. The log and the sent list are copied from the host and port after the run;
// flags and phase are read from the interpreter before it goes out of scope.
struct Ran {
  int code = 0;
  QStringList log;
  QList<QByteArray> sent;
  ScriptFlags flags;
  DialPhase phase = DialPhase::First;
};

// Baseline values that every expectation is written against. For example, ?DIALNO becomes "ATDT" +
// phone1 + CR in the first phase and uses phone2 in the second.
ScriptValues values() {
  ScriptValues v;
  v.mode = 21;
  v.loginId = "DEMO001";
  v.password = "demo1234";
  v.modemInit = "at&c1x3m3l3";
  v.phone1 = "9,01435";
  v.phone2 = "9,01436";
  return v;
}

// The parse check is EXPECT, not ASSERT, so a script that fails to parse still runs with whatever
// statements came back. The caller's port and host stay available for further checks after the
// run.
Ran run(const char* script, FakePort& port, FakeHost& host, const ScriptValues& v = values()) {
  const LoadedScript loaded = parseScript(cp(script));
  EXPECT_TRUE(loaded.ok()) << loaded.error.toStdString();
  Interpreter interpreter(port, host, v);
  Ran r;
  r.code = interpreter.run(loaded.statements);
  r.log = host.log;
  r.sent = port.sent;
  r.flags = interpreter.flags();
  r.phase = interpreter.phase();
  return r;
}

// Uses a fresh port and host with no queued answers, for scripts that never need the far side to
// reply.
Ran run(const char* script, const ScriptValues& v = values()) {
  FakePort port;
  FakeHost host;
  return run(script, port, host, v);
}

// Converts each literal explicitly from UTF-8, so Korean expected log lines compare equal to the
// QStrings the host records.
QStringList lines(std::initializer_list<const char*> l) {
  QStringList out;
  for (const char* s : l) out << QString::fromUtf8(s);
  return out;
}

// An unreadable or missing file yields "<missing>" rather than an empty array. A comparison then
// fails with a visible value instead of matching an expected empty file.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

TEST(ScriptText, SplitsStatementsAsTheLanguageSays) {
  const LoadedScript s = parseScript(cp("  # a comment line\r\n"
                                        "\r\n"
                                        "sendstr \"A B\" c   # the rest is a comment\r\n"
                                        "WAITSTR \"\" x\n"
                                        "MESSAGE \"# 주석 아님\"\tmore\r\n"
                                        "\"#\" anything\r\n"));
  ASSERT_TRUE(s.ok()) << s.error.toStdString();
  ASSERT_EQ(s.statements.size(), 4u);
  EXPECT_EQ(s.statements[0].name, "SENDSTR");
  EXPECT_EQ(s.statements[0].args, (QStringList{"A B", "c"}));
  EXPECT_EQ(s.statements[0].line, 3);
  EXPECT_EQ(s.statements[1].args, (QStringList{"", "x"}));
  EXPECT_EQ(s.statements[2].args, (QStringList{QStringLiteral("# 주석 아님"), "more"}));
  EXPECT_EQ(s.statements[3].keyword, Keyword::Comment);

  const struct {
    QByteArray text;
    const char* error;
  } refused[] = {
      {"SENDSTR AT|\r\nFOO bar\r\n", "스크립트파일 구문(FOO) 오류!"},
      {"WAITSTR a b c d e f g h i j k l m n o p q r s t u\r\n", "스크립트파일 구문(WAITSTR) 오류!"},
      {"MESSAGE \xff\xff\r\n", "스크립트 파일 읽을 수 없음 "},
  };
  for (const auto& r : refused) {
    const LoadedScript bad = parseScript(r.text);
    EXPECT_EQ(bad.error, QString::fromUtf8(r.error)) << r.text.constData();
    EXPECT_TRUE(bad.statements.empty());
  }
  // A missing file reports the open error with the path embedded in the message.
  EXPECT_EQ(loadScript(QStringLiteral("/nonexistent/SEND_K7X.SCR")).error,
            QStringLiteral("스크립트파일(/nonexistent/SEND_K7X.SCR) open오류![bs]"));
}

// Each case lists the replies queued per sent text, then the expected return code, full host log
// and sent bytes. DISPLAY on echoes each statement as keyword, two spaces and argument, until
// DISPLAY OFF. WAITSTR arguments pair a text with its label. WARNING and a refused ASK both end
// with -10. The empty host answer queue makes ASK false, and "N" is sent.
TEST(ScriptKeywords, EachDoesWhatTheLanguageSays) {
  const struct {
    const char* name;
    const char* script;
    std::vector<std::pair<QByteArray, QByteArray>> answers;
    int code;
    QStringList log;
    QList<QByteArray> sent;
  } cases[] = {
      {"SENDSTR sends | as CR", "SENDSTR AT|\r\nSENDSTR \"ATZ|AT&F|\"", {}, 1, {}, {"AT\r", "ATZ\rAT&F\r"}},
      {"variables", "SENDSTR ?LOGNID\nSENDSTR ?PASSWD\nSENDSTR ?MINIT\nSENDSTR ?DIALNO", {}, 1,
       lines({"status: 접속 전화번호 [ 9,01435 ] 1번째시도"}),
       {"DEMO001\r", "demo1234\r", "at&c1x3m3l3\r", "ATDT9,01435\r"}},
      {"DISPLAY on echoes until OFF", "DISPLAY on\nMESSAGE hi\nDISPLAY OFF\nMESSAGE there", {}, 1,
       lines({"status: MESSAGE  hi", "status: hi", "status: DISPLAY  OFF", "status: there"}), {}},
      {"WAITSTR goes to the label of the text", "SENDSTR ATD|\nWAITSTR CONNECT OK BUSY REDIAL\nMESSAGE none\nQUIT\n"
       "LABEL OK\nMESSAGE connected\nQUIT\nLABEL REDIAL\nMESSAGE busy", {{"ATD\r", "\r\nCONNECT 9600\r\n"}}, 1,
       lines({"status: connected"}), {"ATD\r"}},
      {"WAITSTR second text", "SENDSTR ATD|\nWAITSTR CONNECT OK BUSY REDIAL\nMESSAGE none\nQUIT\n"
       "LABEL OK\nMESSAGE connected\nQUIT\nLABEL REDIAL\nMESSAGE busy", {{"ATD\r", "\r\nBUSY\r\n"}}, 1,
       lines({"status: busy"}), {"ATD\r"}},
      {"a time-out goes to the wait label", "SETWJMP REDIAL\nWAITSTR CONNECT OK\nMESSAGE none\nQUIT\n"
       "LABEL OK\nQUIT\nLABEL REDIAL\nMESSAGE busy", {}, 1, lines({"status: busy"}), {}},
      {"a time-out without wait label goes on", "WAITSTR CONNECT OK\nMESSAGE none\nQUIT\nLABEL OK", {}, 1,
       lines({"status: none"}), {}},
      {"a text without label goes on", "SENDSTR AT|\nWAITSTR OK\nMESSAGE next", {{"AT\r", "OK\r\n"}}, 1,
       lines({"status: next"}), {"AT\r"}},
      {"JUMP to a missing label", "JUMP NOWHERE\nMESSAGE never", {}, -1, lines({"notice: 스크립트 오류: JUMP NOWHERE !"}), {}},
      {"JUMP \"\" goes to the wait label", "SETWJMP END\nJUMP \"\"\nMESSAGE skipped\nLABEL END", {}, 1, {}, {}},
      {"JUMP \"\" without wait label goes on", "JUMP \"\"\nMESSAGE next", {}, 1, lines({"status: next"}), {}},
      {"SETWJMP takes the name in upper case", "SETWJMP end\nWAITSTR X\nMESSAGE skipped\nLABEL END", {}, 1, {}, {}},
      {"CLRETRY jumps", "CLRETRY END\nMESSAGE skipped\nLABEL END\nMESSAGE end", {}, 1, lines({"status: end"}), {}},
      {"QUIT ends", "QUIT\nMESSAGE never", {}, 1, {}, {}},
      {"statements that do nothing", "ECHO\nHOOKON\nRECVSTR\nEXIT\nLOGCONN\nSENDDIR\nRECVDIR\nICCARD\n# x", {}, 1, {}, {}},
      {"WARNING forces the disconnection",
       "WARNING \"회선 점검중입니다\"\nMESSAGE never", {}, -10,
       lines({"status: 회선 점검중입니다", "status: 스크립트: 시스템을 강제 단절합니다.", "notice: 회선 점검중입니다",
              "status: 스크립트 처리오류: WARNING 회선 점검중입니다"}), {}},
      {"ASK answered No", "ASK \"계속하시겠습니까?\"\nMESSAGE never", {{"N", "ACK\r\n"}}, -10,
       lines({"ask: 계속하시겠습니까?", "status: 스크립트: 시스템을 강제 단절합니다.",
              "notice: 스크립트 처리오류: ASK 계속하시겠습니까?\n망접속에 실패했습니다. 다시 시도하십시요."}), {"N"}},
      {"BEEP sounds and waits, 0 is silent", "BEEP 2\nBEEP 0\nDELAY 3", {}, 1, lines({"beep"}), {}},
  };
  // Every case gets its own port and host, so queued answers and logs never leak between cases.
  for (const auto& c : cases) {
    FakePort port;
    FakeHost host;
    for (const auto& [to, reply] : c.answers) port.answer(to, reply);
    const Ran r = run(c.script, port, host);
    EXPECT_EQ(r.code, c.code) << c.name;
    EXPECT_EQ(r.log, c.log) << c.name;
    EXPECT_EQ(r.sent, c.sent) << c.name;
  }
}

// Each script must end with kRunScriptError, and its last log line is a notice built from the
// keyword and the first argument with quotes removed. "CLRETRY \"\"" therefore yields an empty
// word. In the last script OK is answered, so WAITSTR takes label NOWHERE and the notice reads
// "WAITSTR OK".
TEST(ScriptKeywords, MissingArgumentsAreScriptErrors) {
  const char* const scripts[] = {"BEEP", "DELAY", "SETWSEC", "SETWJMP", "SETWJMP NOWHERE", "MESSAGE", "CLRETRY",
                                 "CLRETRY \"\"", "CLRETRY NOWHERE", "ASK", "WARNING", "SENDSTR", "WAITSTR", "JUMP",
                                 "LABEL", "SENDSTR AT|\nWAITSTR OK NOWHERE"};
  for (const char* s : scripts) {
    FakePort port;
    FakeHost host;
    port.answer("AT\r", "OK\r\n");
    const Ran r = run(s, port, host);
    EXPECT_EQ(r.code, kRunScriptError) << s;
    // Only the final statement is used, so the two-line script builds its notice from the WAITSTR
    // line.
    const QString last = QString::fromUtf8(s).split(u'\n').last();
    const QStringList words = last.split(u' ');
    EXPECT_EQ(r.log.value(r.log.size() - 1),
              QStringLiteral("notice: 스크립트 오류: %1 %2 !").arg(words[0], words.value(1).remove(u'"')))
        << s;
  }
}

// SETWSEC takes seconds and DELAY and BEEP take seconds, all turned into milliseconds. The fake
// clock sums them: 7000 + 2000 + 1000 = 10000.
TEST(ScriptKeywords, WaitTimeOutDelaysAndCancel) {
  FakePort port;
  FakeHost host;
  run("SETWSEC 7\nWAITSTR never\nDELAY 2\nBEEP 1", port, host);
  EXPECT_EQ(port.events, (QStringList{"timeout 7000", "delay 2000", "delay 1000"}));
  EXPECT_EQ(port.clock, 10000);

  // Seconds beyond what the clock counts wait as long as it can, never a wrapped-round time.
  FakePort patient;
  // 3000000 seconds would be 3,000,000,000 ms, past int's 2,147,483,647, so the wait is capped at
  // 2147483000 ms, that is 2147483 whole seconds. BEEP 2147484 is capped the same way. A DELAY
  // number past that range is expected to wait 0.
  run("SETWSEC 3000000\nWAITSTR never\nDELAY 2999999999\nBEEP 2147484", patient, host);
  EXPECT_EQ(patient.events, (QStringList{"timeout 2147483000", "delay 0", "delay 2147483000"}));

  FakePort cancelled;
  FakeHost user;
  // The host reports cancel once percent() has been called twice. The third MESSAGE is never
  // shown, the notice names that statement, and the port is told to abort.
  user.cancelAfterPercents = 2;
  const Ran r = run("MESSAGE one\nMESSAGE two\nMESSAGE three", cancelled, user);
  EXPECT_EQ(r.code, kRunCancelled);
  EXPECT_EQ(r.log, lines({"status: one", "status: two", "notice: 수신중 오류발생(MESSAGE)"}));
  EXPECT_TRUE(cancelled.events.contains("abort"));
}

TEST(ScriptKeywords, PassCountersRedialAndSwitchTheNumber) {
  // LABEL RETRY 2 executed three times: two dials made switch to the second number, one dial
  // forces the disconnection.
  const Ran twice = run("LABEL RETRY 2\nSENDSTR ?DIALNO\nJUMP RETRY");
  EXPECT_EQ(twice.code, kRunSwitchNumber);
  EXPECT_EQ(twice.sent, (QList<QByteArray>{"ATDT9,01435\r", "ATDT9,01435\r"}));
  EXPECT_EQ(twice.phase, DialPhase::Second);

  // Here only one dial precedes the label, so exhausting its passes forces the disconnection
  // instead of a number switch.
  const Ran once = run("SENDSTR ?DIALNO\nLABEL RETRY 2\nJUMP RETRY");
  EXPECT_EQ(once.code, kRunForced);
  EXPECT_TRUE(once.log.contains(QStringLiteral("notice: 스크립트 처리오류: LABEL RETRY\n망접속에 실패했습니다. 다시 시도하십시요.")))
      << once.log.join(u'|').toStdString();

  // The same interpreter in the second-number phase dials the second number; out of passes
  // there, no number is left.
  FakePort port;
  FakeHost host;
  // The same interpreter runs twice. The second run dials phone2, and exhausting it there leaves
  // phase None while still returning kRunSwitchNumber. mid(2) skips the first run's two dials.
  const LoadedScript s = parseScript("LABEL DIAL 2\nSENDSTR ?DIALNO\nJUMP DIAL");
  Interpreter interpreter(port, host, values());
  EXPECT_EQ(interpreter.run(s.statements), kRunSwitchNumber);
  EXPECT_EQ(interpreter.dialAttempts(), 0) << "counters start again for the second number";
  EXPECT_EQ(interpreter.run(s.statements), kRunSwitchNumber);
  EXPECT_EQ(interpreter.phase(), DialPhase::None);
  EXPECT_EQ(port.sent.mid(2), (QList<QByteArray>{"ATDT9,01436\r", "ATDT9,01436\r"}));
  EXPECT_TRUE(host.log.contains(QStringLiteral("status: 접속 전화번호 [ 9,01436 ] 2번째시도")));
}

// In the first WAITSTR, the prompt paired with "" goes on to SENDSTR ?OTPRES. In the second
// WAITSTR, the failure text paired with "" goes on to JUMP AUTH, which waits for the next prompt.
TEST(ScriptKeywords, OneTimePasswordStep) {
  const char* script =
      "LABEL AUTH\nSETWJMP FAIL\n"
      "WAITSTR \"LOGIN OK\" READY \"LOGIN FAIL\" FAIL \"## QSK 단말기에 \" \"\"\n"
      "SENDSTR ?OTPRES\n"
      "WAITSTR \"인증실패\" \"\" \"LOGIN OK\" READY \"LOGIN FAIL\" FAIL\n"
      "JUMP AUTH\nLABEL READY\nMESSAGE ready\nQUIT\nLABEL FAIL\nMESSAGE refused";
  {
    FakePort port;
    FakeHost host;
    // The prompt sits in inbound before the run. The fake's waitFor consumes only up to the end of
    // the earliest match, so the random number after the prompt stays for the interpreter to read.
    port.inbound = cp("## QSK 단말기에 12345678을 입력하십시오: ");
    // After the wrong answer, the failure text matches first and is consumed. The following prompt
    // stays buffered for the next AUTH pass, which logs a retry notice and asks with the new
    // number.
    port.answer("87654321\r", cp("\r\n인증실패\r\n## QSK 단말기에 55556666을 입력하십시오: "));
    port.answer("66665555\r", "\r\nLOGIN OK\r\n");
    host.otpAnswers = {QByteArray("87654321"), QByteArray("66665555")};
    const Ran r = run(script, port, host);
    EXPECT_EQ(r.code, kRunDone);
    EXPECT_EQ(r.log, lines({"notice: 귀하는 Quell Secret Key(QSK) 사용자입니다.", "otp: 12345678",
                            "notice: QSK 결과값 오류 입니다. 다시 입력하여 주십시오.", "otp: 55556666", "status: ready"}));
  }
  {
    // Three wrong answers: the host refuses.
    FakePort port;
    FakeHost host;
    // The same sent text "x\r" has three queued replies, taken in order. The third holds the login
    // failure, which reaches label FAIL.
    port.inbound = cp("## QSK 단말기에 11112222을");
    port.answer("x\r", cp("인증실패\r\n## QSK 단말기에 33334444을"));
    port.answer("x\r", cp("인증실패\r\n## QSK 단말기에 55556666을"));
    port.answer("x\r", cp("인증실패\r\nLOGIN FAIL\r\n"));
    host.otpAnswers = {QByteArray("x"), QByteArray("x"), QByteArray("x")};
    const Ran r = run(script, port, host);
    EXPECT_TRUE(r.log.contains(QStringLiteral("notice: QSK 인증 실패입니다.")));
    EXPECT_EQ(r.log.last(), QStringLiteral("status: refused"));
  }
  {
    // Cancelled: hang up and end with the OTP-cancel result.
    FakePort port;
    FakeHost host;
    // No OTP answers are queued, so the host returns nullopt. The interpreter then hangs up, and
    // "+++" must be answered for that. The port ends closed.
    port.connected = true;
    port.inbound = cp("## QSK 단말기에 12345678을");
    port.answer("+++", "OK\r\n");
    const Ran r = run(script, port, host);
    EXPECT_EQ(r.code, kRunOtpCancelled);
    EXPECT_EQ(r.log.last(), QStringLiteral("notice: QSK를 취소하였습니다."));
    EXPECT_FALSE(port.open);
  }
  {
    // The prompt without its random number.
    FakePort port;
    FakeHost host;
    // The prompt arrives with nothing after it, so an error notice comes first and the host is
    // still asked, with an empty number.
    port.inbound = cp("## QSK 단말기에 ");
    host.otpAnswers = {QByteArray("1")};
    port.answer("1\r", "LOGIN OK\r\n");
    const Ran r = run(script, port, host);
    EXPECT_EQ(r.log.mid(0, 3), lines({"notice: OTP Random Number수신오류", "notice: 귀하는 Quell Secret Key(QSK) 사용자입니다.",
                                      "otp: "}));
  }
}

TEST(HangUp, DropsTheCallAndClosesThePort) {
  {
    // DTR hangs up: one round, "+++" answered, no ATH0.
    FakePort port;
    // With modem lines, three separate "+" sends make the fake answer "+++". Dropping DTR clears
    // the carrier, so no ATH0 follows.
    port.connected = true;
    port.answer("+++", "OK\r\n");
    hangUp(port, {});
    EXPECT_EQ(port.sent, (QList<QByteArray>{"+", "+", "+"}));
    EXPECT_FALSE(port.open);
  }
  {
    // No DTR on the line: the modem is told to hang up.
    FakePort port;
    port.modemLines = false;
    port.connected = true;
    port.answer("+++", "OK\r\n");
    // "<hangup>" is stripped from the reply and clears connected, which lets hangUp see the
    // carrier gone after ATH0.
    port.answer("ATH0\r", "OK\r\n<hangup>");
    hangUp(port, {});
    EXPECT_EQ(port.sent, (QList<QByteArray>{"+", "+", "+", "ATH0\r"}));
    EXPECT_FALSE(port.open);
  }
  {
    // A modem that answers nothing.
    FakePort port;
    port.modemLines = false;
    port.connected = true;
    QStringList said;
    // With no answers at all, hangUp reports one message through the callback. Only the "+" count
    // is checked because other commands may follow.
    hangUp(port, [&](const QString& t) { said << t; });
    EXPECT_EQ(said, QStringList{QStringLiteral("접속이 단절되었습니다.")});
    EXPECT_EQ(port.sent.count("+"), 3);
    EXPECT_FALSE(port.open);
  }
}

// The OUT, receive and result folders of a session, with a send file waiting.
struct Folders {
  // Makes the three session folders and writes a send file with known bytes, which the upload
  // tests compare to port.uploaded.
  Folders() {
    for (const char* f : {"OUT", "Recv", "Result"}) QDir().mkpath(dir.filePath(f));
    QFile f(dir.filePath("OUT/SENDFILE.TMP"));
    if (f.open(QIODevice::WriteOnly)) f.write("THE SEND FILE");
  }
  ScriptValues values() const {
    // ::values names the file-level baseline, which this member function would otherwise hide.
    ScriptValues v = ::values();
    v.outFolder = dir.filePath("OUT");
    v.receiveFolder = dir.filePath("Recv");
    v.resultFolder = dir.filePath("Result");
    return v;
  }
  // Removed with its content when the fixture is destroyed, so each test starts from empty
  // folders.
  QTemporaryDir dir;
};

class Transfers : public ::testing::Test {
 protected:
  // Tests change mode and flags on this copy; the folder paths stay those of this test's temporary
  // dir.
  void SetUp() override { v_ = folders_.values(); }
  // The host is ready and takes the upload.
  void readyHost(FakePort& port) {
    port.connected = true;
    port.answer("\r", "NAK\r\n");
    port.answer("\r", "NAK\r\n");
    port.answer("\r", "NAK\r\n");
  }
  Folders folders_;
  ScriptValues v_;
};

// In the sent list, the second CR is the sync before the result request, and NDZ asks for the
// result with lower-case je. "<upload>" is the reply the fake delivers when its transfer countdown
// ends. The download arrives as RPTEDI.RCV and is kept as RPTEDI, and the .zmodem work folder must
// be gone.
TEST_F(Transfers, SndfileUploadsAndTheHostConfirms) {
  v_.mode = 20;
  v_.sendDue = true;
  v_.resultCheck = true;
  FakePort port;
  FakeHost host;
  readyHost(port);
  port.answer("VERSION1\r", "ACK\r\n");
  port.answer("SZ\r", "ACK\r\n");
  port.answer("<upload>", "\r\n|UPLOADOK\r\n");
  port.answer("NDZ je s1\r", "ACK\r\n");
  port.download = "DELIVERY LIST";
  port.downloadName = "RPTEDI.RCV";
  const Ran r = run("SNDFILE JE\nRCVFILE RZ JE\nQUIT", port, host, v_);
  EXPECT_EQ(r.code, kRunDone);
  EXPECT_TRUE(r.flags.sent);
  EXPECT_TRUE(r.flags.deliveryReceived);
  EXPECT_EQ(port.uploaded, "THE SEND FILE");
  EXPECT_EQ(r.sent, (QList<QByteArray>{"\r", "VERSION1\r", "SZ\r", "\r", "NDZ je s1\r", "ACK\r"}))
      << "RCVFILE does nothing when sending";
  EXPECT_EQ(r.log, lines({"status: EDI 송신시작...", "status: 송신결과확인 설정", "close off", "close on", "status: 전송 성공 !",
                          "status: 송신결과를 요청하고 있습니다...", "status: 송신결과 수신중.", "close off", "close on",
                          "status: 결과 수신작업성공."}));
  EXPECT_EQ(fileBytes(v_.resultFolder + "/RPTEDI"), "DELIVERY LIST");
  EXPECT_FALSE(QFileInfo::exists(v_.resultFolder + "/.zmodem"));
}

// Replies here lack line ends because waits match substrings. A cut transfer yields kRunLineFailed
// rather than kRunSendFailed. Every case must abort the port and never reach MESSAGE.
TEST_F(Transfers, SndfileFailuresEndTheRunWithTheirMessages) {
  const struct {
    const char* name;
    std::vector<std::pair<QByteArray, QByteArray>> answers;
    bool failTransfer;
    int code;
    QStringList notices;
  } cases[] = {
      {"host silent", {}, false, kRunSendFailed,
       lines({"notice: 서버에서 응답이 없습니다.[ES:송신실패]", "notice: 송신 오류발생(SNDFILE)"})},
      {"header refused", {{"VERSION1\r", "ACK"}, {"SZ\r", "ACK"}, {"<upload>", "|UPLOADFAIL2"}}, false, kRunSendFailed,
       lines({"notice: 파일헤더정보 오류. 헤더수정후 재전송하십시오.[ES:송신실패]", "notice: 송신 오류발생(SNDFILE)"})},
      {"transfer failed at the host", {{"VERSION1\r", "ACK"}, {"SZ\r", "ACK"}, {"<upload>", "|UPLOADFAIL1"}}, false,
       kRunSendFailed, lines({"notice: 파일전송에 실패하였습니다. 재전송하여 주십시오.[ES:송신실패]", "notice: 송신 오류발생(SNDFILE)"})},
      {"no confirmation", {{"VERSION1\r", "ACK"}, {"SZ\r", "ACK"}}, false, kRunSendFailed,
       lines({"notice: 서버에서 응답이 없습니다. 송신결과 미확인.[ES:송신실패]", "notice: 송신 오류발생(SNDFILE)"})},
      {"SZ refused five times", {{"VERSION1\r", "ACK"}, {"SZ\r", "NAK"}, {"SZ\r", "NAK"}, {"SZ\r", "NAK"}, {"SZ\r", "NAK"},
       {"SZ\r", "NAK"}}, false, kRunSendFailed,
       lines({"notice: 서버와 송신을 진행할수 없습니다.[ES:송신실패]", "notice: 송신 오류발생(SNDFILE)"})},
      {"transfer cut", {{"VERSION1\r", "ACK"}, {"SZ\r", "ACK"}}, true, kRunLineFailed,
       lines({"notice: 송신작업중 오류가 발생하였습니다.[ES:송신실패]", "notice: 송신 오류발생(SNDFILE)"})},
  };
  for (const auto& c : cases) {
    v_.mode = 23;
    v_.sendDue = true;
    FakePort port;
    FakeHost host;
    readyHost(port);
    for (const auto& [to, reply] : c.answers) port.answer(to, reply);
    port.failTransfer = c.failTransfer;
    const Ran r = run("SNDFILE JE\nMESSAGE never", port, host, v_);
    EXPECT_EQ(r.code, c.code) << c.name;
    EXPECT_FALSE(r.flags.sent) << c.name;
    EXPECT_EQ(host.notices(), c.notices) << c.name;
    EXPECT_TRUE(port.events.contains("abort")) << c.name;
  }
}

TEST_F(Transfers, SndfileWithoutSyncConfirmationOrFileToSend) {
  v_.mode = 20;
  v_.sendDue = true;
  {
    // The host never says NAK: three tries, then the line counts as lost.
    FakePort port;
    FakeHost host;
    port.connected = true;
    const Ran r = run("SNDFILE JE", port, host, v_);
    EXPECT_EQ(r.code, kRunLineFailed);
    EXPECT_EQ(r.sent, (QList<QByteArray>{"\r", "\r", "\r"}));
    // Without NAKs each of the three syncs waits 5000 ms, with a 5000 ms delay between tries: 3 ×
    // 5000 + 2 × 5000 = 25000.
    EXPECT_EQ(port.clock, 3 * 5000 + 2 * 5000);
    EXPECT_EQ(host.notices(), lines({"notice: 통신이 단절되었습니다. 재시도 하십시요.[ES:송신 실패]", "notice: 송신 오류발생(SNDFILE)"}));
  }
  {
    // A host that never confirms: uploaded, but not counted as sent.
    FakePort port;
    FakeHost host;
    readyHost(port);
    // Five refusals of VERSION1 make the upload go on without result confirmation. The run ends
    // done after SNDFILE without reaching MESSAGE, and the send only counts as unconfirmed.
    for (int i = 0; i < 5; ++i) port.answer("VERSION1\r", "NAK");
    port.answer("SZ\r", "ACK");
    const Ran r = run("SNDFILE JE\nMESSAGE never", port, host, v_);
    EXPECT_EQ(r.code, kRunDone);
    EXPECT_FALSE(r.flags.sent);
    EXPECT_TRUE(r.flags.sendUnconfirmed);
    EXPECT_TRUE(r.log.contains(QStringLiteral("status: 송신결과확인 미설정 ")));
    EXPECT_TRUE(r.log.contains(QStringLiteral("status: 송신 완료 !")));
    EXPECT_FALSE(r.log.contains(QStringLiteral("status: never")));
  }
  {
    // Without an argument; and with nothing prepared in this session nothing is sent at all,
    // whatever an earlier session left in the OUT folder.
    FakePort port;
    FakeHost host;
    readyHost(port);
    // A missing argument is only a notice, and the run still ends done.
    EXPECT_EQ(run("SNDFILE", port, host, v_).code, kRunDone);
    EXPECT_EQ(host.notices(), lines({"notice: 스크립트 파일오류입니다. [ES:송신실패]"}));
    v_.sendDue = false;
    FakePort idle;
    FakeHost quiet;
    // With sendDue false, nothing is sent even though SENDFILE.TMP sits in OUT from the folder
    // setup.
    EXPECT_EQ(run("SNDFILE JE", idle, quiet, v_).code, kRunDone);
    EXPECT_TRUE(idle.sent.isEmpty());
  }
}

TEST_F(Transfers, RcvfileAsksWithTheConditionsAndKeepsOnlyACompleteBatch) {
  v_.mode = 22;
  v_.compress = true;
  v_.receiveExtras = {"s3", "202401010000-202401312359", "GAONBNK", "TI110"};
  FakePort port;
  FakeHost host;
  readyHost(port);
  // Mode 22 with compress builds comp:1 followed by the four extras in order. mid(1, 2) skips the
  // sync CR before the request and checks the ACK sent after it.
  port.answer(cp("RZ JE comp:1 s3 time:202401010000-202401312359 addr:GAONBNK msg:TI110\r"), "ACK\r\n");
  port.download = "THE BATCH";
  port.downloadName = "EDIBATCH.RCV";
  const Ran r = run("RCVFILE RZ JE", port, host, v_);
  EXPECT_EQ(r.code, kRunDone);
  EXPECT_TRUE(r.flags.received);
  EXPECT_EQ(fileBytes(v_.receiveFolder + "/EDIBATCH"), "THE BATCH");
  EXPECT_EQ(r.sent.mid(1, 2), (QList<QByteArray>{cp("RZ JE comp:1 s3 time:202401010000-202401312359 addr:GAONBNK msg:TI110\r"), "ACK\r"}));
  EXPECT_TRUE(port.events.contains("delay 1000"));
  EXPECT_TRUE(r.log.contains("status: 수신작업성공."));

  // Cut half-way: nothing is kept, the work folder is gone, the run goes on while the line is up.
  v_.mode = 21;
  v_.compress = false;
  v_.receiveExtras = {};
  QFile::remove(v_.receiveFolder + "/EDIBATCH");
  FakePort cut;
  FakeHost user;
  readyHost(cut);
  cut.answer("RZ JE comp:0\r", "ACK\r\n");
  cut.failTransfer = true;
  const Ran c = run("RCVFILE RZ JE\nMESSAGE next", cut, user, v_);
  EXPECT_EQ(c.code, kRunDone);
  EXPECT_FALSE(c.flags.received);
  EXPECT_TRUE(QDir(v_.receiveFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_EQ(user.notices(), lines({"notice: 수신작업중 오류가 발생하였습니다.[ES]"}));
  EXPECT_EQ(c.log.last(), "status: next");

  // Nothing waiting.
  FakePort none;
  FakeHost told;
  readyHost(none);
  none.answer("RZ JE comp:0\r", "NOMSG\r\n");
  // NOMSG sets nothingWaiting. The second RCVFILE lacks an argument and adds a script-file error
  // notice naming RCVFILE.
  const Ran n = run("RCVFILE RZ JE\nRCVFILE RZ", none, told, v_);
  EXPECT_TRUE(n.flags.nothingWaiting);
  EXPECT_EQ(told.notices(), lines({"notice: 수신받을 EDI문서가 없습니다.", "notice: 스크립트 파일오류입니다. [ES: RCVFILE]"}));
}

TEST_F(Transfers, RcvrsltAndInformaFetchListsAndNotices) {
  v_.mode = 25;
  v_.resultExtras.status = "s2";
  FakePort port;
  FakeHost host;
  readyHost(port);
  // The fake writes the same download bytes under EDIBATCH for every receive. Both RPTEDI and
  // notice.inf holding "LIST" shows the kept name is chosen by kind, not by the received name.
  port.answer("RLZ JE s2\r", "|\r\n");
  port.download = "LIST";
  port.answer("NTZ\r", "ACK\r\n");
  const Ran r = run("RCVRSLT RLZ JE\nINFORMA", port, host, v_);
  EXPECT_EQ(r.code, kRunDone);
  EXPECT_TRUE(r.flags.deliveryReceived);
  EXPECT_TRUE(r.flags.noticeReceived);
  EXPECT_EQ(fileBytes(v_.resultFolder + "/RPTEDI"), "LIST");
  EXPECT_EQ(fileBytes(v_.resultFolder + "/notice.inf"), "LIST");
  EXPECT_EQ(r.sent, (QList<QByteArray>{"\r", "RLZ JE s2\r", "ACK\r", "\r", "\r", "NTZ\r", "ACK\r"}));
  EXPECT_TRUE(r.log.contains("status: 공지사항 수신작업성공."));

  // Mode 24 asks with the conditions; nothing waiting is an answer too.
  v_.mode = 24;
  // Empty middle fields are left out of the request, so it reads "RLZ JE s1 msg:TO110".
  v_.resultExtras = {"s1", {}, {}, "TO110"};
  FakePort none;
  FakeHost told;
  readyHost(none);
  none.answer("RLZ JE s1 msg:TO110\r", "NOMSG\r\n");
  const Ran n = run("RCVRSLT RLZ JE", none, told, v_);
  EXPECT_TRUE(n.flags.deliveryNone);
  EXPECT_EQ(told.notices(), lines({"notice: 수신받을 배달상황이 없습니다."}));
}

// Each case gives mode, connection type, second-number flag and nothing-waiting flag, with the
// expected file or "" for none. "01435망" maps like "<01435>"; "DNS망", "", modes 26 and 27, and
// "<01436>" without the second flag give none.
TEST(ScriptChoice, ByModeAndConnectionType) {
  const struct {
    int mode;
    const char* type;
    bool second, nothing;
    const char* file;
  } cases[] = {
      {20, "<01435>", false, false, "SEND_K7X.SCR"}, {20, "<전용선>", false, false, "SEND_LEA.SCR"},
      {21, "<고속망>", false, false, "RECV_HII.SCR"}, {22, "<01435>", false, false, "RECV_K7X.SCR"},
      {23, "<01435>", false, false, "SDRV_K7X.SCR"}, {23, "<01435>", false, true, "RECV_K7X.SCR"},
      {23, "<01435>", true, true, "SDRV_K7X.SCR"},   {24, "<전용선>", false, false, "RSLT_LEA.SCR"},
      {25, "<01435>", false, false, "RSLT_K7X.SCR"}, {21, "<01436>", true, false, "SEND_DIA.SCR"},
      {20, "<01436>", false, false, ""},             {20, "<01435>", true, false, "SEND_K7X.SCR"},
      {26, "<01435>", false, false, ""},             {27, "<전용선>", false, false, ""},
      {20, "01435망", false, false, "SEND_K7X.SCR"},  {20, "DNS망", false, false, ""},
      {20, "", false, false, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(scriptFileName(c.mode, QString::fromUtf8(c.type), c.second, c.nothing), QString::fromUtf8(c.file))
        << c.mode << " " << c.type << " " << c.second;
}

// Exactly 13 .SCR files must load. SETWJMP and JUMP targets are checked upper-cased, while WAITSTR
// labels (the odd-indexed arguments) are checked as written; an empty label is allowed.
TEST(ShippedScripts, LoadAndCarryASendReceiveThroughOurHost) {
  const QDir folder(sourceFolder() + QStringLiteral("/library/dialup/scripts"));
  const QStringList names = folder.entryList({QStringLiteral("*.SCR")}, QDir::Files);
  EXPECT_EQ(names.size(), 13);
  for (const QString& name : names) {
    const LoadedScript s = loadScript(folder.filePath(name));
    EXPECT_TRUE(s.ok()) << name.toStdString() << ": " << s.error.toStdString();
    // Every label a statement names exists.
    QStringList labels;
    for (const Statement& st : s.statements)
      if (st.keyword == Keyword::Label) labels << st.arg(0);
    for (const Statement& st : s.statements) {
      if (st.keyword == Keyword::SetWJmp || st.keyword == Keyword::Jump) EXPECT_TRUE(labels.contains(st.arg(0).toUpper())) << name.toStdString();
      if (st.keyword == Keyword::WaitStr)
        for (qsizetype i = 1; i < st.args.size(); i += 2)
          EXPECT_TRUE(st.args[i].isEmpty() || labels.contains(st.args[i])) << name.toStdString() << " " << st.args[i].toStdString();
    }
  }

  // The dial text has two queued replies: BUSY first, so the script redials, then CONNECT, which
  // sets the carrier. That makes two dial attempts. "NO CARRIER" after BYE clears the carrier
  // again.
  Folders f;
  ScriptValues v = f.values();
  v.mode = 23;
  v.sendDue = true;
  FakePort port;
  FakeHost host;
  port.answer("ATZ\r", "OK\r\n");
  port.answer("at&c1x3m3l3\r", "OK\r\n");
  port.answer("ATDT9,01435\r", "BUSY\r\n");
  port.answer("ATDT9,01435\r", cp("CONNECT 9600\r\n가온 EDI\r\nID: "));
  port.answer("DEMO001\r", "\r\nPASSWORD: ");
  port.answer("demo1234\r", "\r\nLOGIN OK\r\n");
  for (int i = 0; i < 3; ++i) port.answer("\r", "NAK\r\n");
  port.answer("VERSION1\r", "ACK\r\n");
  port.answer("SZ\r", "ACK\r\n");
  port.answer("<upload>", "|UPLOADOK\r\n");
  port.answer("RZ JE comp:0\r", "ACK\r\n");
  port.answer("BYE\r", "BYE\r\nNO CARRIER\r\n");
  const LoadedScript s = loadScript(folder.filePath("SDRV_K7X.SCR"));
  Interpreter interpreter(port, host, v);
  EXPECT_EQ(interpreter.run(s.statements), kRunDone) << host.log.join(u'\n').toStdString();
  EXPECT_TRUE(interpreter.flags().sent);
  EXPECT_TRUE(interpreter.flags().received);
  EXPECT_EQ(interpreter.dialAttempts(), 2);
  EXPECT_EQ(port.sent.last(), "BYE\r");
  EXPECT_TRUE(host.notices().isEmpty()) << host.log.join(u'\n').toStdString();
}
