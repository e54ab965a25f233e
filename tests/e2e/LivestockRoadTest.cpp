// The livestock-cooperative conversion end to end: the request written from the menu goes with
// the console's send through libTessel32.so to vanserver, whose bank answers it at once; the
// next receive brings the answer, and the conversion changes the apartment details. A send of
// the request killed right after the server took it never delivers it twice (fbtarn-cli).
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "client/app/utilities/LivestockConversion.h"
#include "client/console/SendIntent.h"
#include "tests/e2e/RoadFixture.h"
#include "tests/support/CliRunner.h"

using console::Mode;

namespace {

class LivestockRoad : public Road {
 protected:
  void SetUp() override {
    Road::SetUp();
    if (HasFatalFailure()) return;
    // An apartment batch waiting to go, two of its payers at livestock cooperatives.
    apartmentBatch(tomorrow(), {"3011234567890", "30199887766", "30100000037"});
    exec("UPDATE Apt2 SET BankCode = '16' WHERE BankNo <> '30100000037'");
    messages_.answer(MsgButton::Ok);
    ASSERT_EQ(utilities::requestLivestockConversion(messages_, connection(), folders_.program), 2);
    messages_.clear();
  }

  // The requests the bank's mailbox holds.
  int requestsAtTheBank() const {
    int n = 0;
    QDirIterator it(data_.path() + QStringLiteral("/mail/GAONBNK"), {QStringLiteral("*.doc")}, QDir::Files);
    while (it.hasNext()) {
      QFile f(it.next());
      if (f.open(QIODevice::ReadOnly) && f.read(61).mid(42, 6) == "CONVRQ") ++n;
    }
    return n;
  }

  QString request() const { return folders_.send + QStringLiteral("Convert"); }
};

TEST_F(LivestockRoad, TheRequestGoesBesideTheBatchAndTheAnswerConvertsTheDetails) {
  preview_.answers = {true};  // the payers without consent: send all the same
  auto send = console(Mode::Send);
  send->start();
  ASSERT_TRUE(send->prepared()) << send->view().message.toStdString();
  EXPECT_EQ(send->list().lines().size(), 2);
  send->pressSend();
  ASSERT_TRUE(send->sent()) << send->view().message.toStdString() << " " << send->lastSendResult() << "\n" << sessionLog();
  EXPECT_FALSE(QFile::exists(request()));
  EXPECT_EQ(requestsAtTheBank(), 1);

  auto receive = console(Mode::Receive);
  receive->start();
  ASSERT_TRUE(receive->received()) << receive->view().message.toStdString() << "\n" << sessionLog();
  QStringList files = filesIn(folders_.recv);
  EXPECT_TRUE(files.contains(QStringLiteral("Convert"))) << files.join(u' ').toStdString();
  EXPECT_FALSE(files.contains(QStringLiteral("CONVRT")));
  // The apartment results were applied as always.
  EXPECT_EQ(rows("SELECT DISTINCT State FROM Apt2"), QStringList{"3"});

  messages_.clear();
  EXPECT_EQ(utilities::applyLivestockAnswer(messages_, connection(), folders_.program), 2);
  EXPECT_EQ(rows("SELECT BankCode, BankNo FROM Apt2 ORDER BY Apt2ID"),
            (QStringList{"11|791234567890", "11|790199887766", "11|30100000037"}));
  EXPECT_EQ(messages_.log(), QStringList{"information: 축협계좌 2건을 가온계좌로 변환하였습니다."});
}

class KilledLivestockSend : public LivestockRoad {
 protected:
  // The server waits between delivering an upload and saying so: the kill lands there.
  QStringList serverOptions() const override { return {QStringLiteral("--ack-delay"), QStringLiteral("1500")}; }
};

TEST_F(KilledLivestockSend, KilledAfterTheServerTookItTheRequestIsNotSentAgain) {
  QProcess p;
  p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  p.start(binFolder() + QStringLiteral("/fbtarn-cli"), {QStringLiteral("--yes"), QStringLiteral("send")});
  ASSERT_TRUE(p.waitForStarted(10000));
  while (requestsAtTheBank() == 0 && !p.waitForFinished(5)) {
  }
  ASSERT_EQ(p.state(), QProcess::Running) << "the send ended before the kill: " << p.readAllStandardError().toStdString();
  p.kill();
  p.waitForFinished(10000);
  EXPECT_TRUE(console::SendIntentFile(folders_.data).exists());
  EXPECT_TRUE(QFile::exists(request()));

  // The next send learns from the delivery list that both documents arrived.
  const CliRun r = runFbtarnCli({QStringLiteral("--yes"), QStringLiteral("send")});
  EXPECT_EQ(requestsAtTheBank(), 1) << r.err.toStdString();
  EXPECT_FALSE(QFile::exists(request()));
  EXPECT_FALSE(console::SendIntentFile(folders_.data).exists());
  EXPECT_EQ(rows("SELECT State FROM Apt1"), QStringList{"2"});

  // The rest as a script does it: one answer, applied once.
  ASSERT_EQ(runFbtarnCli({QStringLiteral("receive")}).code, 0);
  const CliRun applied = runFbtarnCli({QStringLiteral("livestock"), QStringLiteral("apply")});
  EXPECT_EQ(applied.code, 0) << applied.err.toStdString();
  EXPECT_TRUE(applied.err.contains(QStringLiteral("축협계좌 2건을 가온계좌로 변환하였습니다."))) << applied.err.toStdString();
  EXPECT_EQ(rows("SELECT BankCode, BankNo FROM Apt2 ORDER BY Apt2ID"),
            (QStringList{"11|791234567890", "11|790199887766", "11|30100000037"}));
}

}  // namespace
