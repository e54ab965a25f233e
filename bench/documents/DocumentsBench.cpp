// Generation of the bulk deposit documents.
//   bench_documents [--benchmark_filter=...]
// Generate: 100,000 waiting details in 10 batches of 2 institutions (5 batches each, one
// transfer date, so two documents of 50,000 records), written aside, moved into the send folder
// and stamped (headers and every detail) in one transaction; details per second. The details
// carry a transfer date and an entry number as the screens store them, so that every run
// stamps rows of the size they keep.
// RawRead: the same header and detail rows read with the SQLite C interface in the same order
// and nothing else done with them: the floor that generation is compared with.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "client/db/TDM1.h"
#include "client/documents/OutboundDocuments.h"

namespace {

constexpr int kBatches = 10;
constexpr int kDetailsPerBatch = 10000;
constexpr int kDetails = kBatches * kDetailsPerBatch;

QString blank() { return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("BlankDB.bin")); }

class NoReport final : public EdiReport {
 public:
  void addLine(const TEdiInfo&) override {}
};

// A program folder with the batches waiting to be sent.
struct Filled {
  QTemporaryDir home;
  QString data = home.filePath(QStringLiteral("Data/"));
  QString send = home.filePath(QStringLiteral("Send/"));
  db::TDM1 module{data, blank()};

  Filled() {
    if (!module.openAndUpgrade(data)) throw std::runtime_error("open-and-upgrade failed");
    QDir().mkpath(send);
    db::Connection& c = module.connection();
    c.execOrThrow(QStringLiteral("INSERT OR REPLACE INTO CodeV (Id, Name) VALUES ('01', '급여이체')"));
    for (int i = 1; i <= 2; ++i)
      c.execOrThrow(QStringLiteral("INSERT INTO UserCode (Name, TOID10, TONGOUT, TOBCODE) VALUES ('기관%1', 'GIGAN%1', 'TG00%1', 'GAON001')")
                        .arg(i));
    db::Transaction tx(c);
    db::Query header(c, QStringLiteral("INSERT INTO Tong1 (TongID, GiganID10, IcheDate, State, Salary) "
                                       "VALUES (:id, :gigan, '2024-05-20', 1, 1)"));
    // As the detail screen and the import store them: the transfer date and an entry number.
    db::Query detail(c, QStringLiteral("INSERT INTO Tong2 (TongID, Gubun, BankCode, BankNo, IcheDate, IcheMoney, NapbuNo, Bigo, Kita, "
                                       "DataNo, State, Salary) VALUES (:id, :gubun, :bank, :no, '2024-05-20', :money, :napbu, "
                                       "'홍길동', '5월 급여', :n, 1, 1)"));
    const char* banks[] = {"04", "11", "13", "20", "88"};
    for (int b = 1; b <= kBatches; ++b) {
      header.bind(QStringLiteral(":id"), b).bind(QStringLiteral(":gigan"), QStringLiteral("GIGAN%1").arg(b % 2 + 1));
      header.execOrThrow();
      for (int i = 0; i < kDetailsPerBatch; ++i) {
        detail.bind(QStringLiteral(":id"), b)
            .bind(QStringLiteral(":gubun"), i % 3 == 0 ? QStringLiteral("BG") : QStringLiteral("01"))
            .bind(QStringLiteral(":bank"), QString::fromLatin1(banks[i % 5]))
            .bind(QStringLiteral(":no"), QStringLiteral("%1").arg(100000000 + b * kDetailsPerBatch + i))
            .bind(QStringLiteral(":money"), 10000 + i)
            .bind(QStringLiteral(":napbu"), QStringLiteral("P%1").arg(i))
            .bind(QStringLiteral(":n"), i + 1);
        detail.execOrThrow();
      }
    }
    if (!tx.commit()) throw std::runtime_error("commit failed");
  }
};

Filled& filled() {
  static Filled f;
  return f;
}

void Generate(benchmark::State& state) {
  Filled& f = filled();
  NoReport report;
  for (auto _ : state) {
    state.PauseTiming();
    for (const QString& name : QDir(f.send).entryList(QDir::Files)) QFile::remove(f.send + name);
    documents::OutboundRun run(f.module.connection(), report, QDateTime(QDate(2024, 5, 17), QTime(9, 5, 7)), f.send,
                               QStringLiteral("FBUSER1"));
    state.ResumeTiming();
    if (!documents::BuildDepositDocuments(run)) state.SkipWithError("nothing generated");
  }
  state.counters["details/s"] = benchmark::Counter(kDetails, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(Generate)->Unit(benchmark::kMillisecond)->UseRealTime();

void RawRead(benchmark::State& state) {
  Filled& f = filled();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(db::TDM1::databaseFile(f.data)).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
      SQLITE_OK)
    state.SkipWithError("cannot open");
  sqlite3_stmt* headers = nullptr;
  sqlite3_stmt* details = nullptr;
  sqlite3_prepare_v2(db, "SELECT TongID, GiganID10, IcheDate, Salary FROM Tong1 WHERE State = 1 ORDER BY GiganID10, IcheDate, TongID",
                     -1, &headers, nullptr);
  sqlite3_prepare_v2(db, "SELECT Tong2ID, Gubun, BankCode, BankNo, IcheMoney, NapbuNo, Kita, Salary FROM Tong2 WHERE TongID = ? "
                     "ORDER BY TongID, Tong2ID", -1, &details, nullptr);
  qint64 sum = 0;
  for (auto _ : state) {
    while (sqlite3_step(headers) == SQLITE_ROW) {
      sqlite3_bind_int64(details, 1, sqlite3_column_int64(headers, 0));
      while (sqlite3_step(details) == SQLITE_ROW) {
        sum += sqlite3_column_int64(details, 4);
        for (int col : {1, 2, 3, 5, 6}) benchmark::DoNotOptimize(sqlite3_column_text(details, col));
      }
      sqlite3_reset(details);
    }
    sqlite3_reset(headers);
  }
  benchmark::DoNotOptimize(sum);
  sqlite3_finalize(details);
  sqlite3_finalize(headers);
  sqlite3_close(db);
  state.counters["details/s"] = benchmark::Counter(kDetails, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(RawRead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
