// fbtarn-cli generate, run as a script would run it, over batches entered as the screens store
// them.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <random>

#include "client/app/AppNames.h"
#include "client/documents/CheckDigits.h"
#include "client/documents/OutboundRecords.h"
#include "platform/registry/Registry.h"
#include "tests/client/documents/outbound/OutboundFixture.h"
#include "tests/support/CliRunner.h"

using namespace documents;

namespace {

// Arguments shared by most runs. The fixed time 2024-05-17 09:05:07 matches the fixture's
// generationTime, so stamps and BatchKeys read as they do in the in-process tests.
const QStringList kAt{QStringLiteral("generate"), QStringLiteral("--at"), QStringLiteral("2024-05-17 09:05:07")};

// The institution has codes for deposit (D1, TG001), for withdrawal (W1, TW002) and for the
// Register document (NA150). The printed report lines show these file codes.
class OutboundCli : public OutboundTest {
 protected:
  void SetUp() override {
    OutboundTest::SetUp();
    institution(QStringLiteral("가온상사"), {{QStringLiteral("TOID10"), QStringLiteral("D1")},
                                            {QStringLiteral("TONGOUT"), QStringLiteral("TG001")},
                                            {QStringLiteral("TOBCODE"), QStringLiteral("GAON001")},
                                            {QStringLiteral("TOID210"), QStringLiteral("W1")},
                                            {QStringLiteral("TONG2OUT"), QStringLiteral("TW002")},
                                            {QStringLiteral("TO2BCODE"), QStringLiteral("GAON002")},
                                            {QStringLiteral("TRegisterOUT"), QStringLiteral("NA150")}});
  }
};

TEST_F(OutboundCli, WritesTheDocumentsAndPrintsOneLinePerBatch) {
  // The first run finds nothing and leaves the library settings in the registry.
  const CliRun empty = runFbtarnCli(kAt);
  // When no batch waits, the exit code is 1 and nothing goes to stdout.
  EXPECT_EQ(empty.code, 1);
  EXPECT_EQ(empty.out, QString());
  EXPECT_EQ(empty.err, QStringLiteral("송신할 자료가 없습니다.\n"));
  // The login id stored here is written into the envelope header, as FBUSER1 shows in the check
  // below.
  ASSERT_TRUE(Registry().setString(app::kUserInfoKey, QStringLiteral("LoginID"), QStringLiteral("FBUSER1")));

  const qint64 a = header(QStringLiteral("Tong1"), QStringLiteral("D1"), QStringLiteral("2024-05-20"));
  detail(QStringLiteral("Tong2"), a, QStringLiteral("04"), QStringLiteral("111"), 1500000);
  detail(QStringLiteral("Tong2"), a, QStringLiteral("11"), QStringLiteral("112"), 2500);
  const qint64 b = header(QStringLiteral("Tong1"), QStringLiteral("D1"), QStringLiteral("2024-05-21"));
  detail(QStringLiteral("Tong2"), b, QStringLiteral("04"), QStringLiteral("113"), 700);
  const qint64 w = header(QStringLiteral("Tong21"), QStringLiteral("W1"), QStringLiteral("2024-05-20"));
  detail(QStringLiteral("Tong22"), w, QStringLiteral("04"), QStringLiteral("114"), 9000);
  // A consent row with status 0 for the withdrawal detail's account. It goes out in the kind-7
  // Register document, reported as one entry with amount 0.
  consent(QStringLiteral("W1"), QStringLiteral("04"), QStringLiteral("114"), QStringLiteral("P1"), 0);
  // A file left from an earlier preparation. The run removes it, since it is not among the send
  // files afterwards.
  home_->write(QStringLiteral("Send/old"), "from an earlier preparation");

  const CliRun run = runFbtarnCli(kAt);
  EXPECT_EQ(run.code, 0) << run.err.toStdString();
  // One tab-separated line per batch: kind, name, file code, count and amount, with the register
  // first. Batch a gives 1500000 + 2500 = 1502500.
  EXPECT_EQ(run.out, QStringLiteral("7\t대량출금-가온상사\tNA150\t1\t0\n"
                                    "1\t가온상사\tTG001\t2\t1502500\n"
                                    "1\t가온상사\tTG001\t1\t700\n"
                                    "2\t가온상사\tTW002\t1\t9000\n"));
  EXPECT_EQ(run.err, QString());
  EXPECT_EQ(sendFiles(), (QStringList{"Register_1", "Tong1_1", "Tong1_2", "Tong21_1"}));
  const QList<QByteArray> deposit = sendFile(QStringLiteral("Tong1_1")).split('\n');
  EXPECT_TRUE(deposit[0].startsWith("<<NEHEAD>>1N0000000000          FBUSER1   TG001 001GAON001   \r"));
  // The tool picks the divisor itself, so the test only checks that it is one of checkDivisors().
  const int divisor = transferStartLayout().text(deposit[1], QStringLiteral("Divisor")).toInt();
  EXPECT_NE(std::find(checkDivisors().begin(), checkDivisors().end(), divisor), checkDivisors().end()) << divisor;
  // deposit[3] is the second detail of batch a, so it carries ordinal 001 and the generation time.
  EXPECT_EQ(transferDetailLayout().text(deposit[3], QStringLiteral("BatchKey")), QStringLiteral("001090507"));
  EXPECT_EQ(rows(QStringLiteral("SELECT DataNo, SendDate, Stime, State FROM Tong1 ORDER BY TongID")),
            (QStringList{"1|2024-05-17|09:05:07|1", "2|2024-05-17|09:05:07|1"}));

  // A second preparation writes the same documents again over the stamps of the first.
  const CliRun again = runFbtarnCli(kAt);
  EXPECT_EQ(again.code, 0);
  EXPECT_EQ(again.out, run.out);
  EXPECT_EQ(sendFiles(), (QStringList{"Register_1", "Tong1_1", "Tong1_2", "Tong21_1"}));
}

TEST_F(OutboundCli, AKindThatCannotBeMadeIsReportedAndTheOthersAreWritten) {
  header(QStringLiteral("Tong1"), QStringLiteral("D1"), QStringLiteral("2024-05-20"));
  // W9 has no institution row, so the withdrawal kind fails while the deposit kind is still
  // written.
  header(QStringLiteral("Tong21"), QStringLiteral("W9"), QStringLiteral("2024-05-20"));
  CliRun run = runFbtarnCli(kAt);
  EXPECT_EQ(run.code, 1);
  // The deposit batch has no details, so its line reports 0 and 0.
  EXPECT_EQ(run.out, QStringLiteral("1\t가온상사\tTG001\t0\t0\n"));
  EXPECT_EQ(run.err, QStringLiteral("오류: [대량출금] 기관코드 \"W9\"의 이용기관 정보가 없어 송신 자료를 만들 수 없습니다.\n"
                                    "환경설정의 이용자설정에서 기관을 등록한 뒤 다시 송신하십시오.\n"));
  EXPECT_EQ(sendFiles(), QStringList{"Tong1_1"});

  // Nothing can be made at all: the folder stays empty.
  connection().execOrThrow(QStringLiteral("DELETE FROM Tong1"));
  run = runFbtarnCli(kAt);
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.err.startsWith(QStringLiteral("송신 자료 생성중 오류가 발생하였습니다.\n[대량출금] 기관코드 \"W9\""))) << run.err.toStdString();
  EXPECT_TRUE(sendFiles().isEmpty());

  // While a send that was cut off waits to be settled, nothing is stamped anew.
  home_->write(QStringLiteral("Data/SendIntent.dat"), "FbTarn send intent 1\r\n");
  run = runFbtarnCli(kAt);
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.err.startsWith(QStringLiteral("지난 송신이 중단된 채 정리되지 않았습니다."))) << run.err.toStdString();
}

// A generation killed at any moment leaves either no stamp at all or every stamp, and never a
// part of a document in the send folder.
TEST_F(OutboundCli, AGenerationKilledAtAnyMomentStampsAllOrNothing) {
  // Three batches of 4000 details each, so a run takes long enough to be killed partway.
  constexpr int kDetails = 4000;
  const QString dates[] = {QStringLiteral("2024-05-20"), QStringLiteral("2024-05-20"), QStringLiteral("2024-05-21")};
  {
    db::Transaction tx(connection());
    // Details go in through one prepared query inside a transaction, rather than one detail() call
    // per row.
    db::Query d(connection(), QStringLiteral("INSERT INTO Tong2 (TongID, BankCode, BankNo, IcheMoney, State) "
                                             "VALUES (:id, '04', :no, 1000, 1)"));
    for (const QString& date : dates) {
      const qint64 id = header(QStringLiteral("Tong1"), QStringLiteral("D1"), date);
      for (int i = 0; i < kDetails; ++i) d.bind(QStringLiteral(":id"), id).bind(QStringLiteral(":no"), 300000 + i).execOrThrow();
    }
    ASSERT_TRUE(tx.commit());
  }
  // Counts stamped batches, stamped details, and distinct DataNo values among the details.
  const QString stamps = QStringLiteral("SELECT (SELECT COUNT(*) FROM Tong1 WHERE DataNo IS NOT NULL) || '|' || "
                                        "(SELECT COUNT(*) FROM Tong2 WHERE DataNo IS NOT NULL) || '|' || "
                                        "(SELECT COUNT(DISTINCT DataNo) FROM Tong2)");
  const QStringList none{"0|0|0"};
  // 3 batches and 12000 details are stamped. The two 2024-05-20 batches share a document numbered
  // 1 to 8000, and the 2024-05-21 batch restarts at 1 to 4000. That leaves 8000 distinct values.
  const QStringList all{QStringLiteral("3|%1|%2").arg(3 * kDetails).arg(2 * kDetails)};  // two batches share a document

  // How long a whole generation takes here, to kill inside it.
  QElapsedTimer timer;
  timer.start();
  ASSERT_EQ(runFbtarnCli(kAt).code, 0);
  const int whole = static_cast<int>(timer.elapsed());
  ASSERT_EQ(rows(stamps), all);

  // A fixed seed, so the sequence of kill delays repeats from run to run.
  std::mt19937 random(29);
  int killedInside = 0;
  timer.restart();
  // At most 12 trials, and no new trial starts after 12 seconds.
  for (int trial = 0; trial < 12 && timer.elapsed() < 12000; ++trial) {
    // Clears stamps and files so that each trial starts from the unsent state.
    connection().execOrThrow(QStringLiteral("UPDATE Tong1 SET DataNo = NULL, SendDate = NULL, Stime = NULL"));
    connection().execOrThrow(QStringLiteral("UPDATE Tong2 SET DataNo = NULL, IcheDate = NULL"));
    for (const QString& name : sendFiles()) QFile::remove(send_ + name);

    QProcess p;
    p.start(binFolder() + QStringLiteral("/fbtarn-cli"), kAt);
    ASSERT_TRUE(p.waitForStarted(10000));
    // Waits a random time between 0 and the measured run length. If the process has not finished
    // by then, it is killed.
    if (!p.waitForFinished(static_cast<int>(random() % static_cast<unsigned>(whole + 1)))) {
      p.kill();
      p.waitForFinished(10000);
      ++killedInside;
    }
    const QStringList seen = rows(stamps);
    // Only the two whole states are allowed, never a partial count.
    EXPECT_TRUE(seen == none || seen == all) << seen.join(u' ').toStdString();
    // Whatever lies in the send folder is whole: it ends with its E record.
    for (const QString& name : sendFiles()) {
      const QList<QByteArray> lines = sendFile(name).split('\n');
      // At least the envelope header, one record, and the empty tail after the last CR LF.
      ASSERT_GE(lines.size(), 3) << name.toStdString();
      EXPECT_TRUE(lines[lines.size() - 2].startsWith('E')) << name.toStdString();
      EXPECT_TRUE(lines.last().isEmpty());
    }
    // When everything is stamped, both documents must be present.
    if (seen == all) EXPECT_EQ(sendFiles(), (QStringList{"Tong1_1", "Tong1_2"}));
  }
  // At least one trial must really have cut a run short, or the loop checked nothing.
  EXPECT_GT(killedInside, 0);
  // The next generation goes through as if nothing had happened.
  ASSERT_EQ(runFbtarnCli(kAt).code, 0);
  EXPECT_EQ(rows(stamps), all);
  // The kills must leave the database file intact.
  EXPECT_EQ(rows(QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
}

TEST_F(OutboundCli, UsageErrors) {
  // A missing --at value, an impossible date and an unknown argument each exit with code 2 and
  // print the usage line.
  for (const QStringList& args : {QStringList{"generate", "--at"}, QStringList{"generate", "--at", "2024-13-01 00:00:00"},
                                  QStringList{"generate", "now"}}) {
    const CliRun run = runFbtarnCli(args);
    EXPECT_EQ(run.code, 2) << args.join(u' ').toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("사용법: fbtarn-cli generate [--at \"YYYY-MM-DD HH:MM:SS\"]"))) << run.err.toStdString();
  }
}

}  // namespace
