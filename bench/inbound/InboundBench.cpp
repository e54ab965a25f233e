// Applying transfer results.
//   bench_inbound [--benchmark_filter=...]
// Apply: a 200-byte result file of 100,000 records for 10 batches of one institution (one
// section, the batch changing every 10,000 records), applied to the batches it answers: each
// record finds its detail through the (TongID, DataNo) index and updates it, each batch its
// header; one transaction for the file. Records per second.
// ApplyNew: the same file for a database that holds none of the batches: every header and
// detail is inserted.
// RawUpdate: the floor: the same 100,000 detail updates through the SQLite C interface, one
// prepared statement, one transaction, nothing parsed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "client/db/TDM1.h"
#include "client/documents/InboundDocuments.h"
#include "client/documents/OutboundDocuments.h"

namespace {

// 10 batches of 10,000 details each; kDetails, 100,000, is what the records/s counters count per
// iteration.
constexpr int kBatches = 10;
constexpr int kDetailsPerBatch = 10000;
constexpr int kDetails = kBatches * kDetailsPerBatch;
// Fixed times, so every build of the documents and every apply uses the same send and receive
// moments.
const QDateTime kSent(QDate(2024, 5, 17), QTime(9, 5, 7));
const QDateTime kReceived(QDate(2024, 5, 20), QTime(10, 30, 0));

QString blank() { return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("BlankDB.bin")); }

// Counts report lines and keeps nothing else; apply() requires one line per batch.
class NoReport final : public EdiReport {
 public:
  void addLine(const TEdiInfo&) override { ++lines; }
  int lines = 0;
};

// A program folder whose batches were sent, and the bank's answer in the receive folder.
struct Answered {
  QTemporaryDir home;
  QString data = home.filePath(QStringLiteral("Data/"));
  QString send = home.filePath(QStringLiteral("Send/"));
  QString recv = home.filePath(QStringLiteral("Recv/"));
  db::TDM1 module{data, blank()};

  // Runs once, through answered(). It makes a database from BlankDB.bin and one institution row,
  // inserts 10 batches of details in one transaction, builds the deposit documents into Send, and
  // rewrites the document Tong1_1 into the answer.
  Answered() {
    if (!module.openAndUpgrade(data)) throw std::runtime_error("open-and-upgrade failed");
    QDir().mkpath(send);
    QDir().mkpath(recv);
    db::Connection& c = module.connection();
    // The answer is written below under TR001, the same string this row gives TONGIN.
    c.execOrThrow(QStringLiteral("INSERT INTO UserCode (Name, TOID10, TONGOUT, TOBCODE, TONGIN) "
                                 "VALUES ('기관1', 'GIGAN1', 'TG001', 'GAON001', 'TR001')"));
    {
      db::Transaction tx(c);
      db::Query header(c, QStringLiteral("INSERT INTO Tong1 (TongID, GiganID10, IcheDate, State, Salary) "
                                         "VALUES (:id, 'GIGAN1', '2024-05-20', 1, 1)"));
      db::Query detail(c, QStringLiteral("INSERT INTO Tong2 (TongID, BankCode, BankNo, IcheMoney, NapbuNo, State, Salary) "
                                         "VALUES (:id, :bank, :no, :money, :napbu, 1, 1)"));
      const char* banks[] = {"04", "11", "13", "20", "88"};
      for (int b = 1; b <= kBatches; ++b) {
        header.bind(QStringLiteral(":id"), b).execOrThrow();
        for (int i = 0; i < kDetailsPerBatch; ++i) {
          // Bank codes cycle through five values, and account numbers differ across batches: batch
          // 2, detail 5 gives 100020005.
          detail.bind(QStringLiteral(":id"), b)
              .bind(QStringLiteral(":bank"), QString::fromLatin1(banks[i % 5]))
              .bind(QStringLiteral(":no"), QStringLiteral("%1").arg(100000000 + b * kDetailsPerBatch + i))
              .bind(QStringLiteral(":money"), 10000 + i)
              .bind(QStringLiteral(":napbu"), QStringLiteral("P%1").arg(i))
              .execOrThrow();
        }
      }
      if (!tx.commit()) throw std::runtime_error("commit failed");
    }
    NoReport report;
    documents::OutboundRun run(c, report, kSent, send, QStringLiteral("FBUSER1"));
    if (!documents::BuildDepositDocuments(run)) throw std::runtime_error("nothing generated");
    c.execOrThrow(QStringLiteral("UPDATE Tong1 SET State = 2"));
    c.execOrThrow(QStringLiteral("UPDATE Tong2 SET State = 2"));

    // The bank's answer: no envelope header, the parent account, a flag and code per record.
    QFile document(send + QStringLiteral("Tong1_1"));
    if (!document.open(QIODevice::ReadOnly)) throw std::runtime_error("no document");
    QByteArray body = document.readAll();
    // Drops everything through the first newline; if there is no newline, indexOf gives -1 and
    // nothing is removed.
    body.remove(0, body.indexOf('\n') + 1);
    // Steps over whole 200-byte records only; a tail shorter than 200 bytes is left untouched.
    for (qsizetype at = 0; at + 200 <= body.size(); at += 200) {
      // The parent account fills the 16-byte field at offset 41, padded with spaces.
      if (body[at] == 'S') body.replace(at + 41, 16, "1234567890123   ");
      // Flag and code take the 5 bytes at offset 154: N0101 where the record's offset is a
      // multiple of 3, otherwise Y0000. For example, offset 200 gives Y0000 and offset 600 gives
      // N0101.
      if (body[at] == 'D') body.replace(at + 154, 5, at % 3 ? "Y0000" : "N0101");
    }
    QFile answer(recv + QStringLiteral("TR001"));
    if (!answer.open(QIODevice::WriteOnly) || answer.write(body) != body.size()) throw std::runtime_error("no answer");
  }
};

Answered& answered() {
  static Answered a;
  return a;
}

// A fresh NoReport is made for each call, so lines counts only this run's batches.
void apply(benchmark::State& state, Answered& a) {
  NoReport report;
  documents::InboundRun run(a.module.connection(), report, kReceived, a.recv);
  if (!documents::ProcessDepositResults(run) || report.lines != kBatches) state.SkipWithError("not applied");
}

// Applies the same answer again and again; nothing in the database or the receive folder is reset
// between iterations.
void Apply(benchmark::State& state) {
  Answered& a = answered();
  for (auto _ : state) apply(state, a);
  // kIsIterationInvariantRate multiplies kDetails by the iteration count and divides by the
  // elapsed time, which gives records per second.
  state.counters["records/s"] = benchmark::Counter(kDetails, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(Apply)->Unit(benchmark::kMillisecond)->UseRealTime();

void ApplyNew(benchmark::State& state) {
  Answered& a = answered();
  for (auto _ : state) {
    // Both tables are emptied untimed, details before headers, so every apply inserts all headers
    // and details anew.
    state.PauseTiming();
    a.module.connection().execOrThrow(QStringLiteral("DELETE FROM Tong2"));
    a.module.connection().execOrThrow(QStringLiteral("DELETE FROM Tong1"));
    state.ResumeTiming();
    apply(state, a);
  }
  state.counters["records/s"] = benchmark::Counter(kDetails, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ApplyNew)->Unit(benchmark::kMillisecond)->UseRealTime();

void RawUpdate(benchmark::State& state) {
  Answered& a = answered();
  // The module's connection is closed here and not reopened; this benchmark is registered after
  // the two that use that connection.
  a.module.connection().close();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(db::TDM1::databaseFile(a.data)).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK)
    state.SkipWithError("cannot open");
  // With this setting, each COMMIT waits for a full sync.
  sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  sqlite3_stmt* update = nullptr;
  sqlite3_prepare_v2(db, "UPDATE Tong2 SET IcheYebu = ?, ResultID4 = ?, Rdate = '2024-05-20', State = 3 "
                         "WHERE TongID = ? AND DataNo = ?", -1, &update, nullptr);
  for (auto _ : state) {
    // BEGIN IMMEDIATE takes the write lock at once, and all 100,000 updates share one transaction
    // per iteration.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int b = 1; b <= kBatches; ++b)
      for (int i = 0; i < kDetailsPerBatch; ++i) {
        // SQLITE_STATIC is enough because these literals live for the whole program.
        sqlite3_bind_text(update, 1, "Y", -1, SQLITE_STATIC);
        sqlite3_bind_text(update, 2, "0000", -1, SQLITE_STATIC);
        sqlite3_bind_int64(update, 3, b);
        // DataNo keeps counting across batches: batch 2 with i = 0 gives 10001.
        sqlite3_bind_int64(update, 4, (b - 1) * kDetailsPerBatch + i + 1);
        sqlite3_step(update);
        // Reset lets the statement run again; the next pass's bindings replace these.
        sqlite3_reset(update);
      }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(update);
  sqlite3_close(db);
  state.counters["records/s"] = benchmark::Counter(kDetails, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(RawUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
