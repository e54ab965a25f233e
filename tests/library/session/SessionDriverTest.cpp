// The session driver from 시 작 to the close, over a view that records what the window would
// show, against vanserver: the results, the status lines, the session log and the files.

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "common/Cp949.h"
#include "library/config/Passwords.h"
#include "library/dialup/ModemSession.h"
#include "library/session/SessionDriver.h"
#include "tests/library/config/LibraryFixture.h"
#include "tests/library/protocol/ProtocolTestSupport.h"
#include "tests/library/protocol/VanServerProcess.h"

using namespace session;
using tessel::kComm;
using tessel::kUserInfo;
using Start = SessionDriver::StartOutcome;

namespace {

// Stands in for the session window by recording each call the driver makes instead of drawing
// anything. Status texts and their tones go into two parallel lists. The last percent and button
// states are kept, along with how many closes were posted and which result views were opened. The
// std::function hooks let a test act at the moments the driver yields, fills a result view or asks
// for the environment dialog.
class RecordingView final : public SessionView {
 public:
  void statusLine(const QString& text, tessel::StatusTone tone) override {
    // Each status call appends to both lines and tones, so the same index in each refers to one
    // call, and tones.back() is the tone of lines.back().
    lines << text;
    tones << tone;
  }
  void setPercent(int value) override { percent = value; }
  void setStartEnabled(bool e) override { startEnabled = e; }
  void setFoldEnabled(bool e) override { foldEnabled = e; }
  void setCloseEnabled(bool e) override { closeEnabled = e; }
  void setRunning(bool r) override { running = r; }
  void postClose() override { ++closesPosted; }
  // The driver calls this while a session runs; the recorder does nothing here but run onTick when
  // a test has set one, so a test can act in the middle of a session.
  void processEvents() override {
    if (onTick) onTick();
  }
  // With no envSetup hook the dialog counts as not saved, so the driver sees the same thing as a
  // user who closed it without saving.
  bool openEnvSetup() override { return envSetup ? envSetup() : false; }
  // The folder is recorded before onDeliveryView runs, so the hook sees the session between
  // fetching the delivery list and the end of the run.
  void showDeliveryResults(const QString& dir) override {
    shown << "delivery " + dir;
    if (onDeliveryView) onDeliveryView();
  }
  void showNotice(const QString& dir) override { shown << "notice " + dir; }
  void showErrorLog(const QString& dir) override { shown << "errorlog " + dir; }

  QStringList lines, shown;
  QList<tessel::StatusTone> tones;
  // Defaults match an idle window; tests reset every field with `view = {}` between runs, so a
  // check on lines, tones or shown sees only the latest run.
  int percent = -1, closesPosted = 0;
  bool startEnabled = true, foldEnabled = true, closeEnabled = true, running = false;
  std::function<void()> onTick, onDeliveryView;
  std::function<bool()> envSetup;
};

// Fixed clock handed to every session through setup.now, and the same instant is passed to
// vanserver with --now. The log file name in User::log and the start and end stamps in the log
// therefore never vary from run to run.
const QDateTime kNow(QDate(2025, 1, 2), QTime(9, 30, 0));

// The session log as its lines (CP949 decoded, CR LF split).
QStringList logLines(const QString& path) {
  QFile f(path);
  // A missing log yields one recognisable entry rather than an empty list, so failure messages
  // show that the file was absent.
  if (!f.open(QIODevice::ReadOnly)) return {"<missing>"};
  const QByteArray all = f.readAll();
  // The raw bytes are checked before decoding: any LF not preceded by CR fails. Reading them as
  // Latin-1 maps each byte to one character, so multibyte CP949 text can neither hide nor invent a
  // CR.
  EXPECT_FALSE(QRegularExpression("[^\\r]\\n").match(QString::fromLatin1(all)).hasMatch()) << "every line ends CR LF";
  // Splitting on CR LF turns a log that ends in CR LF into a list that ends with an empty string,
  // which is why the expected lists in the tests end with "".
  return cp949::decodeLossy(all).split(QStringLiteral("\r\n"));
}

}  // namespace

// One user of the library: its own registry key and folders.
struct User {
  // Each user gets an application key named after its id plus ".exe", so two users in one registry
  // never share settings. The four folders are created under base/id. MESSAGECHECK 1 sends notices
  // to the status line instead of a message box. COM-TYPE 0 with HOST-IP0 and HOST-PORT0 points
  // the session at the loopback vanserver on `port`.
  User(Registry& registry, const QString& base, const QString& id, const QString& password, int port)
      : app(registry, id + ".exe"), root(base + "/" + id) {
    for (const char* d : {"Send", "Recv", "Result", "Script"}) QDir().mkpath(root + "/" + d);
    app.writeString(kUserInfo, "LOGINID", id);
    tessel::writePassword(app, password.toLatin1());
    app.writeString(kUserInfo, "SENDDIR", root + "/Send");
    app.writeString(kUserInfo, "RECVDIR", root + "/Recv");
    app.writeString(kUserInfo, "RESULTDIR", root + "/Result");
    app.writeString(kUserInfo, "SCRIPTDIR", root + "/Script");
    app.writeInt(kUserInfo, "MESSAGECHECK", 1);
    app.writeInt(kComm, "COM-TYPE", 0);
    app.writeInt(kComm, "HOST-NAME", 0);
    app.writeString(kComm, "HOST-IP0", "127.0.0.1");
    app.writeString(kComm, "HOST-PORT0", QString::number(port));
    app.writeString(kComm, "HOST-TIMEOUT0", "10");
  }
  QString dir(const char* sub) const { return root + "/" + sub; }
  // The log file is named after the day of kNow inside the Result folder; changing kNow moves it.
  QString log() const { return dir("Result") + "/20250102.log"; }
  tessel::TesselApp app;
  QString root;
};

// The user's sessions go by PPP, entry 0, with its credentials and number.
void usePpp(User& user) {
  // COM-TYPE 1 switches the user from the direct connection to PPP. The account fields are stored
  // through pppScramble, and PPP-NUM0 is the number that appears in the "preparing" status line of
  // the daemon test.
  user.app.writeInt(kComm, "COM-TYPE", 1);
  user.app.writeInt(kComm, "PPP-SCRIPT", 0);
  user.app.writeString(kComm, "PPP-ID0", tessel::pppScramble("mafe"));
  user.app.writeString(kComm, "PPP-PWD0", tessel::pppScramble("tanrimes"));
  user.app.writeString(kComm, "PPP-NUM0", "01234");
}

class SessionDriverTest : public LibraryFixture {
 protected:
  // Every User below is built with server.port(), so when vanserver never reports its port the
  // test stops here and prints the server's stderr.
  void SetUp() override { ASSERT_TRUE(server.start()) << server.errors().toStdString(); }

  // Every field starts at a "did not happen" value (NotStarted, not opened, kNotReached). That
  // lets a step the driver never reached be told apart from a result of 0 or -1.
  struct Run {
    Start outcome = Start::NotStarted;
    bool opened = false;
    int send = kNotReached, receive = kNotReached;
    bool closed = false;
    QString failure;
  };

  // Opens, starts and closes one session as the window does.
  // `unattended`: nobody attends the window, and its questions take this answer.
  Run run(User& user, Mode mode, const Conditions& conditions = Conditions::defaults(Mode::ReReceive, 2025, 1, 2),
          std::optional<bool> unattended = std::nullopt, DialupLinks* links = nullptr) {
    // `none` is declared before the driver so it outlives it; it is what the session uses whenever
    // the caller passes no links.
    NoDialupLinks none;
    SessionSetup setup(user.app, messages, links ? *links : none, mode);
    setup.now = [] { return kNow; };
    // The run is unattended only when an answer was given; the answer defaults to No.
    setup.unattended = unattended.has_value();
    setup.unattendedAnswer = unattended.value_or(false);
    // A zero fallback delay lets a failed PPP dial go on to the modem attempt without waiting.
    setup.modemFallbackMilliseconds = 0;
    SessionDriver driver(setup, view);
    Run r;
    r.opened = driver.open();
    // start runs only after a successful open. close is called either way, as the window does, and
    // the results are read only after close.
    if (r.opened) r.outcome = driver.start(conditions);
    r.closed = driver.close();
    r.send = driver.sendResult();
    r.receive = driver.receiveResult();
    r.failure = driver.failure();
    return r;
  }

  // Two documents from ALPHA01 behind their headers: TONG1 for BRAVO01, DOCB for BRAVO01 and an
  // ID the server does not know.
  void putDocuments(User& sender) {
    // The envelope sizes 5 and 3 are the body lengths of "hello" and "abc". The two documents
    // reach three receivers (1 + 2), which is why a delivery list for them holds 3 × 90 bytes.
    write(sender.dir("Send") + "/tong1.txt", envelope('N', 5, "ALPHA01", "TONG1", {"BRAVO01"}) + "hello");
    write(sender.dir("Send") + "/docb.bin", envelope('B', 3, "ALPHA01", "DOCB", {"BRAVO01", "NOBODY1"}) + "abc");
  }

  // Members initialise in declaration order, so the temporary folder exists before the server's
  // constructor writes users.txt into it. It is also removed only after the server's destructor
  // has stopped vanserver.
  QTemporaryDir data;
  VanServerProcess server{binFolder() + "/vanserver", data.path(), "ALPHA01 alpha\nBRAVO01 bravo\nUPGRADE upgrade\n",
                          {"--now", "20250102093000"}};
  RecordingView view;
};

TEST_F(SessionDriverTest, SendFetchesTheDeliveryListAndDeletesExactlyWhatWasSent) {
  User alpha(registry, home.path("users"), "ALPHA01", "alpha", server.port());
  // DELETECHECK makes the driver delete the files it sent, and RESULTCHECK makes it fetch the
  // delivery list afterwards.
  alpha.app.writeInt(kUserInfo, "DELETECHECK", 1);
  alpha.app.writeInt(kUserInfo, "RESULTCHECK", 1);
  putDocuments(alpha);
  // A document the client writes while the session runs has not been sent and must stay.
  view.onDeliveryView = [&] { write(alpha.dir("Send") + "/late.txt", "not sent"); };

  // The send count is 2, one per file, even though the files have three receivers between them.
  const Run r = run(alpha, Mode::Send);
  EXPECT_EQ(r.outcome, Start::Ran);
  EXPECT_EQ(r.send, 2);
  EXPECT_EQ(r.receive, kNotReached);
  // tong1.txt and docb.bin are gone, but late.txt, written while the delivery view was open, is
  // still there.
  EXPECT_EQ(filesIn(alpha.dir("Send")), QStringList{"late.txt"});
  // Three receivers give three 90-byte records; NOBODY1 gets a record even though the server does
  // not know it.
  EXPECT_EQ(read(alpha.dir("Result") + "/RPTEDI").size(), 3 * 90) << "one record per receiver";
  EXPECT_EQ(view.shown, QStringList{"delivery " + alpha.dir("Result")});
  EXPECT_EQ(view.lines.front(), "송신파일 준비중 입니다.");
  EXPECT_TRUE(view.lines.contains("EDI파일 송신시작..."));
  EXPECT_TRUE(view.lines.contains("배달결과 파일을 요청중입니다."));
  EXPECT_EQ(view.lines.back(), " [2개 파일] 송신 완료되었습니다. ");
  EXPECT_EQ(view.tones.back(), tessel::StatusTone::Success);
  EXPECT_EQ(view.percent, 100);
  EXPECT_EQ(view.closesPosted, 1) << "the window closes itself after the session";
  EXPECT_TRUE(messages.log().isEmpty()) << "MESSAGECHECK: no box";
  // The first conversation with the server remembers its key, and the log says so.
  QStringList lines = logLines(alpha.log());
  ASSERT_GE(lines.size(), 4);
  EXPECT_TRUE(lines[3].startsWith(QStringLiteral("MSG: 서버(127.0.0.1:%1)의 암호화 키를 처음 확인하여 저장했습니다: ").arg(server.port())))
      << lines[3].toStdString();
  lines.removeAt(3);
  EXPECT_EQ(lines, (QStringList{"", "[========== LOG 수행시작 09:30:00 ==========]", "MSG: 송신파일 준비중 입니다.",
                                " [2개 파일] 송신 완료되었습니다. ", "[========== LOG 수행종료 09:30:00 ==========]", ""}));
}

TEST_F(SessionDriverTest, ReceiveStoresTheDocumentsAndReportsZeroWhenNothingWaits) {
  User alpha(registry, home.path("users"), "ALPHA01", "alpha", server.port());
  User bravo(registry, home.path("users"), "BRAVO01", "bravo", server.port());
  putDocuments(alpha);
  // Alpha's send leaves two documents for BRAVO01 on the server, so bravo has something to
  // receive.
  ASSERT_EQ(run(alpha, Mode::Send).send, 2);

  view = {};
  Run r = run(bravo, Mode::Receive);
  EXPECT_EQ(r.receive, 2);
  EXPECT_EQ(r.send, kNotReached);
  // Received files are named after the document names in the envelopes, not after the sender's
  // file names; filesIn lists them sorted.
  EXPECT_EQ(filesIn(bravo.dir("Recv")), (QStringList{"DOCB", "TONG1"}));
  EXPECT_EQ(read(bravo.dir("Recv") + "/TONG1"), "hello");
  EXPECT_EQ(read(bravo.dir("Recv") + "/DOCB"), "abc");
  const QStringList tail = view.lines.mid(view.lines.size() - 3);
  EXPECT_EQ(tail, (QStringList{"수신파일을 처리중입니다.", "2개 문서가 수신 완료되었습니다.", " [2개 문서] 수신 완료되었습니다. "}));

  // Nothing waits now; without MESSAGECHECK the user is told in a box.
  bravo.app.writeInt(kUserInfo, "MESSAGECHECK", 0);
  view = {};
  r = run(bravo, Mode::Receive);
  EXPECT_EQ(r.receive, 0);
  EXPECT_EQ(messages.log(), QStringList{"information: 수신받을 문서가 없습니다."});
  const QStringList log = logLines(bravo.log());
  // The last four entries are the start marker, the notice, the end marker and the empty string
  // left by the final CR LF.
  EXPECT_EQ(log.mid(log.size() - 4),
            (QStringList{"[========== LOG 수행시작 09:30:00 ==========]", "수신받을 문서가 없습니다.",
                         "[========== LOG 수행종료 09:30:00 ==========]", ""}));
}

TEST_F(SessionDriverTest, SendReceiveWithAnEmptySendFolderOnlyReceives) {
  User alpha(registry, home.path("users"), "ALPHA01", "alpha", server.port());
  User bravo(registry, home.path("users"), "BRAVO01", "bravo", server.port());
  putDocuments(alpha);
  ASSERT_EQ(run(alpha, Mode::Send).send, 2);

  const Run r = run(bravo, Mode::SendReceive);
  // Bravo's Send folder is empty, so the send half reports -1 and the session goes on to receive.
  EXPECT_EQ(r.send, -1);
  EXPECT_EQ(r.receive, 2);
  EXPECT_TRUE(view.lines.contains("송신파일이 존재하지 않아 수신만 수행합니다.[mk]"));
  EXPECT_EQ(filesIn(bravo.dir("Recv")), (QStringList{"DOCB", "TONG1"}));
}

TEST_F(SessionDriverTest, ASendThatReachedTheServerCountsWhenTheReceiveAfterItFails) {
  User alpha(registry, home.path("users"), "ALPHA01", "alpha", server.port());
  alpha.app.writeInt(kUserInfo, "DELETECHECK", 1);
  // A receive folder that does not exist makes storing fail. The SELF1 document addressed to
  // ALPHA01 gives alpha something to receive in the same session.
  alpha.app.writeString(kUserInfo, "RECVDIR", alpha.root + "/NoSuchFolder");
  putDocuments(alpha);
  write(alpha.dir("Send") + "/self.txt", envelope('N', 2, "ALPHA01", "SELF1", {"ALPHA01"}) + "me");

  const Run r = run(alpha, Mode::SendReceive);
  // Three documents were accepted by the server before the receive failed; with DELETECHECK set,
  // the Send folder is emptied as well.
  EXPECT_EQ(r.send, 3) << "the documents are with the server: the caller must not send them again";
  EXPECT_EQ(r.receive, -1);
  EXPECT_TRUE(filesIn(alpha.dir("Send")).isEmpty());
  EXPECT_TRUE(view.lines.contains("파일 송수신중지.\n저장할 파일을 생성할 수가 않습니다.(수신)"));
}

TEST_F(SessionDriverTest, ConditionsAreCheckedBeforeAnythingIsOpened) {
  User bravo(registry, home.path("users"), "BRAVO01", "bravo", server.port());
  Conditions c = Conditions::defaults(Mode::ReReceive, 2025, 1, 2);
  const struct {
    std::function<void(Conditions&)> change;
    Start outcome;
    QStringList lines;
  } cases[] = {
      {[](Conditions& c) { c.fromHour = 24; }, Start::TimeOutOfRange, {}},
      {[](Conditions& c) { c.toMinute = 60; }, Start::TimeOutOfRange, {}},
      {[](Conditions& c) { c.fromDay = 3; }, Start::FromAfterTo, {"설정된 재수신조건 From날짜가 To날짜 보다 큽니다.[오류]"}},
  };
  for (const auto& k : cases) {
    Conditions bad = c;
    k.change(bad);
    // Each bad set of conditions is tried in both modes that take conditions.
    for (Mode mode : {Mode::ReReceive, Mode::DeliverySelected}) {
      view = {};
      const Run r = run(bravo, mode, bad);
      EXPECT_EQ(r.outcome, k.outcome);
      EXPECT_EQ(view.lines, k.lines);
      EXPECT_TRUE(view.startEnabled && view.foldEnabled) << "left open for a correction";
      EXPECT_EQ(view.closesPosted, 0);
      EXPECT_EQ(r.receive, kNotReached);
    }
  }
  // No log file exists afterwards, so every rejection came before the session log was opened.
  EXPECT_FALSE(QFile::exists(bravo.log())) << "no session began";

  // Without a result folder there is no log, and no session.
  bravo.app.writeString(kUserInfo, "RESULTDIR", "");
  view = {};
  EXPECT_EQ(run(bravo, Mode::ReReceive, c).outcome, Start::LogFailed);
  EXPECT_EQ(view.lines, QStringList{"로그를 남길 파일을 open할수 없습니다."});
}

TEST_F(SessionDriverTest, NothingIsReceivedWithoutAReceiveFolder) {
  User alpha(registry, home.path("users"), "ALPHA01", "alpha", server.port());
  User bravo(registry, home.path("users"), "BRAVO01", "bravo", server.port());
  putDocuments(alpha);
  ASSERT_EQ(run(alpha, Mode::Send).send, 2);
  // A folder setting of a single blank counts as unset. Neither half of SendReceive is reached,
  // and no EDIBATCH file appears in the working folder.
  bravo.app.writeString(kUserInfo, "RECVDIR", " ");
  view = {};
  const Run r = run(bravo, Mode::SendReceive);
  EXPECT_EQ(r.send, kNotReached);
  EXPECT_EQ(r.receive, kNotReached);
  EXPECT_EQ(view.lines, QStringList{"수신 디렉토리가 설정되어 있지 않습니다."});
  EXPECT_FALSE(QFile::exists("EDIBATCH"));
  // DeliveryAll still runs without a receive folder because its list goes to Result; its receive
  // count is the single list.
  EXPECT_EQ(run(bravo, Mode::DeliveryAll).receive, 1) << "the lists go to the result folder";
}

TEST_F(SessionDriverTest, ReReceiveAsksForWhatTheConditionsName) {
  User alpha(registry, home.path("users"), "ALPHA01", "alpha", server.port());
  User bravo(registry, home.path("users"), "BRAVO01", "bravo", server.port());
  putDocuments(alpha);
  ASSERT_EQ(run(alpha, Mode::Send).send, 2);
  ASSERT_EQ(run(bravo, Mode::Receive).receive, 2);
  // The received files are removed so that the re-receive below has to fetch TONG1 again.
  for (const char* name : {"TONG1", "DOCB"}) QFile::remove(bravo.dir("Recv") + "/" + name);

  Conditions c = Conditions::defaults(Mode::ReReceive, 2025, 1, 2);
  c.docName = "TONG1";
  c.partnerId = "ALPHA01";
  c.period = true;
  EXPECT_EQ(run(bravo, Mode::ReReceive, c).receive, 1);
  EXPECT_EQ(filesIn(bravo.dir("Recv")), QStringList{"TONG1"});

  // Both documents were already received, so asking only for unreceived ones yields 0 and the
  // "nothing to receive" line.
  c.status = Conditions::NotReceived;  // both were received before
  view = {};
  EXPECT_EQ(run(bravo, Mode::ReReceive, c).receive, 0);
  EXPECT_TRUE(view.lines.contains("수신받을 문서가 없습니다."));

  // The lists: the sender's delivery records, the receiver's receive records.
  EXPECT_EQ(run(alpha, Mode::DeliveryAll).receive, 1);
  EXPECT_EQ(read(alpha.dir("Result") + "/RPTEDI").size(), 3 * 90);
  EXPECT_EQ(run(bravo, Mode::ReceiveListAll).receive, 1);
  // Bravo's receive list has two records, TONG1 and DOCB. Selecting DOCB below leaves one 90-byte
  // record, since the file is rewritten.
  EXPECT_EQ(read(bravo.dir("Result") + "/RPTRECV").size(), 2 * 90);
  c.status = Conditions::Both;
  c.docName = "DOCB";
  EXPECT_EQ(run(bravo, Mode::ReceiveListSelected, c).receive, 1);
  EXPECT_EQ(read(bravo.dir("Result") + "/RPTRECV").size(), 90);
}

TEST_F(SessionDriverTest, AServerThatIsDownFailsEveryModeWithTheConnectText) {
  User alpha(registry, home.path("users"), "ALPHA01", "alpha", server.port());
  putDocuments(alpha);
  // The server is stopped before any run, so every mode fails at the connect.
  server.stop();
  const QString refused = "TCP 서버에 연결할 수 없습니다.(10061)";
  const struct {
    Mode mode;
    int send, receive;
    const char* stop;
  } cases[] = {{Mode::Send, -1, kNotReached, "파일 송수신중지."},
               {Mode::Receive, kNotReached, -1, "파일 송수신중지."},
               {Mode::DeliveryAll, kNotReached, -1, "배달결과 수신중지."},
               {Mode::ReceiveListAll, kNotReached, -1, "수신결과리스트 수신중지."}};
  for (const auto& k : cases) {
    view = {};
    const Run r = run(alpha, k.mode);
    EXPECT_EQ(r.send, k.send) << static_cast<int>(k.mode);
    EXPECT_EQ(r.receive, k.receive) << static_cast<int>(k.mode);
    // The failure line is the mode's stop heading, a newline, and the connect text.
    EXPECT_TRUE(view.lines.contains(QString::fromUtf8(k.stop) + "\n" + refused)) << view.lines.join(" | ").toStdString();
    EXPECT_EQ(view.tones.back(), tessel::StatusTone::Failure);
  }
  EXPECT_EQ(filesIn(alpha.dir("Send")).size(), 2) << "nothing was deleted";
  const QStringList log = logLines(alpha.log());
  EXPECT_TRUE(log.contains("파일 송수신중지.")) << log.join(" | ").toStdString();
  // All four runs append to the same log file, so the connect text and the end marker each appear
  // four times.
  EXPECT_EQ(log.count(refused), 4);
  EXPECT_EQ(log.count("[========== LOG 수행종료 09:30:00 ==========]"), 4);
}

TEST_F(SessionDriverTest, TransportsWithoutDialupNetworkingOrSerialPort) {
  User alpha(registry, home.path("users"), "ALPHA01", "alpha", server.port());
  putDocuments(alpha);
  auto ppp = [&] { usePpp(alpha); };
  const QString phonebook = alpha.dir("Script") + "/edippp1.pbk";
  const QString missing = "전화접속 네트워크가 설치되어 있지 않습니다.", port = "포트오픈 : 포트 열기 실패입니다.[IC]";
  const struct {
    std::function<void()> setup;
    int send;
    QStringList lines;
    QString failure;  // what the caller is told
  } cases[] = {
      {ppp, kTransportMissing, {"스크립트 파일이 없습니다.\n" + phonebook}, "스크립트 파일이 없습니다.\n" + phonebook},
      {[&] { write(phonebook, "[타비르EDI]\r\n"); }, kTransportMissing, {"송신파일 준비중 입니다.", missing}, missing},
      {[&] { alpha.app.writeInt(kUserInfo, "TRYMODEMCHECK", 1); },
       kTransportMissing,
       {"송신파일 준비중 입니다.", missing, "PPP접속 실패로 모뎀접속을 시도합니다.", port},
       missing + " / " + port},
      {[&] { alpha.app.writeInt(kComm, "COM-TYPE", 2); }, kNotReached, {port}, port},
      {[&] { alpha.app.writeInt(kComm, "COM-TYPE", 7); }, kNotReached, {}, {}},
  };
  for (const auto& k : cases) {
    k.setup();
    view = {};
    const Run r = run(alpha, Mode::Send);
    // start reports Ran in every case, because the transport fails only after the session has
    // begun.
    EXPECT_EQ(r.outcome, Start::Ran);
    EXPECT_EQ(r.send, k.send);
    EXPECT_EQ(view.lines, k.lines);
    EXPECT_EQ(r.failure, k.failure);
  }
  EXPECT_EQ(filesIn(alpha.dir("Send")).size(), 2);
}

// A dial-up layer whose PPP dial ends as the case says.
class ScriptedPpp final : public DialupLinks {
 public:
  // Returns the code the case set and copies its text into *error; code 0, the default, stands for
  // a dial that came up.
  int dialPpp(const tessel::TransportSettings&, protocol::ProtocolHooks&, QString* error) override {
    ++dials;
    if (error) *error = text;
    return code;
  }
  void hangUpPpp(protocol::ProtocolHooks&) override { ++hangUps; }
  ModemRun runModemSession(SessionDriver&, const tessel::comm::ModemSettings&) override {
    ++modemRuns;
    return {};
  }
  int code = 0;
  QString text;
  int dials = 0, hangUps = 0, modemRuns = 0;
};

// Every way the dial ends reaches the caller (failure()) and the session log, not only a status
// line of a window that closes by itself; a dial that worked carries the session and is hung up.
TEST_F(SessionDriverTest, PppDialOutcomesReachTheCallerAndTheLog) {
  User alpha(registry, home.path("users"), "ALPHA01", "alpha", server.port());
  putDocuments(alpha);
  usePpp(alpha);
  write(alpha.dir("Script") + "/edippp1.pbk", "[타비르EDI]\r\n");
  const QString busy = "회선이 통화중입니다. [Code=676] RasDial()";
  const QString port = "포트오픈 : 포트 열기 실패입니다.[IC]";
  const struct {
    int code;
    QString text;
    bool tryModem;
    QString failure;
    int send, modemRuns;
  } cases[] = {
      {-2031, {}, false, "전화접속 네트워크가 설치되어 있지 않습니다.", kTransportMissing, 0},
      {-2033, busy, false, busy, kNotReached, 0},
      {-2033, busy, true, busy + " / " + port, kNotReached, 1},
      {-2091, {}, true, "사용자가 접속을 취소하였습니다.", kNotReached, 0},
  };
  for (const auto& k : cases) {
    // Each case sets TRYMODEMCHECK and uses a fresh ScriptedPpp, so the counters start at zero.
    alpha.app.writeInt(kUserInfo, "TRYMODEMCHECK", k.tryModem ? 1 : 0);
    ScriptedPpp links;
    links.code = k.code;
    links.text = k.text;
    view = {};
    const Run r = run(alpha, Mode::Send, Conditions::defaults(Mode::ReReceive, 2025, 1, 2), std::nullopt, &links);
    EXPECT_EQ(r.failure, k.failure) << k.code;
    EXPECT_EQ(r.send, k.send) << k.code;
    EXPECT_EQ(links.modemRuns, k.modemRuns) << k.code;
    // No case's dial comes up, so nothing is hung up.
    EXPECT_EQ(links.hangUps, 0) << "nothing was dialled";
    // section(" / ", 0, 0) keeps the part before the first separator, the PPP text without the
    // modem text appended.
    EXPECT_TRUE(view.lines.contains(k.failure.section(" / ", 0, 0))) << view.lines.join(" | ").toStdString();
    const QStringList log = logLines(alpha.log());
    // The log may carry the text on its own line or behind the MSG: prefix.
    EXPECT_TRUE(log.contains(k.failure.section(" / ", 0, 0)) || log.contains("MSG: " + k.failure.section(" / ", 0, 0)))
        << log.join(" | ").toStdString();
  }
  EXPECT_EQ(filesIn(alpha.dir("Send")).size(), 2) << "nothing went";

  // A default ScriptedPpp returns code 0, so the dial works, the session sends both documents and
  // hangs up exactly once.
  ScriptedPpp up;
  view = {};
  const Run r = run(alpha, Mode::Send, Conditions::defaults(Mode::ReReceive, 2025, 1, 2), std::nullopt, &up);
  EXPECT_EQ(r.send, 2);
  EXPECT_EQ(r.failure, QString());
  EXPECT_EQ(up.hangUps, 1);
  EXPECT_EQ(up.modemRuns, 0);
  EXPECT_EQ(view.lines.count("PPP접속을 단절중입니다."), 1) << view.lines.join(" | ").toStdString();
}

// The dial over a daemon that behaves as the system's does (tests/platform/rasdial/FakePppd.cpp):
// the retries and their texts, the fallback to the modem, and a link that comes up carrying the
// session to vanserver, hung up afterwards with nothing of the entry left behind.
TEST_F(SessionDriverTest, PppDialOverTheDaemon) {
  User alpha(registry, home.path("users"), "ALPHA01", "alpha", server.port());
  putDocuments(alpha);
  usePpp(alpha);
  // The PPP dial uses MODEM-DEVICE. The modem fallback uses PORT COM1, which PORT-DEVICE1 maps to
  // a path that does not exist, so the fallback cannot open its port.
  alpha.app.writeString(kComm, "MODEM-DEVICE", "/dev/ttyS0");
  // The modem the fallback tries is not there.
  alpha.app.writeString(kComm, "PORT", "COM1");
  alpha.app.writeString(kComm, "PORT-DEVICE1", home.path("no-such-tty"));
  write(alpha.dir("Script") + "/edippp1.pbk", "");
  QTemporaryDir state;
  // The fake daemon keeps its count of dials in this file; removing it before each run makes the
  // daemon start again from the first mode in FAKE_PPPD_MODES.
  qputenv("FAKE_PPPD_STATE", state.filePath("n").toLocal8Bit());
  rasdial::PppDaemon daemon(binFolder() + "/fake_pppd");
  dialup::PppTimings quick;
  // Short retry and poll intervals keep three attempts per case quick.
  quick.retryMilliseconds = 50;
  quick.tickMilliseconds = 10;
  dialup::ModemLinks links(30000, &daemon, quick);
  const QString busy = "회선이 통화 중입니다. [Code=676] RasDial()";
  const QString refused = "사용자 이름 또는 암호가 올바르지 않아 접속이 거부되었습니다. [Code=691] RasDial()";
  const QString preparing = "PPP접속을 준비중입니다. [번호:01234]";
  const QString noCarrier = "캐리어를 감지하지 못했습니다. [Code=679] RasDial()";
  const struct {
    const char* modes;
    bool tryModem;
    QString failure;
    QStringList lines;  // the status lines of the three attempts
  } cases[] = {
      {"busy,busy,auth", false, refused,
       {preparing, busy, "PPP접속을 재시도중입니다.", preparing, busy, "PPP접속을 재시도중입니다.", preparing, refused}},
      {"nocarrier,nocarrier,nocarrier", true, noCarrier + " / 포트오픈 : 포트 열기 실패입니다.[IC]",
       {preparing, noCarrier, "PPP접속을 재시도중입니다.", preparing, noCarrier, "PPP접속을 재시도중입니다.", preparing,
        noCarrier}},
  };
  for (const auto& k : cases) {
    qputenv("FAKE_PPPD_MODES", k.modes);
    QFile::remove(state.filePath("n"));
    alpha.app.writeInt(kUserInfo, "TRYMODEMCHECK", k.tryModem ? 1 : 0);
    view = {};
    const Run r = run(alpha, Mode::Send, Conditions::defaults(Mode::ReReceive, 2025, 1, 2), std::nullopt, &links);
    EXPECT_EQ(r.failure, k.failure);
    EXPECT_EQ(r.send, kNotReached);
    // Three attempts give eight lines: preparing, result and retry twice, then preparing and
    // result. The window of nine leaves room for an authentication line that may or may not be
    // seen, and those lines are removed before the first eight are compared.
    QStringList attempts = view.lines.mid(1, 9);
    attempts.removeAll("PPP서버와 인증을 하고 있습니다.");  // seen or not, as the polls fall
    EXPECT_EQ(attempts.mid(0, 8), k.lines) << view.lines.join(" | ").toStdString();
    // The fallback line appears exactly when TRYMODEMCHECK is set.
    EXPECT_TRUE(view.lines.contains("PPP접속 실패로 모뎀접속을 시도합니다.") == k.tryModem);
    EXPECT_TRUE(logLines(alpha.log()).join("\n").contains(k.failure.section(" / ", 0, 0)));
  }
  EXPECT_EQ(filesIn(alpha.dir("Send")).size(), 2) << "nothing went";

  // The second attempt comes up: the session runs over the link and hangs it up.
  qputenv("FAKE_PPPD_MODES", "busy,up");
  QFile::remove(state.filePath("n"));
  view = {};
  const Run r = run(alpha, Mode::Send, Conditions::defaults(Mode::ReReceive, 2025, 1, 2), std::nullopt, &links);
  EXPECT_EQ(r.send, 2);
  EXPECT_EQ(r.failure, QString());
  EXPECT_TRUE(view.lines.contains("PPP서버에 연결성공")) << view.lines.join(" | ").toStdString();
  EXPECT_TRUE(view.lines.contains("PPP접속을 단절중입니다."));
  EXPECT_FALSE(daemon.active()) << "no daemon is left running";
  // Signal 15 is SIGTERM: the hang-up ended the daemon with a terminate rather than a kill.
  EXPECT_TRUE(daemon.log().contains("Terminating on signal 15"));
  EXPECT_EQ(QDir(alpha.dir("Script")).entryList(QDir::Files), QStringList{"edippp1.pbk"});
  // Only the phonebook is left in Script, and its entry has been removed, leaving the file empty.
  EXPECT_EQ(read(alpha.dir("Script") + "/edippp1.pbk"), QByteArray()) << "the entry is deleted at the hang-up";
  // Unset so that later tests do not see this test's daemon settings.
  for (const char* v : {"FAKE_PPPD_STATE", "FAKE_PPPD_MODES"}) qunsetenv(v);
}

// A link another entry dialled (ConnectPPP) carries the session as it is; at the end the user
// decides whether it goes: No keeps it, Yes hangs it up, nobody attending keeps it.
TEST_F(SessionDriverTest, ALinkOfAnotherEntryIsHungUpOnlyWhenTheUserSaysSo) {
  User alpha(registry, home.path("users"), "ALPHA01", "alpha", server.port());
  usePpp(alpha);
  write(alpha.dir("Script") + "/edippp1.pbk", "");
  QTemporaryDir state;
  qputenv("FAKE_PPPD_STATE", state.filePath("n").toLocal8Bit());
  // Each dialOther call dials through the daemon directly; the session itself dials nothing, as
  // the count checked below shows.
  qputenv("FAKE_PPPD_MODES", "up,up,busy");
  rasdial::PppDaemon daemon(binFolder() + "/fake_pppd");
  dialup::ModemLinks links(30000, &daemon);
  // Dials an entry of another name straight through the daemon and polls until the link is up or
  // five seconds pass.
  auto dialOther = [&] {
    rasdial::DialEntry other;
    other.name = "Dar-ADU";
    other.device = "/dev/ttyS0";
    other.number = "01436";
    other.user = other.password = "kobu";
    ASSERT_TRUE(daemon.dial(other));
    QElapsedTimer t;
    t.start();
    while (daemon.poll() != rasdial::LinkState::Up && t.elapsed() < 5000) {
    }
  };
  const QString question = "[Dar-ADU] 로 연결된 전화접속을 끊겠습니까?";
  dialOther();
  // No is tried first, so the link is still up for the Yes run; after Yes it is gone.
  for (const bool yes : {false, true}) {
    putDocuments(alpha);
    messages.clear();
    yes ? messages.answerYes() : messages.answerNo();
    view = {};
    const Run r = run(alpha, Mode::Send, Conditions::defaults(Mode::ReReceive, 2025, 1, 2), std::nullopt, &links);
    EXPECT_EQ(r.send, 2) << yes;
    EXPECT_TRUE(view.lines.contains("PPP서버에 연결성공")) << view.lines.join(" | ").toStdString();
    // The recorded question reads the same whichever answer was queued.
    EXPECT_EQ(messages.log(), QStringList{"confirm(Yes): " + question}) << yes;
    EXPECT_EQ(daemon.active(), !yes);
  }
  EXPECT_EQ(read(state.filePath("n")), "1") << "the session dialled nothing of its own";

  dialOther();
  putDocuments(alpha);
  messages.clear();
  view = {};
  // Unattended with the answer No: the question becomes a status line marked with the answer, it
  // is written to the log, and the link stays up.
  EXPECT_EQ(run(alpha, Mode::Send, Conditions::defaults(Mode::ReReceive, 2025, 1, 2), false, &links).send, 2);
  EXPECT_TRUE(view.lines.contains(question + " [아니오]")) << view.lines.join(" | ").toStdString();
  EXPECT_TRUE(daemon.active());
  EXPECT_TRUE(logLines(alpha.log()).contains(question));
  // Hung up here so that no daemon outlives the test.
  daemon.hangUp();
  for (const char* v : {"FAKE_PPPD_STATE", "FAKE_PPPD_MODES"}) qunsetenv(v);
}

namespace {

// What a real PPP link between two network namespaces needs of this machine; empty when all is
// there, else the reason the test is skipped.
QString pppNamespaceMissing() {
  // Network namespaces and pppd need root; each tool is looked for in the usual system folders.
  if (::geteuid() != 0) return "it must run as root (network namespaces, pppd)";
  for (const char* tool : {"pppd", "chat", "socat", "ip"})
    if (QStandardPaths::findExecutable(tool, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}).isEmpty())
      return QString("%1 is missing (scripts/deps.sh installs it)").arg(tool);
  // /dev/ppp opens only when the kernel has PPP support loaded; the descriptor is closed at once.
  const int fd = ::open("/dev/ppp", O_RDWR);
  if (fd < 0) return "the kernel offers no PPP here (/dev/ppp cannot be opened: the ppp module is not loaded)";
  ::close(fd);
  return {};
}

bool ip(const QStringList& args) {
  QProcess p;
  p.start(QStandardPaths::findExecutable("ip", {"/usr/sbin", "/sbin", "/usr/bin", "/bin"}), args);
  // True only when ip ran within ten seconds, exited normally and returned 0.
  return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Moves the calling thread (and the processes it starts from now on) into a network namespace.
bool enter(int nsFd) { return nsFd >= 0 && ::setns(nsFd, CLONE_NEWNET) == 0; }
bool enter(const QString& name) {
  // ip netns add leaves a file for each namespace under /run/netns. The descriptor is closed
  // whether or not setns worked, since a namespace that has been joined stays joined after the
  // close.
  const int fd = ::open(QFile::encodeName("/run/netns/" + name).constData(), O_RDONLY);
  const bool ok = enter(fd);
  if (fd >= 0) ::close(fd);
  return ok;
}

}  // namespace

// A real link: two pppd over a socat pseudo-terminal pair, each end in a network namespace the
// test makes; vanserver listens on the far end; the session dials, sends and hangs up. Nothing
// leaves the two namespaces.
TEST_F(SessionDriverTest, PppLinkBetweenTwoNamespaces) {
  const QString missing = pppNamespaceMissing();
  if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
  // The process id in both names keeps concurrent runs from clashing over namespaces.
  const QString near = QString("fbtppp%1n").arg(::getpid()), far = QString("fbtppp%1f").arg(::getpid());
  struct Cleanup {
    QString a, b;
    // The thread's own namespace is opened when cleanup is built, before any enter. The destructor
    // returns there and deletes both namespaces, even when an ASSERT ends the test early.
    int home = ::open("/proc/thread-self/ns/net", O_RDONLY);
    ~Cleanup() {
      enter(home);
      ::close(home);
      ip({"netns", "del", a});
      ip({"netns", "del", b});
    }
  } cleanup{near, far};
  ASSERT_TRUE(ip({"netns", "add", near}) && ip({"netns", "add", far})) << "ip netns add failed";
  // Each new namespace starts with its loopback down.
  ASSERT_TRUE(ip({"-n", near, "link", "set", "lo", "up"}) && ip({"-n", far, "link", "set", "lo", "up"}));

  QTemporaryDir line;
  QProcess socat;
  // socat makes a pair of pseudo-terminals joined back to back, linked as near and far in the
  // temporary folder; it stands in for the telephone line.
  socat.start("socat", {"pty,raw,echo=0,link=" + line.filePath("near"), "pty,raw,echo=0,link=" + line.filePath("far")});
  QElapsedTimer t;
  t.start();
  while (!(QFileInfo::exists(line.filePath("near")) && QFileInfo::exists(line.filePath("far"))) && t.elapsed() < 5000)
    socat.waitForFinished(20);
  ASSERT_TRUE(QFileInfo::exists(line.filePath("far"))) << "socat made no line";

  // The far end: the EDI server and a PPP server that answers the dial as a modem would.
  ASSERT_TRUE(enter(far));
  QTemporaryDir farData;
  VanServerProcess van(binFolder() + "/vanserver", farData.path(), "ALPHA01 alpha\n",
                       {"--host", "0.0.0.0", "--now", "20250102093000"});
  const bool vanUp = van.start();
  QProcess farPppd;
  farPppd.setProcessChannelMode(QProcess::MergedChannels);
  // canonicalFilePath resolves the socat link to the pty device itself.
  farPppd.start("/usr/sbin/pppd", {QFileInfo(line.filePath("far")).canonicalFilePath(), "115200", "nodetach", "noauth",
                                   "local", "10.77.0.1:10.77.0.2", "connect", "/usr/sbin/chat AT OK ATDT CONNECT"});
  ASSERT_TRUE(enter(near));
  // The server's start is checked only once the thread is back in the near namespace, where the
  // session runs.
  ASSERT_TRUE(vanUp) << van.errors().toStdString();

  User alpha(registry, home.path("users"), "ALPHA01", "alpha", van.port());
  putDocuments(alpha);
  // The session reaches the server at the far pppd's address, over the link.
  alpha.app.writeString(kComm, "HOST-IP0", "10.77.0.1");
  usePpp(alpha);
  alpha.app.writeString(kComm, "MODEM-DEVICE", QFileInfo(line.filePath("near")).canonicalFilePath());
  write(alpha.dir("Script") + "/edippp1.pbk", "[타비르EDI]\r\n");
  rasdial::PppDaemon daemon;
  dialup::ModemLinks links(30000, &daemon);
  view = {};
  const Run r = run(alpha, Mode::Send, Conditions::defaults(Mode::ReReceive, 2025, 1, 2), std::nullopt, &links);
  // On failure, the near daemon's log and the far pppd's output are printed together.
  EXPECT_EQ(r.failure, QString()) << daemon.log().join(" | ").toStdString() << " / far: "
                                  << farPppd.readAll().toStdString();
  EXPECT_EQ(r.send, 2) << view.lines.join(" | ").toStdString();
  EXPECT_FALSE(daemon.active());
  // vanserver stops in van's destructor; pppd and socat are stopped here.
  farPppd.terminate();
  farPppd.waitForFinished(5000);
  socat.terminate();
  socat.waitForFinished(5000);
}

TEST_F(SessionDriverTest, NoTransportConfiguredAsksToSetUp) {
  User alpha(registry, home.path("users"), "ALPHA01", "alpha", server.port());
  // Without COM-TYPE no transport is configured. With MESSAGECHECK 0 and a No answer, open fails
  // and the question is logged.
  alpha.app.remove(kComm, "COM-TYPE");
  alpha.app.writeInt(kUserInfo, "MESSAGECHECK", 0);
  messages.answerNo();
  Run r = run(alpha, Mode::Receive);
  EXPECT_FALSE(r.opened);
  EXPECT_EQ(r.receive, kNotReached);
  EXPECT_EQ(messages.log(), QStringList{"confirm(Yes): 환경설정이 되어있지 않습니다.\n 설정하시겠습니까?"});

  // Yes opens the user environment dialog; what it saved is what the session runs with.
  messages.clear();
  messages.answerYes();
  // The dialog hook saves COM-TYPE 0 and returns whether the write worked, so the run that follows
  // uses what it saved.
  view.envSetup = [&] { return alpha.app.writeInt(kComm, "COM-TYPE", 0); };
  r = run(alpha, Mode::Receive);
  EXPECT_TRUE(r.opened);
  EXPECT_EQ(r.receive, 0);

  // MESSAGECHECK turns notices into status lines, not questions: the user is still asked.
  alpha.app.remove(kComm, "COM-TYPE");
  alpha.app.writeInt(kUserInfo, "MESSAGECHECK", 1);
  messages.clear();
  messages.answerNo();
  view = {};
  EXPECT_FALSE(run(alpha, Mode::Send).opened);
  EXPECT_EQ(messages.log(), QStringList{"confirm(Yes): 환경설정이 되어있지 않습니다.\n 설정하시겠습니까?"});

  // Nobody attends: the question is a status line with the run's answer, No unless given Yes,
  // and no dialog is opened even then.
  for (bool answer : {false, true}) {
    messages.clear();
    view = {};
    // An unattended run must never open the dialog; if it did, this hook would fail the test.
    view.envSetup = [] {
      ADD_FAILURE() << "a dialog nobody can fill in";
      return false;
    };
    // Unattended runs open only when the given answer is Yes, and messages stays empty.
    EXPECT_EQ(run(alpha, Mode::Send, Conditions::defaults(Mode::ReReceive, 2025, 1, 2), answer).opened, answer);
    EXPECT_TRUE(messages.log().isEmpty());
    EXPECT_EQ(view.lines.value(0), answer ? QStringLiteral("환경설정이 되어있지 않습니다.\n 설정하시겠습니까? [예]")
                                          : QStringLiteral("환경설정이 되어있지 않습니다.\n 설정하시겠습니까? [아니오]"));
  }
}

TEST_F(SessionDriverTest, NoticeAndUpgradeFilesAtTheClose) {
  User upgrade(registry, home.path("users"), "UPGRADE", "upgrade", server.port());
  User bravo(registry, home.path("users"), "BRAVO01", "bravo", server.port());
  // The UPGRADE user sends a notice and a program to BRAVO01.
  write(upgrade.dir("Send") + "/notice", envelope('N', 6, "UPGRADE", "INFOR", {"BRAVO01"}) + "notice");
  // The literal is split after \x7f because E and F are hex digits, and "\x7fELF" would be read as
  // a single escape; the body is four bytes, matching the size 4.
  write(upgrade.dir("Send") + "/program", envelope('B', 4, "UPGRADE", "UP001", {"BRAVO01"}) + "\x7f" "ELF");
  ASSERT_EQ(run(upgrade, Mode::Send).send, 2);

  bravo.app.writeInt(kUserInfo, "MESSAGECHECK", 0);
  // Yes answers the notice question, so the notice view is opened on the Result folder.
  messages.answerYes();
  const Run r = run(bravo, Mode::Receive);
  EXPECT_EQ(r.receive, 2);
  EXPECT_EQ(messages.log(), (QStringList{"information:  [2개 문서] 수신 완료되었습니다. ", "confirm(Yes): 공지사항을 보시겠습니까?",
                                         "information: 업그레이드 파일이 수신되었습니다.\nFerrocall에서 업그레이드를 실행하십시요"}));
  EXPECT_EQ(view.shown, QStringList{"notice " + bravo.dir("Result")});
  EXPECT_EQ(read(bravo.dir("Result") + "/notice.inf"), "notice");
  EXPECT_TRUE(QFile::exists(bravo.dir("Result") + "/morvex.up"));
  const QFileInfo program(bravo.dir("Result") + "/EDIUP.EXE");
  EXPECT_TRUE(program.exists());
  // The stored program exists but has no execute permission.
  EXPECT_FALSE(program.isExecutable()) << "a received file is never made a program";
  EXPECT_TRUE(filesIn(bravo.dir("Recv")).isEmpty()) << "notices and upgrades are not documents of the client";
}

// Settings from the server can move the library to another host: they are taken only over a key
// remembered before the session, never touch the remembered keys, and each lands in the log.
TEST_F(SessionDriverTest, SettingsFromTheServerNeedARememberedKey) {
  User upgrade(registry, home.path("users"), "UPGRADE", "upgrade", server.port());
  User bravo(registry, home.path("users"), "BRAVO01", "bravo", server.port());
  // Three settings: a host address, a password, and a SERVERKEYS entry that must not be applied.
  const QByteArray settings = "S COMM/HOST-IP0=10.9.9.9\r\nS COMM/PPP-PWD0=secret\r\nS SERVERKEYS/127.0.0.1:1=FAKE\r\n";
  auto serverSends = [&] {
    // The envelope size is the byte length of the settings text.
    write(upgrade.dir("Send") + "/reg", envelope('B', settings.size(), "UPGRADE", "UP005", {"BRAVO01"}) + settings);
    write(upgrade.dir("Send") + "/script", envelope('B', 4, "UPGRADE", "UP999", {"BRAVO01"}) + "echo");
    ASSERT_EQ(run(upgrade, Mode::Send).send, 2);
  };

  // First contact: the key is new, the settings are set aside.
  serverSends();
  // Bravo meets this server's key for the first time in this session, so the settings are kept in
  // a separate file instead of UPREG.DAT, and the host address is unchanged.
  EXPECT_EQ(run(bravo, Mode::Receive).receive, 2);
  EXPECT_EQ(bravo.app.readString(kComm, "HOST-IP0"), "127.0.0.1");
  EXPECT_FALSE(QFile::exists(bravo.dir("Result") + "/UPREG.DAT"));
  EXPECT_EQ(read(bravo.dir("Result") + "/UPREG.DAT.untrusted"), settings);
  EXPECT_TRUE(cp949::decodeLossy(read(bravo.log())).contains("암호화 키를 처음 확인한 서버에서 받은 설정 변경은 적용하지 않습니다."));

  // The same server again: applied, listed (the password masked), the key entries left alone.
  serverSends();
  // The key is now remembered from the first session, so the settings are applied. The password is
  // written to the log masked, and no SERVERKEYS line is set or logged.
  EXPECT_EQ(run(bravo, Mode::Receive).receive, 2);
  EXPECT_EQ(bravo.app.readString(kComm, "HOST-IP0"), "10.9.9.9");
  EXPECT_EQ(bravo.app.readString("SERVERKEYS", "127.0.0.1:1"), "");
  const QString log = cp949::decodeLossy(read(bravo.log()));
  EXPECT_TRUE(log.contains("설정 변경: COMM/HOST-IP0=10.9.9.9")) << log.toStdString();
  EXPECT_TRUE(log.contains("설정 변경: COMM/PPP-PWD0=********")) << log.toStdString();
  EXPECT_FALSE(log.contains("secret"));
  EXPECT_FALSE(log.contains("SERVERKEYS/"));
}
