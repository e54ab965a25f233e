// The consent register on a generated register of 100,000 rows.
//   bench_consent [--benchmark_filter=...]
// GroupedCounts: the status counts of the screen's radio group, from one grouped query.
// TenCounts: the same counts as ten queries, one per status (-1, 0 to 7) and one over all rows:
// the reference.
// OpenRegister: the screen's logic opened (bank codes, institutions, the keys of every row in
// key order, the counts).
// RequestAll: 등록신청 over every row, in one transaction, with the counts read again after it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "client/app/ActivityLog.h"
#include "client/app/Folders.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/consent/ConsentRegister.h"
#include "client/consent/StatusActions.h"
#include "client/db/TDM1.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "bench/support/QuietMessages.h"

namespace {

// Goes ahead: OK to the confirmation, No to "작업을 취소 하시겠습니까?".
class GoAheadMessages final : public QuietMessages {
 public:
  MsgButton box(const QString&, const QString&, MsgIcon, MsgButtons b, MsgButton d) override {
    return b.testFlag(MsgButton::Ok) ? MsgButton::Ok : b.testFlag(MsgButton::No) ? MsgButton::No : d;
  }
};

constexpr int kRows = 100000;

QString bin() { return QCoreApplication::applicationDirPath(); }

struct Filled {
  QTemporaryDir home;
  QString program = home.path() + u'/';
  db::TDM1 module{program + QStringLiteral("Data/"), QDir(bin()).absoluteFilePath(QStringLiteral("BlankDB.bin"))};
  FixedClock clock{QDateTime(QDate(2024, 5, 16), QTime(10, 0))};
  ActivityLog log{program, clock};
  GoAheadMessages messages;
  Folders folders = Folders::initial(program);
  KontraLibrary kontra{bin()};
  AccountChecks accounts{kontra, folders};
  consent::RegisterContext context{module, messages, log, clock, accounts, nullptr, program};

  Filled() {
    if (!module.openAndUpgrade(module.dataFolder())) abort();
    db::Connection& c = module.connection();
    c.execOrThrow(QStringLiteral("INSERT INTO UserCode (Name, TOID210) VALUES ('출금상사', 'OUT001')"));
    c.execOrThrow(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                 "INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, Status, NAME, Autoichedate, RequestDate, "
                                 "CheckJumin, JuminNO, DisplayBankno) SELECT 'OUT001', '11', printf('301%08d', i), printf('P%07d', i), "
                                 "i % 8, '김가온', 0, '2024-05-01 09:00:00', 1, '8001011234567', printf('000301%08d', i) FROM n")
                      .arg(kRows - 1));
  }
};

Filled& filled() {
  static Filled f;
  return f;
}

void GroupedCounts(benchmark::State& state) {
  Filled& f = filled();
  consent::StatusCounts counts;
  for (auto _ : state) {
    if (!consent::readStatusCounts(f.module.connection(), &counts)) state.SkipWithError("counts failed");
    benchmark::DoNotOptimize(counts.all);
  }
  state.counters["rows"] = static_cast<double>(counts.all);
}
BENCHMARK(GroupedCounts)->Unit(benchmark::kMillisecond);

void TenCounts(benchmark::State& state) {
  Filled& f = filled();
  db::Connection& c = f.module.connection();
  for (auto _ : state) {
    qint64 total = 0;
    for (int s = -1; s < 8; ++s)
      total += c.scalar(QStringLiteral("SELECT COUNT(*) FROM TongRegister WHERE Status = :s"), {{QStringLiteral(":s"), s}}).toLongLong();
    total += c.scalar(QStringLiteral("SELECT COUNT(*) FROM TongRegister")).toLongLong();
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(TenCounts)->Unit(benchmark::kMillisecond);

void OpenRegister(benchmark::State& state) {
  Filled& f = filled();
  for (auto _ : state) {
    consent::ConsentRegister r(f.context);
    if (!r.open()) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(r.cellText(0, 1));
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(OpenRegister)->Unit(benchmark::kMillisecond);

void RequestAll(benchmark::State& state) {
  Filled& f = filled();
  consent::ConsentRegister r(f.context);
  if (!r.open()) state.SkipWithError("open failed");
  r.toggleSelectAll();
  for (auto _ : state) {
    if (!r.requestRegistration()) state.SkipWithError("action failed");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(RequestAll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
