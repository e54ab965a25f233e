// The modem road end to end: the console calls libTessel32.so set to the modem (COM-TYPE 2);
// the library opens COM1, which stands for one end of a socat pseudo-terminal pair, and runs the
// shipped scripts; vanserver plays the modem and the VAN host on the other end and moves the
// files by ZMODEM into and out of the same mailboxes as the TCP road, where the bank answers.
// Skipped with the reason when the machine lacks socat or lrzsz (scripts/deps.sh installs them).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "client/app/AppNames.h"
#include "client/app/utilities/TesselApi.h"
#include "library/api/Tessel32.h"
#include "library/dialup/ModemSession.h"
#include "library/config/Passwords.h"
#include "platform/registry/Registry.h"
#include "tests/e2e/RoadFixture.h"
#include "tests/e2e/ModemLine.h"
#include "tests/library/protocol/VanServerProcess.h"

using console::Mode;

namespace {

QByteArray afterHeader(const QByteArray& file) { return file.mid(file.indexOf("\r\n") + 2); }

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ModemRoad : public ConsoleTest {
 protected:
  void SetUp() override {
    const QString missing = ModemLine::missingTools();
    if (!missing.isEmpty()) GTEST_SKIP() << "the modem road needs " << missing.toStdString() << ": scripts/deps.sh installs them";
    ConsoleTest::SetUp();
    line_ = std::make_unique<ModemLine>(lineDir_.path());
    ASSERT_TRUE(line_->start()) << "socat did not make the line";
    // The library's settings as the client writes them at start and the user sets the modem.
    writeLibraryUser(folders_);
    Registry registry;
    const QString user = app::kUserInfoKey, comm = app::kCommKey;
    // The delivery results after a send cost the host's six seconds of waiting: one test asks.
    registry.setInteger(user, QStringLiteral("RESULTCHECK"), 0);
    registry.setInteger(comm, QStringLiteral("COM-TYPE"), 2);
    registry.setString(comm, QStringLiteral("PORT"), QStringLiteral("COM1"));
    registry.setString(comm, QStringLiteral("PORT-DEVICE1"), line_->line());
    registry.setString(comm, QStringLiteral("SPEED"), QStringLiteral("38400"));
    registry.setString(comm, QStringLiteral("CONNECT1"), QStringLiteral("<01435>"));
    registry.setString(comm, QStringLiteral("PHONE1"), QStringLiteral("9,01435"));
    registry.setString(comm, QStringLiteral("CONNECT2"), QStringLiteral("<01436>"));
    registry.setString(comm, QStringLiteral("PHONE2"), QStringLiteral("9,01436"));
    api_ = &library_;
  }

  // vanserver with its modem on the line's host end.
  bool startHost(const QStringList& extra = {}) {
    van_.reset();
    van_ = std::make_unique<VanServerProcess>(vanserverProgram(), data_.path(), QByteArray(),
                                              QStringList{QStringLiteral("--modem"), line_->host()} + extra);
    return van_->start();
  }

  std::string sessionLog() const { return sessionLogIn(folders_.result); }

  // One waiting deposit batch sent by the console; true when the send went through.
  bool sendOneBatch() {
    depositBatch(tomorrow(), {"30100000011"});
    auto send = console(Mode::Send);
    send->start();
    if (!send->prepared()) return false;
    send->pressSend();
    if (!send->sent()) ADD_FAILURE() << send->view().message.toStdString() << "\n" << sessionLog();
    return send->sent();
  }

  QStringList mailbox(const QString& user) const {
    return QDir(data_.path() + QStringLiteral("/mail/") + user).entryList({QStringLiteral("*.doc")}, QDir::Files, QDir::Name);
  }

  QTemporaryDir lineDir_, data_;
  std::unique_ptr<ModemLine> line_;
  std::unique_ptr<VanServerProcess> van_;
  LinkedTesselApi library_;
};

TEST_F(ModemRoad, SendReceiveCarriesABatchToTheBankAndBack) {
  ASSERT_TRUE(startHost()) << van_->errors().toStdString();
  Registry().setInteger(app::kUserInfoKey, QStringLiteral("DELETECHECK"), 0);
  Registry().setInteger(app::kUserInfoKey, QStringLiteral("RESULTCHECK"), 1);
  depositBatch(tomorrow(), {"30100000011", "30100000029", "30100000037"});
  auto c = console(Mode::SendReceive);
  c->start();
  ASSERT_TRUE(c->prepared()) << c->view().message.toStdString();
  const QStringList sent = filesIn(folders_.send);
  ASSERT_EQ(sent.size(), 1);
  c->pressSend();
  ASSERT_TRUE(c->sent() && c->received()) << c->view().message.toStdString() << "\n" << sessionLog();
  EXPECT_EQ(rows("SELECT BankNo, State, IcheYebu, ResultID4 FROM Tong2 ORDER BY DataNo"),
            (QStringList{"30100000011|3|Y|0000", "30100000029|3|N|0101", "30100000037|3|Y|0000"}));
  EXPECT_EQ(rows("SELECT State, E1TotNo, E1JunNo FROM Tong1"), QStringList{"3|3|2"});

  // The bank got the document byte for byte, as over TCP.
  const QStringList atBank = mailbox(QStringLiteral("GAONBNK"));
  ASSERT_EQ(atBank.size(), 1);
  EXPECT_TRUE(afterHeader(readAll(data_.path() + "/mail/GAONBNK/" + atBank[0])) == afterHeader(readAll(folders_.send + sent[0])));
  const std::string log = sessionLog();
  EXPECT_NE(log.find("접속 전화번호 [ 9,01435 ] 1번째시도"), std::string::npos) << log;
  EXPECT_NE(log.find("전송 성공 !"), std::string::npos) << log;
  // The bank fetched the document at once: nothing is left unreceived for the results after the send.
  EXPECT_NE(log.find("송신결과가 없습니다."), std::string::npos) << log;
  EXPECT_FALSE(line_->heldHere()) << "the port is closed after the session";
  EXPECT_FALSE(QFileInfo::exists(folders_.recv + ".zmodem"));

  // The results call brings the delivery list over the same line: one record, fetched once.
  EXPECT_EQ(library_.resultReceiveNoDlg(app::kApplicationName), 1) << sessionLog();
  const QByteArray list = readAll(folders_.result + "RPTEDI");
  ASSERT_EQ(list.size(), 90) << "one delivery record\n" << sessionLog();
  EXPECT_EQ(list.mid(53, 5).trimmed(), "1") << list.constData();
  EXPECT_FALSE(line_->heldHere());
}

TEST_F(ModemRoad, ABusyFirstNumberGivesWayToTheSecond) {
  ASSERT_TRUE(startHost({QStringLiteral("--modem-busy"), QStringLiteral("01435")})) << van_->errors().toStdString();
  ASSERT_TRUE(sendOneBatch());
  const std::string log = sessionLog();
  EXPECT_NE(log.find("접속 전화번호 [ 9,01435 ] 3번째시도"), std::string::npos) << log;
  EXPECT_NE(log.find("[두번째 전화번호 시도]"), std::string::npos) << log;
  EXPECT_NE(log.find("접속 전화번호 [ 9,01436 ] 1번째시도"), std::string::npos) << log;
  EXPECT_EQ(rows("SELECT State FROM Tong1"), QStringList{"2"});
}

TEST_F(ModemRoad, AFailedPppDialFallsBackToTheModem) {
  ASSERT_TRUE(startHost()) << van_->errors().toStdString();
  Registry registry;
  const QString comm = app::kCommKey;
  registry.setInteger(comm, QStringLiteral("COM-TYPE"), 1);
  registry.setInteger(comm, QStringLiteral("HOST-NAME"), 0);
  registry.setString(comm, QStringLiteral("HOST-IP0"), QStringLiteral("127.0.0.1"));
  registry.setString(comm, QStringLiteral("HOST-PORT0"), QString::number(van_->port()));
  registry.setInteger(comm, QStringLiteral("PPP-SCRIPT"), 0);
  registry.setString(comm, QStringLiteral("PPP-NUM0"), QStringLiteral("01435"));
  registry.setString(comm, QStringLiteral("PPP-ID0"), tessel::pppScramble("mafe"));
  registry.setString(comm, QStringLiteral("PPP-PWD0"), tessel::pppScramble("tanrimes"));
  registry.setString(comm, QStringLiteral("MODEM-DEVICE"), QStringLiteral("/dev/ttyS0"));
  registry.setInteger(app::kUserInfoKey, QStringLiteral("TRYMODEMCHECK"), 1);
  // The PPP server never answers with a carrier (a stand-in daemon, FakePppd.cpp); the phonebook
  // is the one the client installed.
  QTemporaryDir state;
  qputenv("TESSEL32_PPPD", (binFolder() + QStringLiteral("/fake_pppd")).toLocal8Bit());
  qputenv("FAKE_PPPD_STATE", state.filePath(QStringLiteral("n")).toLocal8Bit());
  qputenv("FAKE_PPPD_MODES", "nocarrier");

  const bool sent = sendOneBatch();
  for (const char* v : {"TESSEL32_PPPD", "FAKE_PPPD_STATE", "FAKE_PPPD_MODES"}) qunsetenv(v);
  ASSERT_TRUE(sent);
  const std::string log = sessionLog();
  EXPECT_NE(log.find("캐리어를 감지하지 못했습니다. [Code=679] RasDial()"), std::string::npos) << log;
  EXPECT_NE(log.find("PPP접속 실패로 모뎀접속을 시도합니다."), std::string::npos) << log;
  EXPECT_EQ(rows("SELECT State FROM Tong1"), QStringList{"2"});
}

TEST_F(ModemRoad, ASilentModemOrACutLineLosesNothing) {
  const struct {
    const char* fault;
    Mode mode;
    const char* message;  // in the session log
  } cases[] = {
      {"silent", Mode::Send, "모뎀이 응답하지 않습니다."},
      {"cut-upload", Mode::Send, "송신작업중 오류가 발생하였습니다.[ES:송신실패]"},
      {"cut-download", Mode::Receive, "수신작업중 오류가 발생하였습니다.[ES]"},
  };
  ASSERT_TRUE(startHost()) << van_->errors().toStdString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    exec("DELETE FROM Tong2");
    exec("DELETE FROM Tong1");
    // Enough details that the line breaks in the middle of the document.
    QStringList accounts;
    for (int i = 0; i < 20; ++i) accounts << QStringLiteral("301000000%1").arg(i + 10);
    depositBatch(tomorrow(), accounts);
    if (c.mode == Mode::Receive) {
      // Something for the receive: the batch goes out on a healthy line first.
      auto send = console(Mode::Send);
      send->start();
      send->pressSend();
      ASSERT_TRUE(send->sent()) << sessionLog();
    }
    ASSERT_TRUE(startHost({QStringLiteral("--modem-fault"), QString::fromLatin1(c.fault)})) << van_->errors().toStdString();
    auto run = console(c.mode);
    run->start();
    const QStringList before = filesIn(folders_.send);
    if (c.mode == Mode::Send) run->pressSend();
    EXPECT_FALSE(run->sent());
    EXPECT_FALSE(run->received());
    EXPECT_NE(sessionLog().find(c.message), std::string::npos) << sessionLog();
    EXPECT_FALSE(line_->heldHere()) << "the port is closed after a failure";
    EXPECT_EQ(filesIn(folders_.recv), QStringList{}) << "nothing half-received is kept";
    if (c.mode == Mode::Send) {
      EXPECT_EQ(filesIn(folders_.send), before) << "nothing in the send folder is lost";
      EXPECT_EQ(rows("SELECT DISTINCT State FROM Tong1"), QStringList{"1"});
    }
    ASSERT_TRUE(startHost()) << van_->errors().toStdString();
    if (c.mode == Mode::Receive) {
      // The answers still wait at the host: the next receive brings them.
      auto again = console(Mode::Receive);
      again->start();
      EXPECT_TRUE(again->received()) << again->view().message.toStdString() << "\n" << sessionLog();
      EXPECT_EQ(rows("SELECT DISTINCT State FROM Tong1"), QStringList{"3"});
    }
  }
}

TEST_F(ModemRoad, AScriptThatCannotRunEndsTheSessionWithItsReason) {
  ASSERT_TRUE(startHost()) << van_->errors().toStdString();
  const QString script = folders_.script + QStringLiteral("SEND_K7X.SCR");
  const QByteArray shipped = readAll(script);
  ASSERT_FALSE(shipped.isEmpty()) << "the client put the supplied scripts into its Script folder";
  const struct {
    const char* name;
    QByteArray file;      // SEND_K7X.SCR as it is for the run (empty: removed)
    const char* connect;  // CONNECT1
    const char* message;
    // The last send failed and the delivery list that would tell whether it reached the bank
    // could not be fetched, now (no script for the connection) or before that send: the user is
    // asked whether to send again.
    bool askedToResend = false;
  } cases[] = {
      {"unknown keyword", "SENDSTR \"ATZ|\"\r\nFORMAT C:\r\n", "<01435>", "스크립트파일 구문(FORMAT) 오류!"},
      {"missing file", QByteArray(), "<01435>", "스크립트 파일이 없습니다."},
      {"no script for the connection", shipped, "DNS망", "모뎀 접속형태(DNS망)에 맞는 스크립트가 없습니다.", true},
      {"a wait that never matches", "SETWSEC 1\r\nSETWJMP NONE\r\nSENDSTR \"ATZ|\"\r\nWAITSTR NEVER\r\nQUIT\r\n"
                                    "LABEL NONE\r\nWARNING \"NO ANSWER\"\r\n", "<01435>", "스크립트 처리오류: WARNING NO ANSWER", true},
  };
  depositBatch(tomorrow(), {"30100000011"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(script);
    if (!c.file.isEmpty()) {
      QFile f(script);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.file);
    }
    Registry().setString(app::kCommKey, QStringLiteral("CONNECT1"), QString::fromUtf8(c.connect));
    if (c.askedToResend) messages_.answerYes();
    auto send = console(Mode::Send);
    send->start();
    ASSERT_TRUE(send->prepared());
    const QStringList waiting = filesIn(folders_.send);
    send->pressSend();
    EXPECT_FALSE(send->sent());
    EXPECT_NE(sessionLog().find(c.message), std::string::npos) << sessionLog();
    EXPECT_EQ(filesIn(folders_.send), waiting);
    EXPECT_EQ(rows("SELECT State FROM Tong1"), QStringList{"1"});
    EXPECT_FALSE(line_->heldHere());
  }
  EXPECT_NE(sessionLog().find("BuildScriptTable() Fail"), std::string::npos);

  // The reception-result lists have no script at all: the session says where to get them.
  EXPECT_EQ(GetResultReceiveNoDlg("FbTarn.exe"), -1);
  EXPECT_NE(sessionLog().find("모뎀 접속으로는 수신결과 리스트를 받을 수 없습니다."), std::string::npos) << sessionLog();
  EXPECT_FALSE(line_->heldHere());
}

TEST_F(ModemRoad, TheModemSearchFindsThePortWhereTheModemAnswers) {
  ASSERT_TRUE(startHost()) << van_->errors().toStdString();
  tessel::comm::ModemSettings settings;
  settings.devices[0] = lineDir_.filePath(QStringLiteral("no-such-port"));
  settings.devices[1] = line_->line();
  QStringList labels;
  dialup::ModemSearch search;
  EXPECT_EQ(search.searchModem(settings, [&](const QString& l) { labels << l; }), std::optional<int>(2));
  EXPECT_EQ(labels, (QStringList{QStringLiteral("COM1 찾기중..."), QStringLiteral("COM2 찾기중...")}));
  EXPECT_FALSE(line_->heldHere());
}

}  // namespace
