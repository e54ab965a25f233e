/*
 * Starts fbtarn-cli from the bin folder with the test's own environment, waits for it, and
 * collects its exit code and UTF-8 output.
 */
#include "tests/support/CliRunner.h"

#include <QProcess>

#include "tests/support/TempHome.h"

CliRun runFbtarnCli(const QStringList& args, int timeoutMs) {
  QProcess p;
  p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  p.start(binFolder() + QStringLiteral("/fbtarn-cli"), args);
  CliRun run;
  // After a timeout the process is killed, and after a crash the exit code is ignored; both leave
  // code at -1.
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
  } else if (p.exitStatus() == QProcess::NormalExit) {
    run.code = p.exitCode();
  }
  run.out = QString::fromUtf8(p.readAllStandardOutput());
  run.err = QString::fromUtf8(p.readAllStandardError());
  return run;
}
