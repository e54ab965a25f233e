// The local database's start and its per-row lookups.
//   bench_db [--benchmark_filter=...]
// FirstStart: a new installation's whole first start (extract BlankDB.bin, seed, upgrade, open
// every shared table), beside the plain extraction of the blank archive it starts from.
// UpgradedStart: the same sequence on a database already upgraded (every later start), empty
// and with 100,000 headers and details.
// NextIdentifier and BatchDetail on 100,000 headers and details, beside the same question asked
// of a field without an index.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "client/db/TDM1.h"
#include "platform/ziparchive/ZipArchive.h"

namespace {

constexpr int kRows = 100000;

QString blank() { return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("BlankDB.bin")); }

void FirstStart(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir home;
    const QString data = home.filePath(QStringLiteral("Data/"));
    {
      db::TDM1 module(data, blank());
      state.ResumeTiming();
      if (!module.openAndUpgrade(data) || !module.openAllTables()) state.SkipWithError("open-and-upgrade failed");
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(FirstStart)->Unit(benchmark::kMillisecond);

void ExtractBlankReference(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir home;
    state.ResumeTiming();
    if (!ziparchive::extractAll(blank(), home.path())) state.SkipWithError("extract failed");
  }
}
BENCHMARK(ExtractBlankReference)->Unit(benchmark::kMillisecond);

void UpgradedStart(benchmark::State& state) {
  QTemporaryDir home;
  const QString data = home.filePath(QStringLiteral("Data/"));
  db::TDM1 module(data, blank());
  if (!module.openAndUpgrade(data)) state.SkipWithError("first start failed");
  for (auto _ : state)
    if (!module.openAndUpgrade(data) || !module.openAllTables()) state.SkipWithError("open-and-upgrade failed");
}
BENCHMARK(UpgradedStart)->Unit(benchmark::kMillisecond);

// A data folder with kRows headers in Tong1 and kRows details in Tong2 (100 per header).
struct Filled {
  QTemporaryDir home;
  QString data = home.filePath(QStringLiteral("Data/"));
  db::TDM1 module{data, blank()};
  Filled() {
    module.openAndUpgrade(data);
    db::Connection& c = module.connection();
    db::Transaction tx(c);
    db::Query header(c, QStringLiteral("INSERT INTO Tong1 (TongID, GiganID, DataNo, Stime, State) VALUES (:id, :g, :n, :t, 2)"));
    db::Query detail(c, QStringLiteral("INSERT INTO Tong2 (TongID, BankNo, DataNo, IcheMoney, State) VALUES (:id, :b, :n, 1000, 2)"));
    for (int i = 1; i <= kRows; ++i) {
      header.bind(QStringLiteral(":id"), i)
          .bind(QStringLiteral(":g"), QStringLiteral("G%1").arg(i % 997))
          .bind(QStringLiteral(":n"), i % 1000)
          .bind(QStringLiteral(":t"), QStringLiteral("%1:%2:00").arg(i / 60 % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')));
      header.execOrThrow();
      detail.bind(QStringLiteral(":id"), i / 100 + 1).bind(QStringLiteral(":b"), QString::number(i)).bind(QStringLiteral(":n"), i % 100);
      detail.execOrThrow();
    }
    tx.commit();
  }
};

Filled& filled() {
  static Filled f;
  return f;
}

void NextIdentifier(benchmark::State& state) {
  db::TDM1& m = filled().module;
  for (auto _ : state) benchmark::DoNotOptimize(m.nextDepositHeader());
}
BENCHMARK(NextIdentifier)->Unit(benchmark::kMicrosecond);

// Every later start on a data folder holding 100,000 headers and details (the check of the
// whole file is part of it).
void UpgradedStartFilled(benchmark::State& state) {
  Filled& f = filled();
  for (auto _ : state)
    if (!f.module.openAndUpgrade(f.data) || !f.module.openAllTables()) state.SkipWithError("open-and-upgrade failed");
}
BENCHMARK(UpgradedStartFilled)->Unit(benchmark::kMillisecond);

void UnindexedMaxReference(benchmark::State& state) {
  db::Connection& c = filled().module.connection();
  for (auto _ : state) benchmark::DoNotOptimize(c.scalar(QStringLiteral("SELECT MAX(E1TotNo) FROM Tong1")));
}
BENCHMARK(UnindexedMaxReference)->Unit(benchmark::kMicrosecond);

void BatchDetail(benchmark::State& state) {
  db::Connection& c = filled().module.connection();
  db::Query q(c, QStringLiteral("SELECT count(*) FROM Tong2 WHERE TongID = :id AND DataNo = :n"));
  int i = 0;
  for (auto _ : state) {
    q.bind(QStringLiteral(":id"), i % 1000 + 1).bind(QStringLiteral(":n"), i % 100);
    q.execOrThrow();
    benchmark::DoNotOptimize(q.next());
    ++i;
  }
}
BENCHMARK(BatchDetail)->Unit(benchmark::kMicrosecond);

void UnindexedDetailReference(benchmark::State& state) {
  db::Connection& c = filled().module.connection();
  db::Query q(c, QStringLiteral("SELECT count(*) FROM Tong2 WHERE BankNo = :b"));
  int i = 0;
  for (auto _ : state) {
    q.bind(QStringLiteral(":b"), QString::number(i % kRows + 1));
    q.execOrThrow();
    benchmark::DoNotOptimize(q.next());
    ++i;
  }
}
BENCHMARK(UnindexedDetailReference)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
