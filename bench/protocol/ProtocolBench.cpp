// Upload and download of a 20 MB send file through vanserver on loopback, end to end (key
// exchange, login, encryption, transfer, delivery or decryption, logout), beside a plain copy of
// the same file. Rates in MB/s.
#include "library/protocol/TcpProtocol.h"
#include "tests/library/protocol/VanServerProcess.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kDocuments = 20;
// Subtracting the header line keeps each document's size round. All 20 documents share the same
// body.
constexpr qint64 kBodySize = 1000000 - 81;  // with its header line, each document is 1 MB

// One temporary directory for the whole run holds the server's data and each user's folders. It is
// removed at exit.
QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}

// 20 documents for `receiver`, 1 MB each with its header: 20 MB.
QByteArray sendFile(const char* receiver) {
  QByteArray file;
  QByteArray body(kBodySize, '\0');
  // The pattern string has 23 characters (ten digits, a space, ten letters, CR LF), so i % 23
  // repeats it across the body.
  for (qint64 i = 0; i < kBodySize; ++i) body[i] = "0123456789 ABCDEFGHIJ\r\n"[i % 23];
  for (int d = 0; d < kDocuments; ++d) {
    char head[128];
    // The size field is the body length padded with zeros to 10 digits. The %-N.Ns fields pad with
    // spaces or cut to their width, so the receiver always fills exactly 7 characters.
    std::snprintf(head, sizeof head, "<<NEHEAD>>1N%010lld          %-10.10s%-6.6s001%-7.7s   \r\n",
                  static_cast<long long>(kBodySize), "ALPHA01", "TONG1", receiver);
    file += head;
    file += body;
  }
  return file;
}

VanServerProcess& server() {
  // A single server holds the three accounts given as "user password" lines and runs with
  // --max-file 100000000. main starts it before any benchmark and stops it after all of them.
  static VanServerProcess van(QStringLiteral(VANSERVER_PROGRAM), folder().path() + QStringLiteral("/data"),
                              "ALPHA01 alpha\nBRAVO01 bravo\nCHARLIE chalie\n",
                              {QStringLiteral("--max-file"), QStringLiteral("100000000")});
  return van;
}

// Each user gets OUT, Recv and Result under its own folder, created if missing. The port is read
// from the server, so it must already be started.
protocol::ProtocolSettings settings(const QString& user, const QString& password) {
  protocol::ProtocolSettings s;
  s.host = QStringLiteral("127.0.0.1");
  s.port = server().port();
  s.userId = user;
  s.password = password;
  const QString base = folder().path() + QLatin1Char('/') + user;
  for (const char* sub : {"/OUT", "/Recv", "/Result"}) QDir().mkpath(base + QString::fromLatin1(sub));
  s.outFolder = base + QStringLiteral("/OUT");
  s.receiveFolder = base + QStringLiteral("/Recv");
  s.resultFolder = base + QStringLiteral("/Result");
  return s;
}

void write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
}

void BM_UploadSendFile(benchmark::State& state) {
  const QByteArray content = sendFile("BRAVO01");
  const protocol::ProtocolSettings s = settings(QStringLiteral("ALPHA01"), QStringLiteral("alpha"));
  protocol::ProtocolHooks hooks;
  for (auto _ : state) {
    // The send file is written fresh before every upload, outside the measured time. The client's
    // construction and the send are timed.
    state.PauseTiming();
    write(s.outFolder + QStringLiteral("/SENDFILE.TMP"), content);
    state.ResumeTiming();
    protocol::TcpProtocol client(s, hooks);
    if (client.sendFile(QStringLiteral("SENDFILE.TMP")) != 0) state.SkipWithError("send failed");
  }
  state.SetBytesProcessed(state.iterations() * content.size());
}

// The upload to CHARLIE happens once, before the loop and untimed, so each iteration measures only
// the download.
void BM_DownloadBatch(benchmark::State& state) {
  // One 20 MB send for CHARLIE, received again and again (STATUS S2: new and received).
  const QByteArray content = sendFile("CHARLIE");
  protocol::ProtocolHooks hooks;
  protocol::ProtocolSettings alpha = settings(QStringLiteral("ALPHA01"), QStringLiteral("alpha"));
  write(alpha.outFolder + QStringLiteral("/SENDFILE.TMP"), content);
  if (protocol::TcpProtocol(alpha, hooks).sendFile(QStringLiteral("SENDFILE.TMP")) != 0) {
    state.SkipWithError("send failed");
    return;
  }
  const protocol::ProtocolSettings s = settings(QStringLiteral("CHARLIE"), QStringLiteral("chalie"));
  protocol::ReceiveConditions c;
  c.status = QStringLiteral("S2");
  for (auto _ : state) {
    protocol::TcpProtocol client(s, hooks);
    if (client.receiveMessages(c) != 0) state.SkipWithError("receive failed");
  }
  // After all iterations, the received EDIBATCH must be exactly as long as the uploaded file. A
  // shorter or longer file marks the run as wrong.
  if (QFile(s.receiveFolder + QStringLiteral("/EDIBATCH")).size() != content.size()) state.SkipWithError("wrong size");
  state.SetBytesProcessed(state.iterations() * content.size());
}

void BM_PlainFileCopy(benchmark::State& state) {
  // The same 20 MB are written once, and each iteration copies them.
  const QString from = folder().path() + QStringLiteral("/copy.from"), to = folder().path() + QStringLiteral("/copy.to");
  const QByteArray content = sendFile("BRAVO01");
  write(from, content);
  for (auto _ : state) {
    // QFile::copy does not overwrite, so the previous copy is removed first.
    QFile::remove(to);
    QFile::copy(from, to);
  }
  state.SetBytesProcessed(state.iterations() * content.size());
}

// Five fixed iterations each, measured on wall-clock time.
BENCHMARK(BM_UploadSendFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DownloadBatch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_PlainFileCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

class RateReporter : public benchmark::ConsoleReporter {
 public:
  RateReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const auto it = r.counters.find("bytes_per_second");
      if (it == r.counters.end()) continue;
      const std::string name = r.benchmark_name();
      std::printf("  %-20s %8.1f MB/s\n", name.substr(0, name.find('/')).c_str(), it->second.value / 1e6);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // If the server fails to start, the program exits with 1 before any benchmark runs, since every
  // setting needs its port.
  if (!server().start()) {
    std::fprintf(stderr, "vanserver did not start: %s\n", server().errors().toLocal8Bit().constData());
    return 1;
  }
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  server().stop();
  return 0;
}
