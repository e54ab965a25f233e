// The inquiry screens on a received passbook document of 100,000 transactions.
//   bench_inquiry [--benchmark_filter=...]
// OpenDetails: the detail screen's logic opened on the document (code tables, the keys of every
// row) and the first screen of the grid and panel read.
// OpenScreen: the detail screen itself (offscreen) opened on the document and painted.
// ScrollScreen: one screenful of the grid (30 rows, 7 columns) at a random place.
// SortByPerson: the sort order 거래인 순 chosen on the open screen.
// SearchLast: the detail search finding the document's last transaction by 거래인.
// ReadEveryRow: every field of the 100,000 rows read with one query: the reference for what a
// screen that reads everything up front would pay before showing anything.
// ExportFile: the text file of the whole document.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "client/app/ActivityLog.h"
#include "client/app/Folders.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/db/TDM1.h"
#include "client/inquiry/ReceivedDetails.h"
#include "client/inquiry/ReceivedRows.h"
#include "client/inquiry/forms/TfmReceivedDetail.h"
#include "common/Choosers.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "bench/support/QuietMessages.h"

namespace {

// The document's row count: OpenDetails and ReadEveryRow check against it, and SearchLast looks
// for the last of these rows.
constexpr int kDetails = 100000;

QString bin() { return QCoreApplication::applicationDirPath(); }

// Built once by filled() and shared by every benchmark: a database made from BlankDB.bin that
// holds one passbook document. Member order matters, because context takes module, quiet, log and
// accounts.
struct Filled {
  QTemporaryDir home;
  QString data = home.filePath(QStringLiteral("Data/"));
  db::TDM1 module{data, QDir(bin()).absoluteFilePath(QStringLiteral("BlankDB.bin"))};
  FixedClock clock{QDateTime(QDate(2024, 5, 20), QTime(10, 0))};
  ActivityLog log{home.path() + u'/', clock};
  // One object serves as both the messages and the choosers, so context receives it twice.
  struct : QuietMessages, NoChoosers {} quiet;
  Folders folders = Folders::initial(home.path() + u'/');
  KontraLibrary kontra{bin()};
  AccountChecks accounts{kontra, folders};
  inquiry::InquiryContext context{module, quiet, quiet, log, &accounts, home.path() + u'/', {}};

  Filled() {
    if (!module.openAndUpgrade(data) || !module.openAllTables()) throw std::runtime_error("open-and-upgrade failed");
    db::Connection& c = module.connection();
    // These three codes are the values that the rows' Gubun column cycles through.
    c.execOrThrow(QStringLiteral("INSERT OR REPLACE INTO CodeJ (Id, Name) VALUES ('10', '현금입금'), ('13', '현금지급'), ('15', '기산입금')"));
    c.execOrThrow(QStringLiteral("INSERT INTO Ilban1 (Ilban_id, Bank_id, Gigan_id, Trade_dt, Trans_dt, Trans_ti) "
                                 "VALUES (1, '11', '90003', '2024-05-16', '2024-05-16', '10:50:00')"));
    // All 100,000 rows of document 1 are inserted in one transaction.
    db::Transaction tx(c);
    db::Query q(c, QStringLiteral("INSERT INTO Ilban2 (Ilban_id, Trade_num, Gubun, Trade_dt, Kisan_dt, Trade_ti, Samuso, "
                                  "Bank_no, Trade_mon, Af_Jan_bu, Af_Jan, SuSu, Hyun, Datche, Ip_p_id, Ji_Bank_id, Magam) "
                                  "VALUES (1, :num, :gubun, '2024-05-16', '2024-05-16', '09:00:00', '0101', '30112345678', "
                                  ":mon, '+', :jan, 0, :mon, 0, :who, '11', '03')"));
    const char* gubun[] = {"10", "13", "15"};
    for (int i = 0; i < kDetails; ++i) {
      // Trade numbers fall as rows are added: i = 0 gives 100000 and the last row gives 000001.
      // Because 7919 shares no factor with 100,000, each name from 거래처000000 to 거래처099999 occurs
      // exactly once, scattered away from insert order; for example, i = 1 gives 거래처007919.
      q.bind(QStringLiteral(":num"), QStringLiteral("%1").arg(kDetails - i, 6, 10, QLatin1Char('0')))
          .bind(QStringLiteral(":gubun"), QString::fromLatin1(gubun[i % 3]))
          .bind(QStringLiteral(":mon"), 1000 + i)
          .bind(QStringLiteral(":jan"), 500000 + i)
          .bind(QStringLiteral(":who"), QStringLiteral("거래처%1").arg(i * 7919 % kDetails, 6, 10, QLatin1Char('0')));
      q.execOrThrow();
    }
    if (!tx.commit()) throw std::runtime_error("commit failed");
  }
};

Filled& filled() {
  static Filled f;
  return f;
}

// Reads the cells of the first 30 rows and 7 columns, plus the first column of every panel line;
// DoNotOptimize keeps each read from being dropped.
void firstScreen(inquiry::ReceivedDetails& details) {
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 7; ++c) benchmark::DoNotOptimize(details.cellText(r, c));
  for (int i = 0; i < details.describe().panel.size(); ++i) benchmark::DoNotOptimize(details.panelText(i, 0));
}

void OpenDetails(benchmark::State& state) {
  Filled& f = filled();
  for (auto _ : state) {
    // Construction and open are both inside the timed loop, so each iteration pays for the full
    // open.
    inquiry::ReceivedDetails details(f.context, inquiry::Family::Passbook, 1, 0);
    if (!details.open() || details.rowCount() != kDetails) state.SkipWithError("open failed");
    firstScreen(details);
  }
}

void OpenScreen(benchmark::State& state) {
  Filled& f = filled();
  for (auto _ : state) {
    inquiry::ReceivedDetails details(f.context, inquiry::Family::Passbook, 1, 0);
    if (!details.open()) state.SkipWithError("open failed");
    // show() and processEvents() let the offscreen form lay out, and grab() forces a full paint.
    inquiry::TfmReceivedDetail form(details);
    form.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(form.grab());
  }
}

void ScrollScreen(benchmark::State& state) {
  Filled& f = filled();
  inquiry::ReceivedDetails details(f.context, inquiry::Family::Passbook, 1, 0);
  if (!details.open()) state.SkipWithError("open failed");
  // Seed 7 gives the same sequence of places in every run.
  QRandomGenerator random(7);
  for (auto _ : state) {
    // bounded() returns 0 to kDetails - 31, so the 30 rows read end at most at row 99,998.
    const int top = static_cast<int>(random.bounded(kDetails - 30));
    for (int r = top; r < top + 30; ++r)
      for (int c = 0; c < 7; ++c) benchmark::DoNotOptimize(details.cellText(r, c));
  }
}

void SortByPerson(benchmark::State& state) {
  Filled& f = filled();
  inquiry::ReceivedDetails details(f.context, inquiry::Family::Passbook, 1, 0);
  if (!details.open()) state.SkipWithError("open failed");
  // Alternates between orders 4 and 1, so consecutive iterations never ask for the same order
  // twice.
  int order = 4;
  for (auto _ : state) {
    details.sort(order);
    firstScreen(details);
    order = order == 4 ? 1 : 4;
  }
}

void SearchLast(benchmark::State& state) {
  Filled& f = filled();
  inquiry::ReceivedDetails details(f.context, inquiry::Family::Passbook, 1, 0);
  if (!details.open()) state.SkipWithError("open failed");
  // The field and value are read untimed from the last row; the timed loop only searches.
  const QString last = details.describe().secondSearch.field;
  details.setCurrentRow(kDetails - 1);
  const QString who = details.value(last);
  for (auto _ : state)
    if (!details.find(QString(), who, true) || details.currentRow() != kDetails - 1) state.SkipWithError("not found");
}

void ReadEveryRow(benchmark::State& state) {
  Filled& f = filled();
  for (auto _ : state) {
    QSqlQuery q(f.module.connection().database());
    // Forward-only lets the driver step through rows without keeping them, and each of the 24
    // columns of a row is read.
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT * FROM Ilban2 WHERE Ilban_id = 1 ORDER BY IlbanData_id"));
    int rows = 0;
    while (q.next()) {
      for (int c = 0; c < 24; ++c) benchmark::DoNotOptimize(q.value(c));
      ++rows;
    }
    if (rows != kDetails) state.SkipWithError("rows missing");
  }
}

void ExportFile(benchmark::State& state) {
  Filled& f = filled();
  // Code tables are loaded once, outside the loop; each iteration makes a fresh row source,
  // reloads it and writes the whole file.
  inquiry::CodeBook codes;
  if (!codes.load(f.module.connection())) state.SkipWithError("codes");
  const QString file = f.home.filePath(QStringLiteral("export.txt"));
  for (auto _ : state) {
    auto rows = inquiry::detailRows(f.module.connection(), inquiry::Family::Passbook, 1, 0);
    if (!rows->reload() ||
        !inquiry::writeExportFile(file, inquiry::Family::Passbook, *rows, codes, &f.accounts, f.quiet))
      state.SkipWithError("export failed");
  }
  // Items are rows, so the report gives rows exported per second.
  state.SetItemsProcessed(state.iterations() * kDetails);
}

}  // namespace

BENCHMARK(OpenDetails)->Unit(benchmark::kMillisecond);
// OpenScreen and ExportFile run a fixed, small number of iterations.
BENCHMARK(OpenScreen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ScrollScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(SortByPerson)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchLast)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadEveryRow)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportFile)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
  // Uses the offscreen platform unless the caller chose one; it is set before QApplication reads
  // it.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Unknown arguments end the program with exit code 1 instead of running the benchmarks.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
