// The whole road of one deposit batch of 100,000 details on loopback: the console generates the
// document, sends it through libTessel32.so to vanserver (whose bank checks and answers it
// inside the delivery), records the send, receives the answer and applies it. Each stage is
// timed on its own, beside two references measured in the same run: raw SQLite prepared
// inserts of 100,000 detail rows (one transaction, synchronous=FULL, as the client's database)
// and `openssl enc -seed-ecb` of the same send file.
//
//   bench_road [--details N]      (default 100000)

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "client/app/ActivityLog.h"
#include "client/app/AppNames.h"
#include "client/app/LibraryFolders.h"
#include "client/app/calendar/BusinessCalendar.h"
#include "client/app/utilities/TesselApi.h"
#include "client/consent/RegisterPreview.h"
#include "client/console/EdiConsole.h"
#include "client/db/Sql.h"
#include "client/db/TDM1.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "common/ScrambleKey.h"
#include "platform/registry/Registry.h"
#include "tools/vanserver/bank/BankDocuments.h"
#include "bench/support/QuietMessages.h"

namespace {

// The number of detail rows in the batch. main may replace it before any benchmark runs, and both
// BM_Road and BM_RawSqliteInsert use it.
int gDetails = 100000;

// It confirms every consent preview, so the send goes ahead without anyone answering.
class SendAnyway final : public console::ConsentPreview {
 public:
  bool confirm(const consent::RegisterPreview&) override { return true; }
};

// The library, with the time spent inside its calls.
class TimedLibrary final : public TesselApi {
 public:
  int envSetup(const QString& a) override { return library_.envSetup(a); }
  int send(const QString& a) override {
    QElapsedTimer t;
    t.start();
    // The send file as the console left it, for the openssl reference.
    for (const QString& name : QDir(sendFolder).entryList(QDir::Files)) QFile::copy(sendFolder + name, copyOfSendFile);
    const int r = library_.send(a);
    seconds = t.nsecsElapsed() / 1e9;
    return r;
  }
  int receive(const QString& a) override {
    QElapsedTimer t;
    t.start();
    const int r = library_.receive(a);
    seconds = t.nsecsElapsed() / 1e9;
    return r;
  }
  int sendReceive(const QString& a, int* s, int* r) override { return library_.sendReceive(a, s, r); }
  int reReceive(const QString& a) override { return library_.reReceive(a); }
  int resultReceiveNoDlg(const QString& a) override { return library_.resultReceiveNoDlg(a); }

  // BM_Road sets both paths before any console uses the library.
  QString sendFolder, copyOfSendFile;
  double seconds = 0;

 private:
  LinkedTesselApi library_;
};

QString bin() { return QCoreApplication::applicationDirPath(); }

// vanserver on a free loopback port for the run.
class Server {
 public:
  explicit Server(const QString& data) {
    process_.start(bin() + QStringLiteral("/vanserver"), {QStringLiteral("--data"), data, QStringLiteral("--port"), QStringLiteral("0"),
                                                          QStringLiteral("--max-file"), QStringLiteral("1073741824")});
    QByteArray seen;
    while (!seen.contains('\n') && process_.waitForReadyRead(20000)) seen += process_.readAllStandardOutput();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("listening on \\S+:(\\d+)")).match(QString::fromLatin1(seen));
    port = m.hasMatch() ? m.captured(1).toInt() : 0;
  }
  // The server is asked to terminate, given five seconds, then killed.
  ~Server() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
  }
  int port = 0;

 private:
  QProcess process_;
};

// The seconds of each stage, filled by BM_Road and printed by RoadReporter::Finalize after all
// benchmarks have run. That is why they are held in globals.
struct Stages {
  double generate = 0, send = 0, record = 0, bank = 0, receive = 0, apply = 0, total = 0;
  qint64 sendFileBytes = 0;
  QString outcome;
};
Stages gStages;
// gSendFileCopy is set in main. BM_OpensslEncSendFile encrypts the file BM_Road copied there, so
// it depends on BM_Road having run first in the same invocation.
double gRawInsert = 0, gOpenssl = 0;
QString gSendFileCopy;

void BM_Road(benchmark::State& state) {
  for (auto _ : state) {
    // Each iteration gets a fresh program folder. The environment variables point the program at
    // it before the registry and folders are created.
    QTemporaryDir home;
    qputenv("FBTARN_HOME", QFile::encodeName(home.path()));
    qputenv("FBTARN_REGISTRY", QFile::encodeName(home.filePath(QStringLiteral("registry.ini"))));
    Server server(home.filePath(QStringLiteral("van")));
    if (!server.port) {
      state.SkipWithError("vanserver did not start");
      return;
    }
    Registry registry;
    // The registry holds the login, the scrambled password and a single host on loopback at the
    // server's port, with a timeout of 600.
    Folders folders = initialiseAtLoad(registry, home.path());
    folders.loginId = QStringLiteral("DEMO001");
    registry.setString(app::kUserInfoKey, QStringLiteral("LOGINID"), folders.loginId);
    registry.setString(app::kUserInfoKey, QStringLiteral("PASSWORD"), scramble::bytesAsRegistryText(scramble::libraryScramble("demo1234")));
    registry.setInteger(app::kUserInfoKey, QStringLiteral("MESSAGECHECK"), 1);
    registry.setInteger(app::kCommKey, QStringLiteral("COM-TYPE"), 0);
    registry.setInteger(app::kCommKey, QStringLiteral("HOST-NAME"), 0);
    registry.setString(app::kCommKey, QStringLiteral("HOST-IP0"), QStringLiteral("127.0.0.1"));
    registry.setString(app::kCommKey, QStringLiteral("HOST-PORT0"), QString::number(server.port));
    registry.setString(app::kCommKey, QStringLiteral("HOST-TIMEOUT0"), QStringLiteral("600"));

    db::TDM1 module(folders.data, bin() + QStringLiteral("/BlankDB.bin"));
    if (!module.openAndUpgrade(folders.data).ok) {
      state.SkipWithError("database");
      return;
    }
    db::Connection& c = module.connection();
    // The batch and all its details use the next business day after today.
    const QDate date = BusinessCalendar().nextBusinessDay(QDate::currentDate());
    {
      // The demo institution and one waiting batch (not timed).
      db::Transaction tx(c);
      // The institution, the batch (TongID 1) and its details are inserted in one transaction. The
      // total timer starts only after this block.
      c.execOrThrow(QStringLiteral("INSERT INTO UserCode (Name, TOID10, TONGIN, TONGOUT, TOBCODE) "
                                   "VALUES ('가온데모상사', '9000000001', 'TI110', 'TO110', 'GAONBNK')"));
      c.execOrThrow(QStringLiteral("INSERT INTO Tong1 (TongID, GiganID10, FileGubun, BankCode, IcheDate, IcheEDate, Salary, State) "
                                   "VALUES (1, '9000000001', '11', '11', :d, :d, 1, 1)"),
                    {{QStringLiteral(":d"), date}});
      db::Query detail(c, QStringLiteral("INSERT INTO Tong2 (TongID, BankCode, BankNo, IcheDate, IcheMoney, Bigo, NapbuNo, Gubun, "
                                         "Salary, State) VALUES (1, :bank, :account, :d, :amount, '홍길동', :payer, '01', 1, 1)"));
      // The bank code cycles through six values. Detail 42 gets bank "04", account 301000000042
      // and payer E0000042. Detail 998 gets amount 10000 + (998 % 997) * 100 = 10100.
      static const char* const banks[] = {"11", "12", "04", "20", "88", "03"};
      for (int i = 0; i < gDetails; ++i) {
        detail.bind({{QStringLiteral(":bank"), QString::fromLatin1(banks[i % 6])},
                     {QStringLiteral(":account"), QStringLiteral("3010%1").arg(i, 8, 10, QLatin1Char('0'))},
                     {QStringLiteral(":d"), date},
                     {QStringLiteral(":amount"), 10000 + (i % 997) * 100},
                     {QStringLiteral(":payer"), QStringLiteral("E%1").arg(i, 7, 10, QLatin1Char('0'))}});
        detail.execOrThrow();
      }
      tx.commit();
    }

    const SystemClock clock;
    const ActivityLog log(folders.program, clock);
    QuietMessages messages{QuietMessages::Confirm::AsOffered};
    SendAnyway preview;
    TimedLibrary library;
    library.sendFolder = folders.send;
    library.copyOfSendFile = gSendFileCopy;
    // Both consoles share the same connection, log, messages and library, so the library's timings
    // are available after each console step.
    auto consoleOf = [&](console::Mode mode) {
      return std::make_unique<console::EdiConsole>(
          console::EdiConsole::Services{c, folders, log, messages, clock, library, preview, false, nullptr, {}}, mode);
    };

    QElapsedTimer total, t;
    total.start();
    t.start();
    // The generate stage covers building the send console and its start.
    auto sending = consoleOf(console::Mode::Send);
    sending->start();
    gStages.generate = t.nsecsElapsed() / 1e9;
    if (!sending->prepared()) {
      state.SkipWithError("nothing prepared");
      return;
    }
    t.restart();
    sending->pressSend();
    const double sendAndRecord = t.nsecsElapsed() / 1e9;
    gStages.send = library.seconds;
    // The record stage is the rest of pressSend after the library's own send. For example, 12.0 s
    // in pressSend with 9.5 s in the library gives 2.5 s.
    gStages.record = sendAndRecord - library.seconds;
    if (!sending->sent()) {
      state.SkipWithError(qPrintable(QStringLiteral("send failed: ") + sending->view().message));
      return;
    }
    t.restart();
    auto receiving = consoleOf(console::Mode::Receive);
    // Starting the receive console both downloads through the library and applies the results.
    // Apply is the rest after the library's receive time.
    receiving->start();
    const double receiveAndApply = t.nsecsElapsed() / 1e9;
    gStages.receive = library.seconds;
    gStages.apply = receiveAndApply - library.seconds;
    // The total stops here, so the in-process bank measurement below is not part of it. It is
    // reported as a share of the send.
    gStages.total = total.nsecsElapsed() / 1e9;
    if (!receiving->received()) {
      state.SkipWithError(qPrintable(QStringLiteral("receive failed: ") + receiving->view().message));
      return;
    }

    // The bank's share of the send: its checks and answer of the same body, in process.
    QFile sent(gSendFileCopy);
    sent.open(QIODevice::ReadOnly);
    const QByteArray file = sent.readAll();
    gStages.sendFileBytes = file.size();
    t.restart();
    // The first line of the copied send file is dropped, and the bank code checks and answers the
    // rest, as the server would during delivery.
    const van::bank::Answer answer =
        van::bank::answerTransfer(file.mid(file.indexOf("\r\n") + 2), van::bank::Kind::Deposit, "01100001234567");
    gStages.bank = t.nsecsElapsed() / 1e9;
    // Tong1 holds the single batch, so each scalar reads that batch's row.
    gStages.outcome = QStringLiteral("batch state %1, %2 details, %3 transferred, bank %4/%5")
                          .arg(c.scalar(QStringLiteral("SELECT State FROM Tong1")).toString())
                          .arg(c.scalar(QStringLiteral("SELECT E1TotNo FROM Tong1")).toString())
                          .arg(c.scalar(QStringLiteral("SELECT E1JunNo + E1JoNo + E1SucNo FROM Tong1")).toString())
                          .arg(answer.accepted)
                          .arg(answer.records);
    // With UseManualTime, the reported time is the road total, not the loop's wall-clock time.
    state.SetIterationTime(gStages.total);
  }
}

// Raw SQLite: 100,000 prepared inserts of detail rows in one transaction, synchronous=FULL.
void BM_RawSqliteInsert(benchmark::State& state) {
  // Each iteration uses a new database. The schema and the statement are prepared before the timer
  // starts, so only BEGIN to COMMIT is measured.
  for (auto _ : state) {
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("raw.db"))).constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; CREATE TABLE Tong2 (Tong2ID INTEGER PRIMARY KEY "
                     "AUTOINCREMENT, TongID INTEGER, BankCode VARCHAR(2), BankNo VARCHAR(15), IcheDate DATE, IcheMoney MONEY, "
                     "Bigo VARCHAR(20), NapbuNo VARCHAR(24), Gubun VARCHAR(2), Salary INTEGER, State SMALLINT); "
                     "CREATE INDEX TongID2 ON Tong2 (TongID)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Tong2 (TongID, BankCode, BankNo, IcheDate, IcheMoney, Bigo, NapbuNo, Gubun, Salary, State) "
                       "VALUES (1, ?, ?, '2024-05-17', ?, 'HONG', ?, '01', 1, 1)",
                       -1, &insert, nullptr);
    QElapsedTimer t;
    t.start();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    char account[32], payer[32];
    for (int i = 0; i < gDetails; ++i) {
      std::snprintf(account, sizeof account, "3010%08d", i);
      std::snprintf(payer, sizeof payer, "E%07d", i);
      // The constant literal can be bound SQLITE_STATIC. The account and payer buffers change on
      // every row, so they are bound SQLITE_TRANSIENT, which makes SQLite copy them.
      sqlite3_bind_text(insert, 1, "11", -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 2, account, -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 3, 10000 + (i % 997) * 100);
      sqlite3_bind_text(insert, 4, payer, -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      // Resetting lets the same statement run again. The next row's binds replace this row's
      // values.
      sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    gRawInsert = t.nsecsElapsed() / 1e9;
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.SetIterationTime(gRawInsert);
  }
}

// openssl enc -seed-ecb of the send file the console wrote.
void BM_OpensslEncSendFile(benchmark::State& state) {
  for (auto _ : state) {
    QProcess p;
    QElapsedTimer t;
    t.start();
    // The SEED cipher is loaded from OpenSSL's legacy provider, with the default provider kept
    // alongside it. ECB takes no IV, so only -K is given. The timer includes starting the process.
    p.start(QStringLiteral("openssl"), {QStringLiteral("enc"), QStringLiteral("-e"), QStringLiteral("-seed-ecb"), QStringLiteral("-provider"),
                                         QStringLiteral("legacy"), QStringLiteral("-provider"), QStringLiteral("default"),
                                         QStringLiteral("-K"), QStringLiteral("00112233445566778899aabbccddeeff"), QStringLiteral("-in"),
                                         gSendFileCopy, QStringLiteral("-out"), gSendFileCopy + QStringLiteral(".enc")});
    // waitForFinished(-1) waits with no time limit. A crash or a nonzero exit marks the benchmark
    // as failed.
    if (!p.waitForFinished(-1) || p.exitCode() != 0) state.SkipWithError("openssl failed");
    gOpenssl = t.nsecsElapsed() / 1e9;
    state.SetIterationTime(gOpenssl);
  }
}

// Each benchmark runs once and reports the time it sets itself.
BENCHMARK(BM_Road)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_RawSqliteInsert)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_OpensslEncSendFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

class RoadReporter : public benchmark::ConsoleReporter {
 public:
  RoadReporter() : ConsoleReporter(OO_Tabular) {}
  // After the normal table, the stage breakdown and the two references are printed from the
  // globals the benchmarks filled.
  void Finalize() override {
    ConsoleReporter::Finalize();
    const Stages& s = gStages;
    std::printf("\nRoad of one deposit batch of %d details (send file %.1f MB): %s\n", gDetails, s.sendFileBytes / 1e6,
                qPrintable(s.outcome));
    const struct {
      const char* stage;
      double seconds;
    } rows[] = {{"generate (checks, document, stamps)", s.generate},
                {"send (library: prepare, encrypt, upload; server: decrypt, split, deliver, bank answers)", s.send},
                {"  of which the bank's checks and answer (same code, in process)", s.bank},
                {"record the send state (one transaction)", s.record},
                {"receive (library: download, decrypt, split)", s.receive},
                {"apply the results (one transaction)", s.apply},
                {"total", s.total}};
    // Labels are padded to 92 characters, so the seconds line up in one column.
    for (const auto& r : rows) std::printf("  %-92s %8.3f s\n", r.stage, r.seconds);
    std::printf("  %-92s %8.3f s\n", "reference: raw SQLite prepared inserts of the details, one transaction", gRawInsert);
    std::printf("  %-92s %8.3f s\n", "reference: openssl enc -seed-ecb of the send file", gOpenssl);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // --details is read before benchmark::Initialize sees the arguments. The last occurrence wins,
  // and atoi gives 0 for text that is not a number.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--details") == 0) gDetails = std::atoi(argv[i + 1]);
  // The library's session window runs unattended: nobody sees it.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir scratch;
  // The scratch directory lives until main returns, after every benchmark has used the copy.
  gSendFileCopy = scratch.filePath(QStringLiteral("sendfile"));
  benchmark::Initialize(&argc, argv);
  RoadReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
