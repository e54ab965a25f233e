// A deposit batch report (전체출력) of a batch with many details written to PDF.
//   bench_reports [--benchmark_filter=...]
// WritePdf/N: the report of N details made and written page by page. Counters: pages, pages
// per second, and the growth of the resident memory while the pages are written (sampled
// every page, against the memory before the report was made): the figure that must not grow
// with the number of pages. 10,000 and 100,000 details compare it.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "client/app/Folders.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/batches/BatchKind.h"
#include "client/db/TDM1.h"
#include "client/reports/Report.h"
#include "client/reports/paint/ReportPainter.h"
#include "common/Progress.h"

namespace {

QString bin() { return QCoreApplication::applicationDirPath(); }

// Resident memory of this process in kilobytes.
long residentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

// Samples the resident memory after every page.
class MemoryProgress final : public Progress {
 public:
  void start(const QString&, int) override {}
  bool step() override {
    peak = std::max(peak, residentKb());
    return true;
  }
  void finish() override {}
  long peak = 0;
};

// A database with one deposit batch per size (header id = number of details).
struct Filled {
  QTemporaryDir home;
  QString data = home.filePath(QStringLiteral("Data/"));
  db::TDM1 module{data, QDir(bin()).absoluteFilePath(QStringLiteral("BlankDB.bin"))};
  Folders folders = Folders::initial(home.path() + u'/');
  KontraLibrary kontra{bin()};
  AccountChecks accounts{kontra, folders};

  Filled() {
    if (!module.openAndUpgrade(data)) throw std::runtime_error("open-and-upgrade failed");
    db::Connection& c = module.connection();
    c.execOrThrow(QStringLiteral("INSERT INTO UserCode (Name, TOID10) VALUES ('가온상사', 'GIGAN001')"));
    c.execOrThrow(QStringLiteral("INSERT OR REPLACE INTO BankCode (Id, Name) VALUES ('11', '가온중앙회')"));
    c.execOrThrow(QStringLiteral("INSERT OR REPLACE INTO CodeV (Id, Name) VALUES ('01', '급여')"));
    for (int size : {10000, 100000}) {
      db::Transaction tx(c);
      c.execOrThrow(QStringLiteral("INSERT INTO Tong1 (TongID, GiganID10, IcheDate, State, TotNo, TotMoney, Comment) "
                                   "VALUES (%1, 'GIGAN001', '2024-03-14', 1, %1, 0, '급여')")
                        .arg(size));
      db::Query q(c, QStringLiteral("INSERT INTO Tong2 (TongID, BankCode, BankNo, IcheDate, IcheMoney, IcheYebu, NapbuNo, State, "
                                    "Bigo, Gubun, Kita, Salary) VALUES (:h, '11', :no, '2024-03-14', :money, 'Z', :napbu, 1, "
                                    ":name, '01', '', 1)"));
      for (int n = 1; n <= size; ++n) {
        q.bind({{QStringLiteral(":h"), size},
                {QStringLiteral(":no"), QStringLiteral("3011%1").arg(n, 7, 10, QLatin1Char('0'))},
                {QStringLiteral(":money"), n * 1000},
                {QStringLiteral(":napbu"), QStringLiteral("N%1").arg(n)},
                {QStringLiteral(":name"), QStringLiteral("수취인%1").arg(n)}});
        q.execOrThrow();
      }
      if (!tx.commit()) throw std::runtime_error("commit failed");
    }
  }
};

Filled& filled() {
  static Filled f;
  return f;
}

void WritePdf(benchmark::State& state) {
  Filled& f = filled();
  const int size = static_cast<int>(state.range(0));
  const QString file = f.home.filePath(QStringLiteral("report.pdf"));
  int pages = 0;
  long growth = 0;
  for (auto _ : state) {
    const long before = residentKb();
    reports::MadeReport made = reports::makeBatchReport(f.module.connection(), batches::BatchKind::deposit(), size, reports::kFull,
                                                        nullptr, &f.accounts);
    if (!made.report || made.report->rowCount() != size) {
      state.SkipWithError("report not made");
      break;
    }
    MemoryProgress progress;
    QString error;
    if (!reports::writePdf(*made.report, file, progress, &error)) state.SkipWithError(qPrintable(error));
    pages = made.report->pageCount();
    growth = std::max(growth, progress.peak - before);
  }
  state.counters["pages"] = pages;
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["growth_MB"] = growth / 1024.0;
  state.counters["file_MB"] = QFile(file).size() / 1048576.0;
}

}  // namespace

BENCHMARK(WritePdf)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
