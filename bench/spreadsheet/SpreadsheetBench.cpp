// The consent register of 100,000 rows and its workbooks.
//   bench_spreadsheet [--benchmark_filter=...]
// RegisterExport: 엑셀로 내보내기 of the register into a workbook file as the screen runs it
// (the screen's rows and display values: status names, hyphenated accounts through
// libKontra.so, result texts; number formats, fitted widths); rows per second.
// BareWorkbook: libxlsxwriter writing the same cells (read beforehand) with nothing else, in
// the same mode: the reference.
// ReadWorkbook: the exported workbook's rows read back as the import reads them.
// ConsentImport: a consent workbook of 100,000 new payers read, checked cell by cell as the
// preview does, and added to the register through the screen's import in one transaction.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "client/app/ActivityLog.h"
#include "client/app/Folders.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/consent/ConsentRegister.h"
#include "client/consent/RegisterContext.h"
#include "client/db/TDM1.h"
#include "client/import/ConsentPreview.h"
#include "client/import/Exports.h"
#include "client/import/ImportActions.h"
#include "client/import/WorkbookExport.h"
#include "client/import/WorkbookGrid.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "platform/spreadsheet/SheetWriter.h"
#include "platform/spreadsheet/WorkbookReader.h"
#include "bench/support/QuietMessages.h"

namespace {

// Each benchmark reads or writes this many rows: the seeded register, the exported workbook and
// the imported payers.
constexpr int kRows = 100000;

QString bin() { return QCoreApplication::applicationDirPath(); }

// Builds an account number by appending i, zero-padded to eight digits, to "301": i = 42 gives
// "30100000042", so each of the rows gets a distinct account of the same length.
QString account(int i) { return QStringLiteral("301%1").arg(i, 8, 10, QLatin1Char('0')); }

// Members are built in declaration order, so home must come first: the module, folders and log
// take their paths from it, and registerContext needs everything declared above it.
struct Register {
  QTemporaryDir home;
  db::TDM1 module{home.filePath(QStringLiteral("Data/")), QDir(bin()).absoluteFilePath(QStringLiteral("BlankDB.bin"))};
  Folders folders = Folders::initial(home.path() + u'/');
  KontraLibrary kontra{bin()};
  AccountChecks accounts{kontra, folders};
  QuietMessages messages;
  FixedClock clock{QDateTime(QDate(2024, 3, 13), QTime(10, 0))};
  ActivityLog log{home.path() + u'/', clock};
  consent::RegisterContext registerContext{module, messages, log, clock, accounts, nullptr, home.path() + u'/'};

  // Any failure aborts, because the benchmarks would otherwise run on a partial register.
  Register() {
    if (!module.openAndUpgrade(module.dataFolder())) std::abort();
    db::Connection& c = module.connection();
    // The UserCode row carries the same '000001' that every register row and every imported payer
    // uses as Giganid.
    c.exec(QStringLiteral("INSERT INTO UserCode (Name, TOID210) VALUES ('가온상사', '000001')"));
    // All 100,000 inserts run in one transaction through one prepared query, bound again for each
    // row.
    db::Transaction t(c);
    db::Query insert(c, QStringLiteral("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, Status, NAME, JuminNO, "
                                       "Senddate, Receivedate, ResultCD, DisplayBankno) VALUES ('000001', '11', :no, :payer, "
                                       ":status, :name, '7903121923456', '2024-03-12 09:00:00', '2024-03-13 10:00:00', :result, '')"));
    for (int i = 0; i < kRows; ++i) {
      // Status runs through eight values with i % 8, and the rows with status 3 get result 2005
      // while the rest get 0. The rows therefore cover several display values for the export to
      // turn into text.
      insert.bind({{QStringLiteral(":no"), account(i)},
                   {QStringLiteral(":payer"), QStringLiteral("P%1").arg(i)},
                   {QStringLiteral(":status"), i % 8},
                   {QStringLiteral(":name"), QStringLiteral("납부자%1").arg(i)},
                   {QStringLiteral(":result"), i % 8 == 3 ? QVariant(2005) : QVariant(0)}});
      if (!insert.exec()) std::abort();
    }
    if (!t.commit()) std::abort();
  }

  // The register screen's logic opened on the register.
  std::unique_ptr<consent::ConsentRegister> screen() {
    // Aborts rather than reports, since no benchmark can go on without an open screen.
    auto s = std::make_unique<consent::ConsentRegister>(registerContext);
    if (!s->open()) std::abort();
    return s;
  }
};

// The register is a function-local static, so the first benchmark to call this builds it once,
// before its timed loop. Later benchmarks reuse the same data.
Register& shared() {
  static Register r;
  return r;
}

// Rows are summed over all iterations, and kIsRate divides them by the measured time, so the
// counter reads as rows per second across the whole run.
void rate(benchmark::State& state, qint64 rows) {
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

void RegisterExport(benchmark::State& state) {
  Register& r = shared();
  const QString path = r.home.filePath(QStringLiteral("export.xlsx"));
  qint64 rows = 0;
  for (auto _ : state) {
    // A new screen is opened in each iteration, so opening it is part of the measured export.
    auto screen = r.screen();
    if (!imports::writeConsentRegisterFile(path, *screen, r.messages)) state.SkipWithError("export failed");
    rows += kRows;
  }
  rate(state, rows);
}

void BareWorkbook(benchmark::State& state) {
  Register& r = shared();
  // The same cells, as the export writes them, read beforehand.
  std::vector<std::vector<QByteArray>> cells;
  // The export's row values are collected once, outside the timed loop, so the loop measures only
  // the library writing cells.
  r.screen()->forEachExportRow([&](const QStringList& values) {
    std::vector<QByteArray> row;
    for (const QString& v : values) row.push_back(v.toUtf8());
    cells.push_back(std::move(row));
    return true;
  });
  const QByteArray path = QFile::encodeName(r.home.filePath(QStringLiteral("bare.xlsx")));
  qint64 rows = 0;
  for (auto _ : state) {
    // constant_memory makes libxlsxwriter flush each row as it goes, which requires writing in row
    // order. The nested loops below keep that order.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "ORINTAVIR");
    // Row 0 is left free, as data starts at row + 1. Empty values are skipped rather than written
    // as empty strings.
    for (std::size_t row = 0; row < cells.size(); ++row)
      for (std::size_t col = 0; col < cells[row].size(); ++col)
        if (!cells[row][col].isEmpty())
          worksheet_write_string(sheet, static_cast<lxw_row_t>(row + 1), static_cast<lxw_col_t>(col), cells[row][col].constData(),
                                 nullptr);
    if (workbook_close(book) != LXW_NO_ERROR) state.SkipWithError("bare workbook failed");
    // Counts the rows actually collected, which need not equal kRows.
    rows += static_cast<qint64>(cells.size());
  }
  rate(state, rows);
}

void ReadWorkbook(benchmark::State& state) {
  Register& r = shared();
  const QString path = r.home.filePath(QStringLiteral("read.xlsx"));
  // The file is written once before timing, so each iteration measures only the read.
  if (!imports::writeConsentRegisterFile(path, *r.screen(), r.messages)) state.SkipWithError("export failed");
  qint64 rows = 0;
  for (auto _ : state) {
    // The callback counts each row it is handed, across every iteration.
    const sheet::ReadResult result = sheet::readWorkbook(path, 10, [&](int, const QStringList&) {
      ++rows;
      return true;
    });
    if (!result) state.SkipWithError("reading failed");
  }
  rate(state, rows);
}

void ConsentImport(benchmark::State& state) {
  Register& r = shared();
  // The payers' workbook holds a heading row and then 100,000 rows. For i = 7 a row has account
  // "40100000007" and payer "N7", so no row collides with the seeded "P" payers.
  const QString path = r.home.filePath(QStringLiteral("payers.xlsx"));
  {
    // The braces close the writer before the file is read below.
    sheet::SheetWriter writer(path, imports::kSheetName);
    const QStringList& headings = imports::consentHeadings();
    for (int c = 0; c < headings.size(); ++c) writer.text(0, c, headings[c]);
    for (int i = 0; i < kRows; ++i) {
      const QStringList row{QStringLiteral("새납부자%1").arg(i), QStringLiteral("000001"), QStringLiteral("11"),
                            QStringLiteral("401%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("N%1").arg(i),
                            QStringLiteral("7903121923456"), QStringLiteral("2024-03-01")};
      for (int c = 0; c < row.size(); ++c) writer.text(i + 1, c, row[c]);
    }
    if (!writer.save(true)) state.SkipWithError("workbook failed");
  }
  qint64 rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Removing the previously imported "N" payers outside the timing lets every iteration append
    // the full 100,000 to the same seeded register.
    r.module.connection().exec(QStringLiteral("DELETE FROM TongRegister WHERE Giganid = '000001' AND NapbuNO LIKE 'N%'"));
    state.ResumeTiming();
    imports::ImportGrid grid;
    if (!imports::readWorkbookGrid(path, 10, r.messages, &grid)) state.SkipWithError("reading failed");
    const imports::ConsentPreview preview(grid, imports::consentFieldCheck(r.module.connection(), &r.accounts), r.clock.today());
    if (!preview.canApply()) state.SkipWithError("checks failed");
    const consent::ImportOutcome outcome = r.screen()->importRows(imports::previewRows(preview), imports::consentLayoutName());
    // A partial import counts as failure, not just an explicit one.
    if (outcome.failed || outcome.appended != kRows) state.SkipWithError("import failed");
    rows += outcome.appended;
  }
  rate(state, rows);
}

// Fixed iteration counts keep each 100,000-row run to a few passes. The import runs once, since
// each pass writes to the database.
BENCHMARK(RegisterExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BareWorkbook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ReadWorkbook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ConsentImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // The application object must exist before bin() asks for the application's folder, and Qt needs
  // it alive while the benchmarks run.
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
