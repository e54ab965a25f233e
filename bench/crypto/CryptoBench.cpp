// In-place SEED file encryption and decryption of a 64 MiB file, beside the openssl command line
// (openssl enc -seed-ecb -nopad) on the same file and key in the same run. Rates in MB/s.
#include "library/crypto/FileCipher.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

namespace {

// 64 << 20 = 67,108,864 bytes, which is a whole number of 16-byte SEED blocks (needed for -nopad)
// and of the 1 MiB chunks written below.
constexpr qint64 kSize = qint64{64} << 20;
// The same 16-byte key goes to both implementations; openssl receives it as hex through -K.
const QByteArray kKey = QByteArray::fromHex("28DBC3BC49FFD87DCFA509B11D422BE7");

// Function-local static: one scratch directory for the whole run, removed when the program exits.
QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}
QString path(const char* name) { return folder().path() + QLatin1Char('/') + QString::fromLatin1(name); }

// The plain file, made once: pseudo-random bytes.
const QString& plainFile() {
  // The lambda runs only on the first call; main calls plainFile() before any benchmark, so
  // generating the file is never timed.
  static const QString file = [] {
    const QString p = path("plain.bin");
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    QByteArray chunk(1 << 20, '\0');
    quint64 x = 88172645463325252ull;
    for (qint64 done = 0; done < kSize; done += chunk.size()) {
      for (char& c : chunk) {
        // One xorshift step; its low byte becomes the next file byte, so the file's contents are
        // the same in every run.
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        c = static_cast<char>(x);
      }
      f.write(chunk);
    }
    return p;
  }();
  return file;
}

void restore(const QString& target, const QString& from) {
  // The target is removed first because QFile::copy does not overwrite an existing file.
  QFile::remove(target);
  QFile::copy(from, target);
}

void BM_SeedEncryptFileInPlace(benchmark::State& state) {
  const crypto::Seed seed(kKey);
  const QString work = path("work.bin");
  for (auto _ : state) {
    // Encryption works in place, so each iteration first restores an untimed copy of the plain
    // file and always encrypts the same input.
    state.PauseTiming();
    restore(work, plainFile());
    state.ResumeTiming();
    if (!crypto::encryptFile(seed, work).ok) state.SkipWithError("encryption failed");
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_SeedDecryptFileInPlace(benchmark::State& state) {
  const crypto::Seed seed(kKey);
  const QString sealed = path("sealed.bin"), work = path("work.bin");
  // The sealed file is produced once, untimed; each iteration decrypts a fresh copy of it.
  restore(sealed, plainFile());
  crypto::encryptFile(seed, sealed);
  for (auto _ : state) {
    state.PauseTiming();
    restore(work, sealed);
    state.ResumeTiming();
    if (!crypto::decryptFile(seed, work).ok) state.SkipWithError("decryption failed");
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

void runOpenssl(benchmark::State& state, bool decrypt) {
  // Both the legacy and the default providers are loaded. Both directions read the plain file;
  // with ECB and no padding, decrypting it is still one full pass over 64 MiB.
  const QStringList args = {QStringLiteral("enc"), decrypt ? QStringLiteral("-d") : QStringLiteral("-e"),
                            QStringLiteral("-seed-ecb"), QStringLiteral("-nopad"), QStringLiteral("-provider"),
                            QStringLiteral("legacy"), QStringLiteral("-provider"), QStringLiteral("default"),
                            QStringLiteral("-K"), QString::fromLatin1(kKey.toHex()), QStringLiteral("-in"), plainFile(),
                            QStringLiteral("-out"), path("openssl.out")};
  for (auto _ : state) {
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    // No timeout; a non-zero exit code marks the benchmark as failed. Starting the process is part
    // of the measured time.
    if (!p.waitForFinished(-1) || p.exitCode() != 0) state.SkipWithError("openssl failed");
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_OpensslEncEncrypt(benchmark::State& state) { runOpenssl(state, false); }
void BM_OpensslEncDecrypt(benchmark::State& state) { runOpenssl(state, true); }

// Real time is used because the openssl work happens in a child process and would not show in this
// process's CPU time; all four benchmarks use it so their rates can be compared.
BENCHMARK(BM_SeedEncryptFileInPlace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OpensslEncEncrypt)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SeedDecryptFileInPlace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OpensslEncDecrypt)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Prints the rates as MB/s and ours as a share of openssl's.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  RateReporter() : ConsoleReporter(OO_Tabular) {}
  // Keeps each run's bytes per second as MB/s, under its name cut at the first '/';
  // "BM_SeedEncryptFileInPlace/iterations:3/real_time" is stored as "BM_SeedEncryptFileInPlace".
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const auto it = r.counters.find("bytes_per_second");
      if (it != r.counters.end()) {
        const std::string name = r.benchmark_name();
        rates_[name.substr(0, name.find('/'))] = it->second.value / 1e6;
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto show = [this](const char* ours, const char* theirs) {
      // operator[] gives 0 for a benchmark left out by a filter; the b > 0 test then prints 0.0 %
      // instead of dividing by zero. With a = 400 and b = 500 it prints 80.0 %.
      const double a = rates_[ours], b = rates_[theirs];
      std::printf("%-28s %8.1f MB/s   %-22s %8.1f MB/s   %5.1f %%\n", ours, a, theirs, b, b > 0 ? 100.0 * a / b : 0.0);
    };
    show("BM_SeedEncryptFileInPlace", "BM_OpensslEncEncrypt");
    show("BM_SeedDecryptFileInPlace", "BM_OpensslEncDecrypt");
  }

 private:
  std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Writes the 64 MiB plain file before any benchmark starts.
  plainFile();
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
