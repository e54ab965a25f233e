// The road end to end: batches and consent rows in the database, the console preparing and
// sending them through libTessel32.so to vanserver, the bank answering at once, the console
// receiving and applying the answers; the bank's account data and notices; and the same road
// as a script runs it with fbtarn-cli. Every session runs unattended on the offscreen platform
// against a server on a free loopback port.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include "client/app/ActivityLog.h"
#include "client/app/AppContext.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/app/calendar/BusinessCalendar.h"
#include "client/batches/BatchContext.h"
#include "client/batches/BatchDetails.h"
#include "client/batches/BatchHeaders.h"
#include "client/batches/BatchKind.h"
#include "tests/support/DbRows.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TempHome.h"
#include "client/app/AppNames.h"
#include "client/app/FirmSettings.h"
#include "client/app/forms/DataModuleLink.h"
#include "client/app/forms/TfmMain.h"
#include "client/console/forms/ConsoleDialogs.h"
#include "client/console/SendIntent.h"
#include "client/console/SendResults.h"
#include "client/console/forms/TfmEdi.h"
#include "platform/shell/Shell.h"
#include "tests/support/ScriptedChoosers.h"
#include "client/app/LibraryFolders.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/app/calendar/BusinessCalendar.h"
#include "client/batches/BatchDetails.h"
#include "client/batches/BatchHeaders.h"
#include "client/consent/ConsentRegister.h"
#include "client/app/utilities/TesselApi.h"
#include "common/Cp949.h"
#include "common/ScrambleKey.h"
#include "common/Texts.h"
#include "platform/registry/Registry.h"
#include "tests/e2e/RoadFixture.h"
#include "tests/support/CliRunner.h"

using console::Mode;

namespace {

// Three accounts go out in one deposit batch; the server answers at once, so a receive in the same
// test already finds the answers.
TEST_F(Road, DepositBatchIsSentAnsweredAndReceived) {
  const qint64 id = depositBatch(tomorrow(), {"30100000011", "30100000029", "30100000037"});
  auto send = console(Mode::Send);
  send->start();
  ASSERT_TRUE(send->prepared()) << send->view().message.toStdString();
  send->pressSend();
  ASSERT_TRUE(send->sent()) << send->view().message.toStdString() << " " << send->lastSendResult() << "\n" << sessionLog();
  EXPECT_EQ(send->lastSendResult(), 1);
  // UNION ALL over the header and the distinct detail states yields exactly two rows only if the
  // header and every detail moved to state 2.
  EXPECT_EQ(rows("SELECT State FROM Tong1 UNION ALL SELECT DISTINCT State FROM Tong2"), (QStringList{"2", "2"}));
  // The fixture sets DELETECHECK to 1, so the sent files must be gone from the send folder.
  EXPECT_TRUE(filesIn(folders_.send).isEmpty());

  auto receive = console(Mode::Receive);
  receive->start();
  ASSERT_TRUE(receive->received()) << receive->view().message.toStdString() << " " << receive->lastReceiveResult();
  EXPECT_EQ(receive->view().message, QStringLiteral("수신된 자료의 처리가 완료되었습니다."));
  EXPECT_EQ(rows("SELECT BankNo, State, IcheYebu, ResultID4 FROM Tong2 ORDER BY DataNo"),
            (QStringList{"30100000011|3|Y|0000", "30100000029|3|N|0101", "30100000037|3|Y|0000"}));
  // The totals trace the answers above: three items of 1,000,000 each make 3000000, and the two
  // accepted ones make 2 and 2000000.
  EXPECT_EQ(rows(QStringLiteral("SELECT State, E1TotNo, E1TotMon, E1JunNo, E1JunMon FROM Tong1 WHERE TongID = %1").arg(id)),
            QStringList{"3|3|3000000|2|2000000"});

  // Nothing more waits: a second receive says so and changes nothing.
  auto again = console(Mode::Receive);
  again->start();
  EXPECT_FALSE(again->received());
  EXPECT_EQ(again->view().message, QStringLiteral("수신할 파일이 없습니다"));
}

// A connection refused ends the send with -1 as a broken upload does; nothing reached the
// server, so the next send has nothing to settle and asks nothing.
TEST_F(Road, ASendThatNeverReachedTheServerLeavesNothingToSettle) {
  // Bound but not listening: connections are refused, and nobody else takes the port meanwhile.
  const int bound = ::socket(AF_INET, SOCK_STREAM, 0);
  // A failed socket() would make the bind below meaningless, so the test stops here.
  ASSERT_GE(bound, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The zeroed address asks for port 0, so the kernel picks a free loopback port; getsockname then
  // reads it back.
  ASSERT_EQ(::bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::getsockname(bound, reinterpret_cast<sockaddr*>(&address), &length), 0);
  // sin_port is in network order, hence ntohs. The socket never listens, so every connection to it
  // is refused.
  connectTo(ntohs(address.sin_port));

  depositBatch(tomorrow(), {"30100000011"});
  auto refused = console(Mode::Send);
  refused->start();
  ASSERT_TRUE(refused->prepared()) << refused->view().message.toStdString();
  refused->pressSend();
  ::close(bound);
  EXPECT_FALSE(refused->sent());
  EXPECT_EQ(refused->lastSendResult(), -1);
  // No send-intent file is left, since nothing reached the server and there is nothing to settle
  // later.
  EXPECT_FALSE(console::SendIntentFile(folders_.data).exists());
  EXPECT_TRUE(logLines().filter(QStringLiteral("송신이 중간에 끊겼습니다")).isEmpty()) << logLines().join(u'\n').toStdString();

  connectTo(van_->port());
  // Clearing the messages makes the check below see only what the next send says.
  messages_.clear();
  auto next = console(Mode::Send);
  next->start();
  ASSERT_TRUE(next->prepared()) << next->view().message.toStdString();
  next->pressSend();
  EXPECT_TRUE(next->sent()) << next->view().message.toStdString() << "\n" << sessionLog();
  // No question about a previous send may come up, which shows the refused attempt left nothing
  // behind.
  EXPECT_TRUE(messages_.log().filter(QStringLiteral("지난 송신")).isEmpty()) << messages_.log().join(u'\n').toStdString();
  EXPECT_EQ(rows("SELECT State FROM Tong1"), QStringList{"2"});
}

TEST_F(Road, OneSendReceiveCarriesBatchesAndConsentsThereAndBack) {
  depositBatch(tomorrow(), {"30100000011", "30100000029"});
  withdrawalBatch(tomorrow(), {"30100000045"});
  consentRow("9000000002", "30100000045", "P1", 0);
  consentRow("9000000002", "30100000059", "P2", 4);
  // One Yes answers the single preview question this send asks.
  preview_.answers = {true};
  auto c = console(Mode::SendReceive);
  c->start();
  ASSERT_TRUE(c->prepared());
  c->pressSend();
  ASSERT_TRUE(c->sent() && c->received()) << c->view().message.toStdString() << "\n" << sessionLog();
  QStringList kinds;
  // Each list line becomes "kind fileInfo count", so the order and the counts of the received
  // documents are compared as text.
  for (const TEdiInfo& l : c->list().lines()) kinds << QStringLiteral("%1 %2 %3").arg(l.kind).arg(l.fileInfo).arg(l.count);
  EXPECT_EQ(kinds, (QStringList{"7 RI110 2", "1 TI110 2", "2 TI210 1"}));
  // Deposit: two items, one accepted; withdrawal: one item, accepted; both headers end in state 3.
  EXPECT_EQ(rows("SELECT State, E1TotNo, E1JunNo FROM Tong1 UNION ALL SELECT State, E1TotNo, E1JunNo FROM Tong21"),
            (QStringList{"3|2|1", "3|1|1"}));
  // The registration is complete, the cancellation refused (account ending in 9).
  EXPECT_EQ(rows("SELECT NapbuNO, Status, ResultCD FROM TongRegister ORDER BY NapbuNO"), (QStringList{"P1|2|0", "P2|7|101"}));
}

TEST_F(Road, TheBanksAccountDataAndNoticesAreStored) {
  // Each inject puts data for DEMO001 into the server's data folder before the receive; a non-zero
  // exit stops the test.
  ASSERT_EQ(inject({"cms", "DEMO001", "--count", "3", "--date", "20240516"}), 0);
  ASSERT_EQ(inject({"notes", "DEMO001", "--count", "2", "--date", "20240516"}), 0);
  ASSERT_EQ(inject({"bankbook", "DEMO001", "--count", "4", "--date", "20240516"}), 0);
  ASSERT_EQ(inject({"notice", "DEMO001", "--text", QStringLiteral("시스템 점검 안내")}), 0);
  auto r = console(Mode::Receive);
  r->start();
  ASSERT_TRUE(r->received()) << r->view().message.toStdString();
  QStringList kinds;
  for (const TEdiInfo& l : r->list().lines()) kinds << QStringLiteral("%1 %2 %3").arg(l.kind).arg(l.fileInfo).arg(l.count);
  // The counts 3, 2 and 4 follow the --count given to the three injects.
  EXPECT_EQ(kinds, (QStringList{"4 HY110 3", "5 HY210 2", "6 HY310 4"}));
  EXPECT_EQ(rows("SELECT GiganCode, Trans_dt, Bank_no, Tot_no, Tot_ok_in_no FROM Hyun1"),
            QStringList{"90001|2024-05-16|01100001234567|3|3"});
  EXPECT_EQ(rows("SELECT Ip_Name FROM Hyun2 ORDER BY HyunData_Id"), (QStringList{"김가온", "이보담", "박한결"}));
  EXPECT_EQ(rows("SELECT COUNT(*), SUM(Trade_pay) FROM Eum2"), QStringList{"2|305000"});
  // The four bankbook entries split into two of each kind, 2 + 2 = 4.
  EXPECT_EQ(rows("SELECT Day_ip_no, Day_ip_mon, Dang_ji_no, Dang_ji_mon FROM Ilban1"), QStringList{"2|41000|2|60500"});
  QFile notice(folders_.result + QStringLiteral("notice.inf"));
  ASSERT_TRUE(notice.open(QIODevice::ReadOnly));
  // The notice file is compared as CP949 bytes, the encoding the result folder holds.
  EXPECT_TRUE(notice.readAll().startsWith(*cp949::encode(QStringLiteral("시스템 점검 안내"))));
}

TEST_F(Road, TheCommandLineRunsTheRoadAsTheDemoDoes) {
  // The demo's own steps: point the library at the server, seed, send, receive, status.
  auto cli = [](const QStringList& args) { return runFbtarnCli(args, 120000); };
  // The demo's connect step writes the server's port into the library's settings.
  CliRun r = cli({"demo", "connect", "--port", QString::number(van_->port())});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  // UserCode is emptied so the seed starts from no institution at all.
  exec("DELETE FROM UserCode");
  r = cli({"demo", "seed", "--details", "12", "--at", "2024-05-16 10:00:00"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  // The seed prints one tab-separated line per batch: its number, firm, institution code, date, 12
  // details and their total amount.
  EXPECT_EQ(r.out, QStringLiteral("1\t가온데모상사\t9000000001\t2024-05-17\t12\t26475000\n"));

  // The batch is dated the 17th: on that day the bank takes it until 17:00:00.
  r = cli({"send", "--at", "2024-05-17 17:00:01"});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("대량입금 당일이체 데이타가 존재 합니다."))) << r.err.toStdString();
  // Exactly 17:00:00 is still taken, while one second later fails with code 1, so the cut-off
  // includes that second.
  r = cli({"send", "--at", "2024-05-17 17:00:00"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("송신\t1\t가온데모상사\tTO110\t12\t26475000\n"));
  EXPECT_TRUE(r.err.contains(QStringLiteral("[송신] 송신 성공."))) << r.err.toStdString();

  r = cli({"receive"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("수신\t1\t가온데모상사\tTI110\t12\t26475000\n"));
  r = cli({"demo", "status"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  // The status line shows 12 items, 11 accepted and 1 refused, counted by result code as 0000:11
  // and 0101:1.
  EXPECT_EQ(r.out, QStringLiteral("1\t9000000001\t2024-05-17\t3\t수신완료\t12\t26,475,000\t11\t1\t0000:11 0101:1\n"));

  // Nothing waits any more: sending fails, and so does receiving.
  EXPECT_EQ(cli({"send"}).code, 1);
  EXPECT_EQ(cli({"receive"}).code, 1);

  // The failure-handling mode marks a batch sent without the network when answered Yes.
  ASSERT_EQ(cli({"demo", "seed", "--details", "2"}).code, 0);
  // With the server stopped, only the failure-handling mode can mark the new batch as sent.
  van_->stop();
  r = cli({"--yes", "send", "TEST"});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("EDI 망에 접속하지 않고 처리를 진행하시겠습니까?"))) << r.err.toStdString();
  // The first batch keeps its received state 3, while the new one is marked sent (2) without any
  // network traffic.
  EXPECT_EQ(rows("SELECT State FROM Tong1 ORDER BY TongID"), (QStringList{"3", "2"}));
}

TEST_F(Road, TheMainWindowsMenusRunTheRoad) {
  depositBatch(tomorrow(), {"30100000011", "30100000029"});
  Registry registry;
  FirmSettings firm(folders_.settingsFile);
  ScriptedChoosers choosers;
  SystemShell shell;
  AppContext context{folders_, registry, firm, *log_, messages_, choosers, clock_, shell};
  DataModuleLink data(*module_, folders_.data, messages_, *log_);
  TfmMain::Services services;
  services.data = &data;
  TfmMain window(context, services);
  console::registerConsole(window.catalog(), context, *module_, &window);
  // Looks for the visible top-level menu captioned 자료전송 and returns its action with the given
  // caption, or nullptr when either is missing.
  auto entry = [&](const QString& caption) -> QAction* {
    for (QAction* top : window.menuBar()->actions())
      if (top->isVisible() && top->text() == QStringLiteral("자료전송"))
        for (QAction* a : top->menu()->actions())
          if (a->text() == caption) return a;
    return nullptr;
  };

  // The user presses the send button once the documents are ready, and closes the console at
  // the end; the picture of the console is taken before it closes.
  QStringList seen;
  // The console runs modally, so a timer firing every 20 ms plays the user while trigger() waits
  // inside the dialog.
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* form = qobject_cast<console::TfmEdi*>(QApplication::activeModalWidget());
    // Nothing is done until the form has started and is not busy, so clicks never land during a
    // transfer.
    if (!form || !form->started() || form->logic().view().busy) return;
    // The send button is clicked when it is there and enabled; on later ticks, or on a form
    // without it, the message line is recorded and the form closed.
    if (form->sendButton()->isVisible() && form->sendButton()->isEnabled()) {
      form->sendButton()->click();
      return;
    }
    seen << form->windowTitle() + u':' + form->messageLine()->text();
    // A picture is saved only when FBTARN_SCREENS_DIR is set; the numbers follow the order the
    // forms were seen in.
    const QByteArray folder = qgetenv("FBTARN_SCREENS_DIR");
    if (!folder.isEmpty())
      form->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/TfmEdi-menu-%1.png").arg(seen.size()));
    form->closeButton()->click();
  });
  user.start(20);
  // Asserting first avoids calling trigger() on nullptr if the menu entry is missing.
  ASSERT_TRUE(entry(QStringLiteral("송신")));
  // trigger() returns only after the timer has closed the console, so the rows below already
  // reflect the whole send.
  entry(QStringLiteral("송신"))->trigger();
  EXPECT_EQ(rows("SELECT State FROM Tong1"), QStringList{"2"});
  entry(QStringLiteral("수신"))->trigger();
  EXPECT_EQ(rows("SELECT State FROM Tong1"), QStringList{"3"});
  EXPECT_EQ(seen, (QStringList{"송신:송신 성공.", "수신:수신된 자료의 처리가 완료되었습니다."})) << sessionLog();
}

TEST_F(Road, TheSendResultViewReadsTheServersDeliveryList) {
  // The institution code and account set here are the ones the detail line below must show.
  exec("UPDATE UserCode SET TOID = 'GA000001', BankNoT1 = '01100001234567'");
  depositBatch(tomorrow(), {"30100000011", "30100000029", "30100000037"});
  auto send = console(Mode::Send);
  send->start();
  ASSERT_TRUE(send->prepared()) << send->view().message.toStdString();
  // The lower bound sits a minute back to allow for clock skew between the test and the server.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
  send->pressSend();
  ASSERT_TRUE(send->sent()) << send->view().message.toStdString() << "\n" << sessionLog();

  // The view fetches the list through the library's ResultReceiveNoDlg.
  console::SendResultView view({connection(), folders_, messages_, library_, nullptr});
  messages_.clear();
  // reReceive fetches the list anew; the messages must stay empty, so any complaint fails the
  // test.
  ASSERT_TRUE(view.reReceive()) << messages_.log().join(u'\n').toStdString() << sessionLog();
  EXPECT_TRUE(messages_.log().isEmpty());
  ASSERT_EQ(view.rowCount(), 1);
  const std::optional<console::TResultRecord> r = view.record(0);
  ASSERT_TRUE(r);
  // One S, three D and one E record of 200 bytes; the bank fetched it at once.
  EXPECT_EQ(r->docName, QStringLiteral("TO110"));
  EXPECT_TRUE(r->text);
  EXPECT_EQ(r->receiverId, QStringLiteral("GAONBNK"));
  // Five records of 200 bytes make 5 × 200 = 1000.
  EXPECT_EQ(r->size, 1000);
  EXPECT_EQ(r->count, 1);
  EXPECT_TRUE(r->error.isEmpty());
  EXPECT_GE(r->sendTime, before);
  EXPECT_LE(r->sendTime, QDateTime::currentDateTime());
  EXPECT_EQ(r->receiveTime, r->sendTime);
  EXPECT_EQ(view.cellText(0, 4), QStringLiteral("3"));
  EXPECT_EQ(view.cellText(0, 5), QStringLiteral("정 상"));
  EXPECT_EQ(view.detail().work, QStringLiteral("대량입금 (가온데모상사, GA000001, 01100001234567)"));
  EXPECT_EQ(view.detail().receiverName, QStringLiteral("가온 전산부"));
  EXPECT_EQ(view.detail().size, QStringLiteral("1,000"));

  // The command line fetches and reads the same list.
  QFile::remove(view.listFile());
  const CliRun cli = runFbtarnCli({"sent-results", "--refresh"}, 60000);
  ASSERT_EQ(cli.code, 0) << cli.err.toStdString();
  // Only the first output line is checked; it must split into nine tab-separated fields.
  const QStringList fields = cli.out.section(u'\n', 0, 0).split(u'\t');
  ASSERT_EQ(fields.size(), 9) << cli.out.toStdString();
  EXPECT_EQ(fields.mid(0, 3), (QStringList{"TO110", "텍스트", "GAONBNK"}));
  // Fields 3 and 4 are left out; the last field is the error column and must be empty.
  EXPECT_EQ(fields.mid(5), (QStringList{"1", "1000", "정 상", ""}));
}

TEST_F(Road, WithdrawalAndApartmentBatchesEnteredOnTheirScreensAreSentAndAnswered) {
  // The passwords written here must match those typed on the batch headers below.
  exec("UPDATE UserCode SET TO2PASS = 'pw2', APPASS = 'pw3', BankNoT2 = '01100001234567'");
  // The code row is put in so the details saved below find code 01.
  exec("INSERT OR REPLACE INTO CodeT (Id, Name) VALUES ('01', '관리비')");
  KontraLibrary kontra(binFolder());
  AccountChecks accounts(kontra, folders_);
  BusinessCalendar calendar;
  ScriptedChoosers choosers;
  batches::BatchContext context{*module_, messages_, choosers, *log_, clock_, calendar, accounts, folders_.program};
  // The user enters each batch on its screens: a header, two payers, the details closed.
  const std::pair<const batches::BatchKind*, const char*> kinds[] = {{&batches::BatchKind::withdrawal(), "pw2"},
                                                                     {&batches::BatchKind::apartment(), "pw3"}};
  for (const auto& [kind, password] : kinds) {
    batches::BatchHeaders headers(context, *kind);
    ASSERT_TRUE(headers.open());
    ASSERT_TRUE(headers.insert());
    headers.setValue(QStringLiteral("IcheDate"), texts::isoDate(tomorrow()));
    headers.setValue(QStringLiteral("Pass"), QString::fromLatin1(password));
    const std::optional<batches::DetailOpening> opening = headers.details();
    ASSERT_TRUE(opening) << messages_.log().join(u'\n').toStdString();
    batches::BatchDetails details(context, *kind, *opening, 0);
    ASSERT_TRUE(details.open());
    int unit = 0;
    // Two payers per batch, each paying 50,000; unit numbers them 1 and 2 for NapbuNo and Ho.
    for (const char* account : {"30100000011", "30100000029"}) {
      ASSERT_TRUE(details.insert());
      details.setValue(QStringLiteral("BankNo"), QString::fromLatin1(account));
      details.setValue(QStringLiteral("IcheMoney"), QStringLiteral("50,000"));
      details.setValue(QStringLiteral("NapbuNo"), QStringLiteral("P%1").arg(++unit));
      details.setValue(QStringLiteral("Dong"), QStringLiteral("101"));
      details.setValue(QStringLiteral("Ho"), QString::number(unit));
      ASSERT_TRUE(details.save()) << messages_.log().join(u'\n').toStdString();
      // Every payer has given consent.
      const QString payer = kind->isApartment ? QStringLiteral("101%1").arg(unit) : QStringLiteral("P%1").arg(unit);
      consentRow(kind->isApartment ? QStringLiteral("9000000003") : QStringLiteral("9000000002"), QString::fromLatin1(account), payer, 2);
    }
    ASSERT_TRUE(details.closing());
  }
  // Each header is still unsent (state 1) and holds two items of 50,000, 2 × 50,000 = 100000.
  EXPECT_EQ(rows("SELECT State, TotNo, TotMoney FROM Tong21 UNION ALL SELECT State, TotNo, TotMoney FROM Apt1"),
            (QStringList{"1|2|100000", "1|2|100000"}));

  preview_.answers = {true};
  auto send = console(Mode::Send);
  send->start();
  ASSERT_TRUE(send->prepared()) << send->view().message.toStdString();
  // The preview is shown once, listing nobody who lacks consent.
  EXPECT_EQ(preview_.shownCounts, QList<int>{0});  // nobody without consent
  send->pressSend();
  ASSERT_TRUE(send->sent()) << send->view().message.toStdString() << "\n" << sessionLog();
  auto receive = console(Mode::Receive);
  receive->start();
  ASSERT_TRUE(receive->received()) << receive->view().message.toStdString();
  // Both batches are answered with one of their two payers accepted, as the detail rows below
  // show.
  EXPECT_EQ(rows("SELECT State, E1TotNo, E1JunNo FROM Tong21 UNION ALL SELECT State, E1TotNo, E1JunNo FROM Apt1"),
            (QStringList{"3|2|1", "3|2|1"}));
  EXPECT_EQ(rows("SELECT BankNo, State, IcheYebu, ResultID4 FROM Tong22 UNION ALL SELECT BankNo, State, IcheYebu, ResultID4 FROM Apt2"),
            (QStringList{"30100000011|3|Y|0000", "30100000029|3|N|0101", "30100000011|3|Y|0000", "30100000029|3|N|0101"}));
  // The batch list says so too.
  batches::BatchHeaders headers(context, batches::BatchKind::apartment());
  ASSERT_TRUE(headers.open());
  EXPECT_EQ(headers.cellText(0, 6), QStringLiteral("수신완료"));
}

TEST_F(Road, TwoPayersEnteredInTheRegisterAreRegisteredThroughTheServer) {
  // The user enters two payers on the register screen.
  KontraLibrary kontra(binFolder());
  const AccountChecks accounts(kontra, folders_);
  consent::RegisterContext context{*module_, messages_, *log_, clock_, accounts, nullptr, folders_.program};
  consent::ConsentRegister screen(context);
  ASSERT_TRUE(screen.open());
  // On failure the message also dumps the institution columns of UserCode, to show why the caption
  // differs.
  ASSERT_EQ(screen.institutions().value(0).caption, QStringLiteral("대량출금-가온데모상사"))
      << screen.institutions().size() << rows("select name,toid210,apid10  from usercode").join(u' ').toStdString();
  // In continuous entry the screen may already be inserting after a save, hence the check before
  // insert().
  ASSERT_TRUE(screen.toggleContinuous());
  for (const auto& [account, payer] : {std::pair{"301-00-000011", "p1"}, std::pair{"301-00-000027", "p2"}}) {
    if (!screen.inserting()) {
      ASSERT_TRUE(screen.insert());
    }
    screen.setValue(QStringLiteral("Bankcd"), QStringLiteral("11"));
    screen.setValue(QStringLiteral("Bankno"), QString::fromLatin1(account));
    screen.setValue(QStringLiteral("NAME"), QStringLiteral("김가온"));
    screen.chooseInstitution(0);
    screen.setValue(QStringLiteral("JuminNO"), QStringLiteral("8001011234567"));
    screen.setValue(QStringLiteral("NapbuNO"), QString::fromLatin1(payer));
    ASSERT_TRUE(screen.save()) << messages_.log().join(u'\n').toStdString();
  }
  // Cancel drops the empty row continuous entry left open after the second save.
  screen.cancel();
  EXPECT_EQ(screen.statusItemText(0), QStringLiteral("등록대기(2)"));

  // The console sends them as the consent document and the bank registers both.
  auto send = console(Mode::Send);
  send->start();
  ASSERT_TRUE(send->prepared()) << send->view().message.toStdString();
  send->pressSend();
  ASSERT_TRUE(send->sent()) << send->view().message.toStdString() << "\n" << sessionLog();
  // The send leaves both payers at status 1, stamped with the fixture clock's time.
  EXPECT_EQ(rows("SELECT NapbuNO, Status, Senddate FROM TongRegister ORDER BY NapbuNO"),
            (QStringList{"P1|1|2024-05-16 10:00:00", "P2|1|2024-05-16 10:00:00"}));
  auto receive = console(Mode::Receive);
  receive->start();
  ASSERT_TRUE(receive->received()) << receive->view().message.toStdString();
  // After the answer both are at status 2 with a result and code 0.
  EXPECT_EQ(rows("SELECT NapbuNO, Status, ResultYN, ResultCD FROM TongRegister ORDER BY NapbuNO"),
            (QStringList{"P1|2|1|0", "P2|2|1|0"}));

  // The register shows them registered.
  consent::ConsentRegister again(context);
  ASSERT_TRUE(again.open());
  EXPECT_EQ(again.statusItemText(2), QStringLiteral("등록완료(2)"));
  EXPECT_EQ(QStringList({again.cellText(0, 0), again.cellText(0, 9), again.cellText(1, 0)}),
            (QStringList{"등록완료", "정상처리", "등록완료"}));
}

}  // namespace

namespace {

// A first day on a new installation, as the README walks a new user through it: the demo's
// institution (with its passwords), a deposit batch typed by hand on the batch screens without
// editing a code table first, sent and answered by the bank.
TEST(FirstDay, ABatchTypedByHandOnANewInstallationIsSentAndAnswered) {
  // This test has its own home folder and server rather than the Road fixture, so nothing of the
  // fixture's settings is present.
  TempHome home;
  QTemporaryDir serverData;
  VanServerProcess van(vanserverProgram(), serverData.path());
  ASSERT_TRUE(van.start()) << van.errors().toStdString();
  auto cli = [](const QStringList& args) { return runFbtarnCli(args, 120000); };
  ASSERT_EQ(cli({"demo", "connect", "--port", QString::number(van.port())}).code, 0);
  CliRun r = cli({"demo", "seed", "--details", "1", "--at", "2024-05-16 10:00:00"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();

  {
    Folders folders = Folders::initial(home.program());
    // Account checking is turned on, so the typed accounts go through the account checks as a new
    // user's would.
    folders.accountCheck = true;
    // The module opens the database the seed left in this data folder, upgrading it if needed;
    // BlankDB.bin is given as the blank database.
    db::TDM1 module(folders.data, binFolder() + QStringLiteral("/BlankDB.bin"));
    ASSERT_TRUE(module.openAndUpgrade(folders.data).ok);
    ASSERT_TRUE(module.openAllTables().ok);
    ScriptedMessages messages;
    ScriptedChoosers choosers;
    const FixedClock clock(QDateTime(QDate(2024, 5, 16), QTime(10, 0, 0)));
    const ActivityLog log(home.program(), clock);
    const BusinessCalendar calendar{ListedHolidays::shipped()};
    const KontraLibrary kontra(binFolder());
    const AccountChecks accounts(kontra, folders);
    batches::BatchContext context{module, messages, choosers, log, clock, calendar, accounts, home.program()};

    batches::BatchHeaders headers(context, batches::BatchKind::deposit());
    ASSERT_TRUE(headers.open().ok);
    ASSERT_TRUE(headers.insert());
    // The seed left exactly one institution, and the header takes it.
    ASSERT_EQ(headers.institutions().size(), 1);
    headers.setValue(QStringLiteral("Pass"), QStringLiteral("1111"));
    headers.setValue(QStringLiteral("IcheDate"), QStringLiteral("2024-05-17"));
    ASSERT_TRUE(headers.save()) << messages.log().join(u'\n').toStdString();
    const std::optional<batches::DetailOpening> opening = headers.details();
    ASSERT_TRUE(opening);
    {
      batches::BatchDetails details(context, batches::BatchKind::deposit(), *opening, 0);
      ASSERT_TRUE(details.open());
      for (const char* account : {"123-45-678901", "123-45-678909"}) {
        ASSERT_TRUE(details.insert());
        details.setValue(QStringLiteral("BankCode"), QStringLiteral("11"));
        details.setValue(QStringLiteral("BankNo"), QString::fromLatin1(account));
        details.setValue(QStringLiteral("IcheMoney"), QStringLiteral("250000"));
        details.setValue(QStringLiteral("Bigo"), QStringLiteral("홍길동"));
        ASSERT_TRUE(details.save()) << messages.log().join(u'\n').toStdString();
      }
      details.closing();
    }
    // Closing the details lets the header recount its batch, which shows the single wait text
    // checked next.
    headers.detailsClosed(opening->headerId);
    // Nothing to answer, nothing refused: only the wait text of the recount.
    EXPECT_EQ(messages.log(), QStringList{QStringLiteral("wait: 자료 집계 처리 중...")});
    // TongID 2 is the typed batch, since the seed made batch 1; joining on CodeV shows each detail
    // got code 01 and its name without anyone editing a code table.
    EXPECT_EQ(rows(module.connection(), QStringLiteral("SELECT Gubun, d.Name FROM Tong2 JOIN CodeV d ON d.Id = Gubun "
                                                       "WHERE TongID = 2")),
              (QStringList{"01|급여", "01|급여"}));
    EXPECT_EQ(rows(module.connection(), QStringLiteral("SELECT State, Pass, TOIO FROM Tong1 WHERE TongID = 2")),
              QStringList{"1|1111|1"});
  }

  r = cli({"--yes", "send", "--at", "2024-05-16 10:05:00"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  r = cli({"receive"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  r = cli({"demo", "status"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  // SkipEmptyParts drops the empty part after the last newline, leaving one line per batch: the
  // seeded one and the typed one.
  const QStringList batches = r.out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(batches.size(), 2);
  // Two items of 250,000 make 500,000; one is accepted and one refused, as the 0000:1 0101:1
  // counts show.
  EXPECT_EQ(batches[1], QStringLiteral("2\t9000000001\t2024-05-17\t3\t수신완료\t2\t500,000\t1\t1\t0000:1 0101:1"));
}

}  // namespace
