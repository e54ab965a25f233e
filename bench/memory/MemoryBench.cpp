// Peak resident memory of the long operations, each run as the user's script runs it: one
// fbtarn-cli process per operation against vanserver on a free loopback port, in a program
// folder prepared for the size. The peak is the child's own (wait4's ru_maxrss), with its wall
// and CPU time. Every operation runs at two sizes, so that a peak that grows with the batch
// shows beside one that does not.
//
//   bench_memory [--details N[,N...]] [--limit MB]     (default 10000,100000 and 200)
//
// One line per operation and size: "memory OPERATION DETAILS peak MB wall s cpu s"; then per
// operation the growth from the smallest to the largest size. Exit 1 when a peak passes the
// limit or an operation fails.
//
// generation  generate: the waiting deposit batch of N details into its document
// send        send: generation again, then the upload through libTessel32.so
// receive     receive: the bank's answer downloaded and applied (N transfer results)
// processing  process: the same received files applied again by the processors alone
// import      import: a fixed-width file of N records through a stored layout into a batch
// workbook    register export: a consent register of N rows into an .xlsx workbook
// report      report deposit ID --pdf: the batch report of the N-detail batch as a PDF

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <map>
#include <vector>

#include "client/app/FirmSettings.h"
#include "client/db/Sql.h"
#include "client/db/TDM1.h"
#include "common/FixedField.h"
#include "tests/library/protocol/VanServerProcess.h"

extern char** environ;

namespace {

QString bin() { return QCoreApplication::applicationDirPath(); }

struct Usage {
  int exitCode = -1;
  double peakMb = 0, wallS = 0, cpuS = 0;
};

// Runs fbtarn-cli with `args` in the environment of this process; its output goes to `log`.
Usage runCli(const QStringList& args, const QString& log) {
  std::vector<QByteArray> storage{QFile::encodeName(bin() + QStringLiteral("/fbtarn-cli"))};
  for (const QString& a : args) storage.push_back(a.toUtf8());
  std::vector<char*> argv;
  for (QByteArray& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const QByteArray logPath = QFile::encodeName(log);
  posix_spawn_file_actions_addopen(&actions, 1, logPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

  Usage u;
  QElapsedTimer wall;
  wall.start();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return u;
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return u;
  u.wallS = wall.nsecsElapsed() / 1e9;
  u.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  u.peakMb = usage.ru_maxrss / 1024.0;  // kilobytes on Linux
  u.cpuS = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  return u;
}

// The program folder of one size: the demo institution and its N-detail deposit batch, a
// fixed-width layout and file of N records for a second batch, N consent rows, the library
// pointed at the server.
class Installation {
 public:
  Installation(int details, int port) : details_(details), port_(port) {
    qputenv("FBTARN_HOME", home_.path().toUtf8() + '/');
    qputenv("FBTARN_REGISTRY", home_.filePath(QStringLiteral("registry.ini")).toUtf8());
  }

  bool prepare() {
    if (!step({"db", "upgrade"}) || !step({"demo", "seed", "--details", QString::number(details_), "--at", "2024-05-16 09:00:00"}) ||
        !step({"demo", "connect", "--port", QString::number(port_)}))
      return false;
    if (!FirmSettings(home_.filePath(QStringLiteral("Firm.ini"))).setAccountCheck(false)) return false;
    db::TDM1 data(home_.filePath(QStringLiteral("Data/")), bin() + QStringLiteral("/BlankDB.bin"));
    if (!data.openAndUpgrade(data.dataFolder())) return false;
    db::Connection& c = data.connection();
    try {
      batch_ = c.scalar(QStringLiteral("SELECT MAX(TongID) FROM Tong1")).toLongLong();
      importBatch_ = batch_ + 1;
      db::Transaction tx(c);
      c.execOrThrow(QStringLiteral("INSERT INTO Tong1 (TongID, GiganID10, IcheDate, State) SELECT %1, GiganID10, IcheDate, 0 FROM Tong1 "
                                   "WHERE TongID = %2")
                        .arg(importBatch_)
                        .arg(batch_));
      c.execOrThrow(QStringLiteral("INSERT INTO TongConv (Name, Len, BankCodeS, BankCodeN, NameS, NameN, BankNoS, BankNoN, IcheDateS, "
                                   "IcheDateN, IcheMoneyS, IcheMoneyN, NapbuNoS, NapbuNoN, ChunDateS, ChunDateN, KitaS, KitaN) "
                                   "VALUES ('거래처', 0, 1, 3, 4, 10, 14, 10, 24, 15, 39, 14, 53, 2, 0, 0, 0, 0)"));
      db::Query consent(c, QStringLiteral("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, DisplayBankno, NapbuNO, NAME, Status) "
                                          "VALUES ('9000000002', '11', :no, :no, :payer, '홍길동', 0)"));
      for (int i = 0; i < details_; ++i) {
        const QString no = QStringLiteral("301%1").arg(i, 8, 10, QChar(u'0'));
        consent.bind(QStringLiteral(":no"), no).bind(QStringLiteral(":payer"), QStringLiteral("P%1").arg(i));
        consent.execOrThrow();
      }
      if (!tx.commit()) return false;
    } catch (const db::DbError&) {
      return false;
    }
    QFile file(importFile());
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (int i = 0; i < details_; ++i)
      file.write(fixed::left(QStringLiteral("11"), 3) + fixed::left(QStringLiteral("P%1").arg(i), 10) +
                 fixed::left(QStringLiteral("홍길동"), 10) + fixed::left(QStringLiteral("301-%1").arg(i, 8, 10, QChar(u'0')), 15) +
                 fixed::left(QString::number(1000 + i), 14) + "01\r\n");
    return true;
  }

  // The operations in the order they can follow one another.
  std::vector<std::pair<QString, QStringList>> operations() const {
    return {
        {QStringLiteral("generation"), {"generate", "--at", "2024-05-16 10:00:00"}},
        {QStringLiteral("send"), {"send", "--at", "2024-05-16 10:00:00"}},
        {QStringLiteral("receive"), {"receive", "--at", "2024-05-16 11:00:00"}},
        {QStringLiteral("processing"), {"process", "--at", "2024-05-16 11:00:00"}},
        {QStringLiteral("import"),
         {"import", "--layout", "거래처", "--batch", QStringLiteral("deposit:%1").arg(importBatch_), importFile()}},
        {QStringLiteral("workbook"), {"--yes", "register", "export", home_.filePath(QStringLiteral("register.xlsx"))}},
        {QStringLiteral("report"),
         {"--yes", "report", "deposit", QString::number(batch_), "--pdf", home_.filePath(QStringLiteral("batch.pdf"))}},
    };
  }

  QString log() const { return home_.filePath(QStringLiteral("cli.log")); }
  QString logText() const {
    QFile f(log());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(2000)) : QString();
  }

 private:
  bool step(const QStringList& args) {
    const Usage u = runCli(args, log());
    if (u.exitCode != 0) std::fprintf(stderr, "%s: exit %d\n%s\n", qPrintable(args.join(u' ')), u.exitCode, qPrintable(logText()));
    return u.exitCode == 0;
  }
  QString importFile() const { return home_.filePath(QStringLiteral("pay.txt")); }

  QTemporaryDir home_;
  int details_;
  int port_;
  qint64 batch_ = 0, importBatch_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QList<int> sizes{10000, 100000};
  double limitMb = 200;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QLatin1String("--details")) {
      sizes.clear();
      for (const QString& n : args[i + 1].split(u',')) sizes << n.toInt();
    } else if (args[i] == QLatin1String("--limit")) {
      limitMb = args[i + 1].toDouble();
    }
  }
  QTextStream out(stdout);
  std::map<QString, std::vector<double>> peaks;
  bool ok = true;
  for (const int n : sizes) {
    QTemporaryDir serverData;
    VanServerProcess server(bin() + QStringLiteral("/vanserver"), serverData.path());
    if (!server.start()) {
      std::fprintf(stderr, "vanserver did not start: %s\n", qPrintable(server.errors()));
      return 1;
    }
    Installation installation(n, server.port());
    if (!installation.prepare()) return 1;
    for (const auto& [name, cliArgs] : installation.operations()) {
      const Usage u = runCli(cliArgs, installation.log());
      out << QStringLiteral("memory %1 %2 peak %3 MB wall %4 s cpu %5 s%6\n")
                 .arg(name, -10)
                 .arg(n, 7)
                 .arg(u.peakMb, 6, 'f', 1)
                 .arg(u.wallS, 6, 'f', 2)
                 .arg(u.cpuS, 6, 'f', 2)
                 .arg(u.exitCode == 0 ? QString() : QStringLiteral("  FAILED (exit %1)").arg(u.exitCode));
      out.flush();
      if (u.exitCode != 0) {
        std::fprintf(stderr, "%s\n", qPrintable(installation.logText()));
        ok = false;
      }
      if (u.peakMb > limitMb) ok = false;
      peaks[name].push_back(u.peakMb);
    }
  }
  if (sizes.size() > 1)
    for (const auto& [name, p] : peaks)
      out << QStringLiteral("memory %1 growth %2 -> %3 details: %4 MB\n")
                 .arg(name, -10)
                 .arg(sizes.front())
                 .arg(sizes.back())
                 .arg(p.back() - p.front(), 0, 'f', 1);
  out << (ok ? QStringLiteral("memory every peak within %1 MB\n").arg(limitMb)
             : QStringLiteral("memory FAILED: a peak over %1 MB or an operation that failed\n").arg(limitMb));
  return ok ? 0 : 1;
}
