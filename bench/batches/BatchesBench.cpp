// Bulk deposit batches on a generated batch of 100,000 details.
//   bench_batches [--benchmark_filter=...]
// WholeCopy: the whole-batch copy as the header screen runs it (new header, every detail in
// chunked INSERT ... SELECT statements with the 21/26 replacement, totals), in one transaction;
// details per second.
// RawInsert: the same 100,000 rows, read beforehand, inserted into the same table with one
// SQLite prepared statement in one transaction through the C interface: the reference.
// Recount: the close-time recount of the batch (the four-part query and the header update).
// DeleteBatch: deleting the header with its 100,000 details (a copy made untimed beforehand).
// OpenDetails: the detail screen's logic opened on the batch (codes, keys of every row) and the
// first screen of the grid read.
// OpenGrid: the detail screen itself (offscreen) opened on the batch and shown.
// ScrollScreen: one screenful of the grid (30 rows, 8 columns) at a random place of the batch.
// OpenWithdrawalChecked: the withdrawal detail screen's logic opened on a batch of 100,000
// details with the consent check ticked (the batch-wide test and every row's status against a
// register of 100,000 payers, nine in ten of them registered), and the first screen read: to
// be read beside OpenDetails.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <vector>

#include "client/app/ActivityLog.h"
#include "client/app/Folders.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/app/calendar/BusinessCalendar.h"
#include "client/batches/BatchWork.h"
#include "client/batches/BatchDetails.h"
#include "client/batches/BatchKind.h"
#include "client/batches/RowOperations.h"
#include "client/batches/forms/TfmTong2.h"
#include "client/db/TDM1.h"
#include "common/Choosers.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "bench/support/QuietMessages.h"

namespace {

// Answers every message box with Yes whenever Yes is among the offered buttons, and otherwise with
// the box's default button, so confirmations raised inside the copy and delete paths go ahead with
// no user.
class YesMessages final : public QuietMessages {
 public:
  MsgButton box(const QString&, const QString&, MsgIcon, MsgButtons b, MsgButton d) override {
    return b.testFlag(MsgButton::Yes) ? MsgButton::Yes : d;
  }
};

// Row count of both generated batches; the copy, the open and the withdrawal checks all compare
// their results against it.
constexpr int kDetails = 100000;
// TongID of the deposit header the fixture inserts: the copy source, the recount target and the
// batch that the detail screens open.
constexpr qint64 kSource = 1;

// Directory of the running executable, where BlankDB.bin is looked up and where the KontraLibrary
// is given to load from.
QString bin() { return QCoreApplication::applicationDirPath(); }

// Members are initialised in declaration order, and later ones use earlier ones (data uses home,
// module uses data, log uses clock, context uses nearly all), so reordering them would read
// members not yet built.
struct Filled {
  QTemporaryDir home;
  QString data = home.filePath(QStringLiteral("Data/"));
  db::TDM1 module{data, QDir(bin()).absoluteFilePath(QStringLiteral("BlankDB.bin"))};
  // A fixed time, so the dates and times the code under test reads from the clock are the same in
  // every run.
  FixedClock clock{QDateTime(QDate(2024, 3, 13), QTime(10, 0))};
  ActivityLog log{home.path() + u'/', clock};
  YesMessages messages;
  NoChoosers choosers;
  Folders folders = Folders::initial(home.path() + u'/');
  KontraLibrary kontra{bin()};
  AccountChecks accounts{kontra, folders};
  BusinessCalendar calendar;
  batches::BatchContext context{module, messages, choosers, log, clock, calendar, accounts, home.path() + u'/'};

  // Builds the deposit batch and then the withdrawal batch; any failure throws out of filled(),
  // and so out of the first benchmark that asks for the fixture.
  Filled() {
    folders.accountCheck = true;
    if (!module.openAndUpgrade(data) || !module.openAllTables()) throw std::runtime_error("open-and-upgrade failed");
    db::Connection& c = module.connection();
    // INSERT OR REPLACE lets the rows go in whether or not the blank database already holds these
    // Ids; the details use both Gubun codes.
    c.execOrThrow(QStringLiteral("INSERT OR REPLACE INTO CodeV (Id, Name) VALUES ('01', '급여'), ('02', '상여금')"));
    c.execOrThrow(QStringLiteral("INSERT INTO UserCode (Name, TOID10, TOPASS, BankNoT1) VALUES ('가온상사', 'GIGAN001', 'pw', '30112345678')"));
    // The header starts with TotNo and TotMoney at 0; they are not filled in from the details
    // here.
    c.execOrThrow(QStringLiteral("INSERT INTO Tong1 (TongID, GiganID10, FileGubun, BankCode, MoBankNo, Pass, TOIO, Salary, IcheDate, "
                                 "IcheEDate, State, TotNo, TotMoney) VALUES (1, 'GIGAN001', '11', '11', '30112345678', 'pw', 1, 1, "
                                 "'2024-03-14', '2024-03-14', 1, 0, 0)"));
    // One transaction around all 100,000 inserts, so they are committed once rather than row by
    // row.
    db::Transaction tx(c);
    db::Query detail(c, QStringLiteral("INSERT INTO Tong2 (TongID, Gubun, BankCode, BankNo, IcheDate, IcheMoney, IcheYebu, NapbuNo, "
                                       "State, DataNo, Bigo, Kita, Salary) VALUES (1, :gubun, :bank, :no, '2024-03-14', :money, 'Z', "
                                       ":napbu, 1, :data, '홍길동', '3월 급여', 1)"));
    const char* banks[] = {"04", "11", "13", "20", "26", "88"};
    for (int i = 0; i < kDetails; ++i) {
      // With i = 2: Gubun is '01' (2 % 3 is nonzero; every third row, i = 0, 3, 6, gets '02'), the
      // bank is banks[2] = "13", the account is 30100000000 + (2 * 7919 % 99999989) = 30100015838
      // (the product and remainder are taken before the addition), money is 10002, payer "P2" and
      // DataNo 3.
      detail.bind(QStringLiteral(":gubun"), i % 3 ? QStringLiteral("01") : QStringLiteral("02"))
          .bind(QStringLiteral(":bank"), QString::fromLatin1(banks[i % 6]))
          .bind(QStringLiteral(":no"), QStringLiteral("%1").arg(30100000000LL + i * 7919LL % 99999989LL))
          .bind(QStringLiteral(":money"), 10000 + i)
          .bind(QStringLiteral(":napbu"), QStringLiteral("P%1").arg(i))
          .bind(QStringLiteral(":data"), i + 1);
      // Runs the prepared insert with the values just bound; the same Query is rebound and reused
      // for every row.
      detail.execOrThrow();
    }
    if (!tx.commit()) throw std::runtime_error("commit failed");
    fillWithdrawal();
  }
  // A withdrawal batch of the same size and the consent register of its payers.
  void fillWithdrawal() {
    // Fills Tong21/Tong22 and TongRegister in one transaction, in the same pattern as the deposit
    // batch.
    db::Connection& c = module.connection();
    c.execOrThrow(QStringLiteral("INSERT OR REPLACE INTO CodeT (Id, Name) VALUES ('01', '관리비')"));
    c.execOrThrow(QStringLiteral("INSERT INTO UserCode (Name, TOID210, TO2PASS, BankNoT2) VALUES ('출금상사', 'OUT001', 'pw', '30112345678')"));
    // The withdrawal header also has TongID 1, but in Tong21, so it does not clash with the
    // deposit header in Tong1.
    c.execOrThrow(QStringLiteral("INSERT INTO Tong21 (TongID, GiganID10, FileGubun, BankCode, Pass, IcheDate, IcheEDate, State, TotNo, "
                                 "TotMoney) VALUES (1, 'OUT001', '11', '11', 'pw', '2024-03-14', '2024-03-14', 1, 0, 0)"));
    db::Transaction tx(c);
    db::Query detail(c, QStringLiteral("INSERT INTO Tong22 (TongID, Gubun, BankCode, BankNo, IcheDate, IcheMoney, IcheYebu, NapbuNo, "
                                       "State, DataNo, Bigo) VALUES (1, '01', :bank, :no, '2024-03-14', :money, 'Z', :napbu, 1, :data, "
                                       "'홍길동')"));
    // Register rows carry the same bank, account and payer as their detail, which is what ties
    // each detail to its consent row.
    db::Query consent(c, QStringLiteral("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, Status, DisplayBankno) "
                                        "VALUES ('OUT001', :bank, :no, :napbu, :status, '')"));
    const char* banks[] = {"10", "11", "12", "13", "14", "15"};
    for (int i = 0; i < kDetails; ++i) {
      const QString bank = QString::fromLatin1(banks[i % 6]);
      // Account 30100000000 + i, so each of the 100,000 details has a distinct account.
      const QString account = QStringLiteral("%1").arg(30100000000LL + i);
      const QString payer = QStringLiteral("P%1").arg(i);
      detail.bind(QStringLiteral(":bank"), bank)
          .bind(QStringLiteral(":no"), account)
          .bind(QStringLiteral(":money"), 10000 + i)
          .bind(QStringLiteral(":napbu"), payer)
          .bind(QStringLiteral(":data"), i + 1);
      detail.execOrThrow();
      // Rows with i = 9, 19, 29, … get no register row: 10,000 unregistered payers.
      // OpenWithdrawalChecked expects row 9 to show "미등록".
      if (i % 10 == 9) continue;  // one payer in ten has no consent
      consent.bind(QStringLiteral(":bank"), bank)
          .bind(QStringLiteral(":no"), account)
          .bind(QStringLiteral(":napbu"), payer)
          .bind(QStringLiteral(":status"), i % 10 == 8 ? 6 : 2);
      consent.execOrThrow();
    }
    if (!tx.commit()) throw std::runtime_error("commit failed");
  }
  // Deletes every deposit header and detail except batch keep, details first and then headers;
  // WholeCopy uses it to remove its copy between iterations.
  void dropAllBut(qint64 keep) {
    db::Connection& c = module.connection();
    c.execOrThrow(QStringLiteral("DELETE FROM Tong2 WHERE TongID <> :k"), {{QStringLiteral(":k"), keep}});
    c.execOrThrow(QStringLiteral("DELETE FROM Tong1 WHERE TongID <> :k"), {{QStringLiteral(":k"), keep}});
  }
};

// Function-local static: built on the first call and shared by every benchmark in the process, so
// any benchmark that changes the data must put it back.
Filled& filled() {
  static Filled f;
  return f;
}

void WholeCopy(benchmark::State& state) {
  Filled& f = filled();
  for (auto _ : state) {
    // Copies batch kSource into a new header with the two given dates; the copy must report
    // success and exactly kDetails rows.
    const batches::CopyOutcome out = batches::copyBatch(f.module.connection(), f.messages, batches::BatchKind::deposit(), kSource, false, QDate(2024, 3, 14), QDate(2024, 3, 13));
    if (!out.status || out.rows != kDetails) state.SkipWithError("copy failed");
    // Untimed: drops the new header and its details, so every iteration copies into tables that
    // hold only the source batch instead of one that grows by 100,000 rows each time.
    state.PauseTiming();
    f.dropAllBut(kSource);
    state.ResumeTiming();
  }
  // Counts details, so the report shows details per second.
  state.SetItemsProcessed(state.iterations() * kDetails);
}

// The rows as the copy writes them, read once.
struct RawRow {
  QByteArray gubun, bigo, bankNo, napbu, kita, bank;
  qint64 money, dataNo, salary;
};

void RawInsert(benchmark::State& state) {
  Filled& f = filled();
  std::vector<RawRow> rows;
  {
    // Read before any timing, in Tong2ID order, so the insert loop writes the same rows in the
    // same order as the copy.
    db::Query q(f.module.connection(), QStringLiteral("SELECT Gubun, Bigo, BankNo, NapbuNo, Kita, BankCode, IcheMoney, DataNo, Salary "
                                                      "FROM Tong2 WHERE TongID = 1 ORDER BY Tong2ID"));
    q.execOrThrow();
    while (q.next())
      rows.push_back({q.value(0).toString().toUtf8(), q.value(1).toString().toUtf8(), q.value(2).toString().toUtf8(),
                      q.value(3).toString().toUtf8(), q.value(4).toString().toUtf8(), q.value(5).toString().toUtf8(),
                      q.value(6).toLongLong(), q.value(7).toLongLong(), q.value(8).toLongLong()});
  }
  f.module.closeConnection();
  sqlite3* db = nullptr;
  if (sqlite3_open(db::TDM1::databaseFile(f.data).toUtf8().constData(), &db) != SQLITE_OK) {
    state.SkipWithError("open failed");
    return;
  }
  // Sets the journal mode and the sync level explicitly on this handle for the timed inserts.
  sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  // Writes to TongID 2, with the date, IcheYebu and State fixed to the values the fixture gave
  // every source row.
  sqlite3_prepare_v2(db,
                     "INSERT INTO Tong2 (TongID, Gubun, Bigo, BankNo, IcheMoney, NapbuNo, DataNo, Kita, Salary, BankCode, IcheDate, "
                     "IcheYebu, State) VALUES (2, ?, ?, ?, ?, ?, ?, ?, ?, ?, '2024-03-14', 'Z', 1)",
                     -1, &insert, nullptr);
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const RawRow& r : rows) {
      // SQLITE_STATIC points SQLite straight at the row's buffer, so nothing is copied per bind.
      sqlite3_bind_text(insert, 1, r.gubun.constData(), static_cast<int>(r.gubun.size()), SQLITE_STATIC);
      sqlite3_bind_text(insert, 2, r.bigo.constData(), static_cast<int>(r.bigo.size()), SQLITE_STATIC);
      sqlite3_bind_text(insert, 3, r.bankNo.constData(), static_cast<int>(r.bankNo.size()), SQLITE_STATIC);
      sqlite3_bind_int64(insert, 4, r.money);
      sqlite3_bind_text(insert, 5, r.napbu.constData(), static_cast<int>(r.napbu.size()), SQLITE_STATIC);
      sqlite3_bind_int64(insert, 6, r.dataNo);
      sqlite3_bind_text(insert, 7, r.kita.constData(), static_cast<int>(r.kita.size()), SQLITE_STATIC);
      sqlite3_bind_int64(insert, 8, r.salary);
      sqlite3_bind_text(insert, 9, r.bank.constData(), static_cast<int>(r.bank.size()), SQLITE_STATIC);
      // A failed step only marks the benchmark as errored; the loop still resets the statement and
      // goes on to the next row.
      if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
      // Resetting lets the same statement be stepped again; every parameter is rebound for the
      // next row.
      sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    state.PauseTiming();
    // Untimed cleanup of the inserted rows, so each iteration starts from the same table size.
    sqlite3_exec(db, "DELETE FROM Tong2 WHERE TongID = 2", nullptr, nullptr, nullptr);
    state.ResumeTiming();
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
  // Reopens the module's tables so that benchmarks run later on the shared fixture have a working
  // connection again.
  if (!f.module.openAllTables()) throw std::runtime_error("reopen failed");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows.size()));
}

// Recounts the source batch in every iteration; the row count stays the same, so nothing is undone
// between iterations.
void Recount(benchmark::State& state) {
  Filled& f = filled();
  for (auto _ : state) {
    if (!batches::recount(f.module.connection(), batches::BatchKind::deposit(), kSource)) state.SkipWithError("recount failed");
  }
}

// Each iteration makes a copy of the source batch untimed and then times deleting that copy's
// header, with YesMessages confirming; exactly one deleted id must come back.
void DeleteBatch(benchmark::State& state) {
  Filled& f = filled();
  batches::RowOpContext op{f.messages, f.log, f.module.connection()};
  for (auto _ : state) {
    state.PauseTiming();
    const batches::CopyOutcome out = batches::copyBatch(f.module.connection(), f.messages, batches::BatchKind::deposit(), kSource, false, QDate(2024, 3, 14), QDate(2024, 3, 13));
    state.ResumeTiming();
    const QList<qint64> gone = batches::deleteHeaders(op, batches::BatchKind::deposit().tables, QStringLiteral("대량입금-이용기관정보"), {},
                                                      out.newId);
    if (gone.size() != 1) state.SkipWithError("delete failed");
  }
}

// The opening used for the deposit batch kSource by OpenDetails, OpenGrid and ScrollScreen.
batches::DetailOpening opening() {
  return {kSource, false, QStringLiteral("가온상사"), QDate(2024, 3, 14), QStringLiteral("대량입금-가온상사 이체자료")};
}

// Builds and opens a fresh BatchDetails in every iteration, so the time covers loading every row's
// key plus reading the first 30 × 8 cells.
void OpenDetails(benchmark::State& state) {
  Filled& f = filled();
  for (auto _ : state) {
    batches::BatchDetails details(f.context, batches::BatchKind::deposit(), opening(), 0);
    if (!details.open() || details.rowCount() != kDetails) state.SkipWithError("open failed");
    // DoNotOptimize keeps each cellText result from being discarded unused.
    for (int r = 0; r < 30; ++r)
      for (int c = 0; c < 8; ++c) benchmark::DoNotOptimize(details.cellText(r, c));
  }
}

// show() followed by processEvents() lets the widget run its show and paint events on the
// offscreen platform, and grab() renders it, so the drawn grid is part of the time.
void OpenGrid(benchmark::State& state) {
  Filled& f = filled();
  for (auto _ : state) {
    batches::BatchDetails details(f.context, batches::BatchKind::deposit(), opening(), 1);
    if (!details.open()) state.SkipWithError("open failed");
    batches::TfmTong2 form(details);
    form.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(form.grab());
  }
}

// The details are opened once, outside the timed loop; only the reading of each screen is timed.
void ScrollScreen(benchmark::State& state) {
  Filled& f = filled();
  batches::BatchDetails details(f.context, batches::BatchKind::deposit(), opening(), 0);
  if (!details.open()) state.SkipWithError("open failed");
  QRandomGenerator random(7);
  for (auto _ : state) {
    // The seed 7 gives the same sequence of places in every run; top is below kDetails − 30, so
    // the last row read, top + 29, is at most 99,998.
    const int top = static_cast<int>(random.bounded(kDetails - 30));
    for (int r = top; r < top + 30; ++r)
      for (int c = 0; c < 8; ++c) benchmark::DoNotOptimize(details.cellText(r, c));
  }
}

// Opens the withdrawal batch, ticks the consent check and verifies two known statuses before
// reading a 30 × 7 first screen.
void OpenWithdrawalChecked(benchmark::State& state) {
  Filled& f = filled();
  const batches::BatchKind& kind = batches::BatchKind::withdrawal();
  const batches::DetailOpening o{1, false, QStringLiteral("출금상사"), QDate(2024, 3, 14), QStringLiteral("대량출금-출금상사 이체자료")};
  for (auto _ : state) {
    batches::BatchDetails details(f.context, kind, o, 0);
    if (!details.open() || details.rowCount() != kDetails || !details.setConsentCheck(true)) state.SkipWithError("open failed");
    if (details.cellText(8, 0) != QStringLiteral("해지완료") || details.cellText(9, 0) != QStringLiteral("미등록"))
      state.SkipWithError("wrong statuses");
    for (int r = 0; r < 30; ++r)
      for (int c = 0; c < 7; ++c) benchmark::DoNotOptimize(details.cellText(r, c));
  }
}

}  // namespace

// The benchmarks that write or delete 100,000 rows per iteration (and OpenGrid) run a fixed few
// iterations; the others let the library choose the count.
BENCHMARK(WholeCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RawInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Recount)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteBatch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OpenDetails)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenWithdrawalChecked)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenGrid)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ScrollScreen)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  // The platform is chosen when QApplication is constructed, so the offscreen default must be set
  // before it; a value already in the environment is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Exits with 1 if any argument is left that the library did not recognise.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
