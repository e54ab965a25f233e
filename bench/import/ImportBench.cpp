// The fixed-width conversion of a customer's file of 100,000 deposit records into one batch.
//   bench_import [--benchmark_filter=...]
// ConvertFile: the records read, cut by the layout, put through the field rules and added in
//   one transaction, as 자료변환 does (the account check off: the accounts are made up).
// RawInserts: the reference, the same rows already parsed, through one prepared insert in one
//   transaction.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "client/app/ActivityLog.h"
#include "client/app/Folders.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/batches/BatchKind.h"
#include "client/db/TDM1.h"
#include "client/import/LayoutConversion.h"
#include "common/Clock.h"
#include "common/Cp949.h"
#include "common/FixedField.h"
#include "common/Messages.h"
#include "bench/support/QuietMessages.h"

namespace {

// Each run converts this many 76-byte lines, which are 74 bytes of fields plus CRLF; this is the
// size the reserve() below assumes.
constexpr int kRecords = 100000;

QString bin() { return QCoreApplication::applicationDirPath(); }

// Built once by prepared() and shared by both benchmarks. Members are built in declaration order:
// program, module and log need home's path, and accounts needs kontra and folders.
struct Prepared {
  QTemporaryDir home;
  QString program = home.path() + u'/';
  db::TDM1 module{program + QStringLiteral("Data/"), QDir(bin()).absoluteFilePath(QStringLiteral("BlankDB.bin"))};
  FixedClock clock{QDateTime(QDate(2024, 5, 16), QTime(10, 0))};
  ActivityLog log{program, clock};
  QuietMessages messages{QuietMessages::Confirm::No};
  Folders folders = Folders::initial(program);
  KontraLibrary kontra{bin()};
  AccountChecks accounts{kontra, folders};
  QString file = program + QStringLiteral("pay.txt");
  // bank 1-3, payer 4-13, name 14-23, account 24-38, amount 39-52, fund kind 53-54, remark 55-74
  imports::Layout layout{QStringLiteral("bench"), 0, {{1, 3}, {4, 10}, {14, 10}, {24, 15}, {39, 14}, {53, 2}, {55, 20}}};

  Prepared() {
    folders.accountCheck = false;
    // Setup failures abort the process, so no benchmark runs on a half-built database.
    if (!module.openAndUpgrade(module.dataFolder())) abort();
    db::Connection& c = module.connection();
    // The code rows match the fund kind 01 and bank 11 of every record, and batch 1 dated
    // 2024-05-17 is the TongID and date that the conversion target names.
    c.execOrThrow(QStringLiteral("INSERT OR REPLACE INTO CodeV (Id, Name) VALUES ('01', '급여')"));
    c.execOrThrow(QStringLiteral("INSERT OR REPLACE INTO BankCode (Id, Name) VALUES ('11', '가온')"));
    c.execOrThrow(QStringLiteral("INSERT INTO Tong1 (TongID, IcheDate, State) VALUES (1, '2024-05-17', 1)"));
    QByteArray bytes;
    bytes.reserve(kRecords * 76);
    // Record i, for example i = 42, holds bank 11, payer P0000042, account 301-00000042, amount
    // 1042원 and fund kind 01, each left-aligned and padded by fixed::left to its width.
    for (int i = 0; i < kRecords; ++i)
      bytes += fixed::left(QStringLiteral("11"), 3) + fixed::left(QStringLiteral("P%1").arg(i, 7, 10, QChar(u'0')), 10) +
               fixed::left(QStringLiteral("김가온"), 10) + fixed::left(QStringLiteral("301-%1").arg(i, 8, 10, QChar(u'0')), 15) +
               fixed::left(QStringLiteral("%1원").arg(1000 + i), 14) + "01" + fixed::left(QStringLiteral("월급"), 20) + "\r\n";
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) abort();
  }
  // Only details are deleted, so each iteration fills the same still-existing batch 1 starting
  // from empty.
  void empty() { module.connection().execOrThrow(QStringLiteral("DELETE FROM Tong2")); }
};

Prepared& prepared() {
  static Prepared p;
  return p;
}

void ConvertFile(benchmark::State& state) {
  Prepared& p = prepared();
  const imports::ConversionServices services{p.module.connection(), p.messages, p.log, p.accounts, nullptr, p.folders.temp};
  const imports::ConversionTarget target{&batches::BatchKind::deposit(), 1, QDate(2024, 5, 17), QStringLiteral("bench"), 0};
  for (auto _ : state) {
    // Clearing Tong2 runs with timing paused, so only convertFile is measured; a result with fewer
    // than kRecords converted marks the run as an error.
    state.PauseTiming();
    p.empty();
    state.ResumeTiming();
    const imports::ConversionResult r = imports::convertFile(services, target, p.layout, p.file, 1);
    if (r.converted != kRecords) state.SkipWithError("not every record converted");
  }
  // Items are records, so the report gives records per second over the three iterations.
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(ConvertFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void RawInserts(benchmark::State& state) {
  Prepared& p = prepared();
  db::Connection& c = p.module.connection();
  for (auto _ : state) {
    state.PauseTiming();
    p.empty();
    state.ResumeTiming();
    // Inserts the same number of rows, with the constant columns written as literals in the SQL;
    // :date is bound once, before the loop.
    db::Transaction t(c);
    db::Query q(c, QStringLiteral("INSERT INTO Tong2 (TongID, BankCode, BankNo, IcheDate, IcheMoney, IcheYebu, NapbuNo, State, DataNo, "
                                  "Bigo, Gubun, Kita, Salary) VALUES (1, '11', :account, :date, :amount, 'Z', :payer, 1, :n, "
                                  "'김가온', '01', '월급', 1)"));
    q.bind(QStringLiteral(":date"), QDate(2024, 5, 17));
    for (int i = 0; i < kRecords; ++i) {
      q.bind(QStringLiteral(":account"), QStringLiteral("301%1").arg(i, 8, 10, QChar(u'0')))
          .bind(QStringLiteral(":amount"), 1000 + i)
          .bind(QStringLiteral(":payer"), QStringLiteral("P%1").arg(i, 7, 10, QChar(u'0')))
          .bind(QStringLiteral(":n"), i);
      // A failed insert marks the run, but the loop goes on and the commit below still runs.
      if (!q.exec()) state.SkipWithError("insert failed");
    }
    if (!t.commit()) state.SkipWithError("commit failed");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(RawInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Made first so that applicationDirPath(), which bin() uses to find BlankDB.bin and the library,
  // has a value.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
