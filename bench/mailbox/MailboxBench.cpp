// Send preparation (header check, merge, with and without compression) of 200 documents
// totalling 40 MB, and receive post-processing of an EDIBATCH of 1,000 documents, each beside a
// plain copy of the same bytes measured in the same run; the compressed preparation also beside
// zlib's deflate at the same level over the same bytes in memory.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <zlib.h>

#include "common/Messages.h"
#include "library/config/Notifier.h"
#include "library/mailbox/Envelope.h"
#include "library/mailbox/ReceiveProcessing.h"
#include "library/mailbox/SendPreparation.h"
#include "bench/support/QuietMessages.h"

namespace {

// Bank records of 198 characters with CR LF, varied like real transfer details.
QByteArray body(int bytes, int seed) {
  QByteArray b;
  // The reserve leaves room for the last whole 200-byte record (198 characters plus CR LF), which
  // is appended before the size check stops the loop, so the buffer does not grow again.
  b.reserve(bytes + 200);
  // The start value is derived from the seed, so each document index gives its own sequence of
  // numbers and the 200 documents differ from one another.
  quint32 x = static_cast<quint32>(seed) * 2654435761u + 1;
  int n = 0;
  // Whole records are appended until the size is reached, and the truncate below cuts the excess.
  // For 200 * 1024 = 204,800 bytes that is exactly 1,024 records and nothing is cut. For 20 * 1024
  // = 20,480 bytes it takes 103 records (20,600 bytes), and the last one keeps only its first 80
  // bytes.
  while (b.size() < bytes) {
    x = x * 1103515245u + 12345u;
    // rightJustified pads on the left with zeros: record 5 gets "0000005", and the two numbers
    // taken from the state get 14 and 13 digits.
    QByteArray rec = QByteArray("D") + QByteArray::number(++n).rightJustified(7, '0') + "11" +
                     QByteArray::number(x % 100000000000ULL).rightJustified(14, '0') +
                     QByteArray::number(x % 99999991).rightJustified(13, '0') + "HONG GILDONG";
    // leftJustified pads the record with spaces to 198 characters, so every record with its CR LF
    // is 200 bytes.
    b += rec.leftJustified(198, ' ') + "\r\n";
  }
  b.truncate(bytes);
  return b;
}

// The header carries the body's length, one receiver, the sender and the document name.
// envelope::write renders it and the body follows it directly.
QByteArray document(const QByteArray& sender, const QByteArray& name, const QByteArray& b) {
  envelope::Header h;
  h.size = b.size();
  h.sender = sender;
  h.docName = name;
  h.receivers = {"BANK001"};
  return envelope::write(h) + b;
}

void write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(bytes);
}

// Two hundred documents of 200 KB bodies, about 40 MB. `bytes` counts headers and bodies and is
// the input size every send benchmark reports against.
struct SendFolder {
  QTemporaryDir dir;
  qint64 bytes = 0;
  SendFolder() {
    QDir().mkpath(dir.filePath("Send"));
    QDir().mkpath(dir.filePath("Result"));
    for (int i = 0; i < 200; ++i) {
      const QByteArray doc = document("EDI0001", "PAY01", body(200 * 1024, i));
      // The index is zero-padded to three digits (DOC007, DOC123), so sorting by name gives the
      // order of creation.
      write(dir.filePath(QStringLiteral("Send/DOC%1").arg(i, 3, 10, QLatin1Char('0'))), doc);
      bytes += doc.size();
    }
  }
};

// A function-local static is built on first use, before the timed loop of whichever send benchmark
// runs first. All three send benchmarks share it, and its temporary directory is removed at
// program exit.
SendFolder& sendFolder() {
  static SendFolder folder;
  return folder;
}

void SendPreparation(benchmark::State& state) {
  SendFolder& f = sendFolder();
  QuietMessages silent{QuietMessages::Confirm::AsOffered};
  tessel::Notifier notifier(silent, true);
  mailbox::SendSettings s;
  s.loginId = "EDI0001";
  s.sendDir = f.dir.filePath("Send");
  s.resultDir = f.dir.filePath("Result");
  s.outDir = f.dir.filePath("OUT");
  s.headerValCheck = true;
  // The value comes from Arg(0) or Arg(1) in the registration below: 0 runs without compression, 1
  // with it.
  s.compressCheck = state.range(0) != 0;
  for (auto _ : state) {
    mailbox::SendPreparation p(s, notifier);
    const mailbox::PrepareResult r = p.run(false);
    // Any run that does not report success with 200 files marks the benchmark as failed.
    if (!r.ok || r.files != 200) state.SkipWithError("preparation failed");
  }
  state.SetBytesProcessed(state.iterations() * f.bytes);
  state.counters["MB"] = static_cast<double>(f.bytes) / 1e6;
}

// The compression's floor: every document of the send folder deflated in memory, gzip wrapper,
// the level the preparation uses.
void SendFolderDeflate(benchmark::State& state) {
  // Every document is read into memory before timing starts, so the deflate figure holds no file
  // reads.
  SendFolder& f = sendFolder();
  QList<QByteArray> documents;
  for (const QString& n : QDir(f.dir.filePath("Send")).entryList(QDir::Files, QDir::Name)) {
    QFile in(f.dir.filePath("Send/" + n));
    in.open(QIODevice::ReadOnly);
    documents << in.readAll();
  }
  // One 1 MiB output buffer is reused and overwritten. The compressed bytes are discarded, because
  // only the compression work is measured.
  std::vector<unsigned char> out(1 << 20);
  for (auto _ : state) {
    for (const QByteArray& d : documents) {
      z_stream zs{};
      // Level 6, and windowBits 15 + 16, which zlib reads as a 32 KB window with a gzip wrapper.
      deflateInit2(&zs, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
      // zlib's next_in is not const, hence the cast. deflate only reads the input.
      zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(d.constData()));
      zs.avail_in = static_cast<uInt>(d.size());
      int rc = Z_OK;
      // Each pass hands deflate the whole buffer again. With Z_FINISH it returns Z_STREAM_END once
      // all output is produced, and Z_OK while it still needs room.
      while (rc != Z_STREAM_END) {
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        rc = deflate(&zs, Z_FINISH);
      }
      // Each document gets its own stream, started and ended, as a separate file would.
      deflateEnd(&zs);
    }
  }
  state.SetBytesProcessed(state.iterations() * f.bytes);
}

void SendFolderCopy(benchmark::State& state) {
  SendFolder& f = sendFolder();
  const QStringList names = QDir(f.dir.filePath("Send")).entryList(QDir::Files, QDir::Name);
  for (auto _ : state) {
    // copy.bin is truncated in each iteration, and every document is read and appended to it: the
    // same bytes read and written, with no processing.
    QFile out(f.dir.filePath("copy.bin"));
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const QString& n : names) {
      QFile in(f.dir.filePath("Send/" + n));
      in.open(QIODevice::ReadOnly);
      out.write(in.readAll());
    }
  }
  state.SetBytesProcessed(state.iterations() * f.bytes);
}

// One master file of 1,000 documents from BANK001, named R00000 to R00999, each with a 20,480-byte
// body. `bytes` is the whole batch, headers included.
struct ReceiveBatch {
  QTemporaryDir dir;
  QString master;
  qint64 bytes = 0;
  ReceiveBatch() {
    QDir().mkpath(dir.filePath("Recv"));
    QDir().mkpath(dir.filePath("Result"));
    QByteArray batch;
    for (int i = 0; i < 1000; ++i)
      batch += document("BANK001", QByteArray("R") + QByteArray::number(i).rightJustified(5, '0'), body(20 * 1024, i));
    master = dir.filePath("batch.master");
    write(master, batch);
    bytes = batch.size();
  }
};

// Built once on first use and shared by both receive benchmarks, like sendFolder.
ReceiveBatch& receiveBatch() {
  static ReceiveBatch batch;
  return batch;
}

void ReceivePostProcessing(benchmark::State& state) {
  ReceiveBatch& b = receiveBatch();
  QuietMessages silent{QuietMessages::Confirm::AsOffered};
  tessel::Notifier notifier(silent, true);
  const QString edibatch = b.dir.filePath("Recv/EDIBATCH");
  for (auto _ : state) {
    // Clearing the folder and copying the master are left out of the measured time, so only the
    // construction and run of the post-processing are timed.
    state.PauseTiming();
    // The console empties the receive folder before every receive.
    QDir recv(b.dir.filePath("Recv"));
    // This removes whatever the previous iteration left in Recv, so each run starts with the
    // single EDIBATCH file.
    for (const QString& name : recv.entryList(QDir::Files)) recv.remove(name);
    // QFile::copy does not overwrite an existing file, so the removal above is what lets this copy
    // succeed.
    QFile::copy(b.master, edibatch);
    state.ResumeTiming();
    mailbox::ReceiveProcessing p({b.dir.filePath("Recv"), b.dir.filePath("Result"), false}, notifier);
    // Any count other than 1000 marks the benchmark as failed.
    if (p.run() != 1000) state.SkipWithError("post-processing failed");
  }
  state.SetBytesProcessed(state.iterations() * b.bytes);
  state.counters["MB"] = static_cast<double>(b.bytes) / 1e6;
}

void ReceiveBatchCopy(benchmark::State& state) {
  ReceiveBatch& b = receiveBatch();
  const QString copy = b.dir.filePath("copy.bin");
  for (auto _ : state) {
    // The previous copy is removed first, because QFile::copy refuses to overwrite.
    QFile::remove(copy);
    QFile::copy(b.master, copy);
  }
  state.SetBytesProcessed(state.iterations() * b.bytes);
}

}  // namespace

// Three fixed iterations on wall-clock time, since the work is mostly file input and output.
// ArgName labels the argument "compressed" in the result names.
BENCHMARK(SendPreparation)->ArgName("compressed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(SendFolderDeflate)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(SendFolderCopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(ReceivePostProcessing)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(ReceiveBatchCopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The QCoreApplication exists before any benchmark builds the static folders, and it lasts until
// they are destroyed at exit.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
