/*
 * Carries out the desktop requests on Linux. Documents and addresses open through an opener
 * program run as a QProcess; programs start detached; processes are listed from /proc. An open
 * failure reaches the open-failure handler in one of two ways: at once, when the opener is missing
 * or does not start within 5 seconds, or later, when the opener ends with an error inside the
 * verdict window. guard_ is the context of every finished-watch, so none of them runs after the
 * shell is gone.
 */
#include "platform/shell/Shell.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

QString Shell::currentExecutable() const { return QCoreApplication::applicationFilePath(); }

SystemShell::SystemShell(QString opener) : opener_(std::move(opener)), guard_(std::make_unique<QObject>()) {}

SystemShell::~SystemShell() = default;

void SystemShell::failed(const QString& target) const {
  if (openFailed_) openFailed_(target);
}

bool SystemShell::openDocument(const QString& pathOrUrl) {
  const bool file = QFileInfo::exists(pathOrUrl);
  // An existing path becomes a file URL of its absolute path; anything else is read as user input,
  // as an address.
  const QUrl url = file ? QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath()) : QUrl::fromUserInput(pathOrUrl);
  const QString shown = file ? QDir::toNativeSeparators(QFileInfo(pathOrUrl).absoluteFilePath()) : url.toString();
  // A bare name is searched on PATH; when it is not found the result is empty, which the check
  // below turns into a failure.
  const QString program = QFileInfo(opener_).isAbsolute() ? opener_ : QStandardPaths::findExecutable(opener_);
  if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
    failed(shown);
    return false;
  }
  // Not parented and never deleted while it runs: a viewer the user opened outlives the client.
  auto* process = new QProcess;
  process->setProgram(program);
  process->setArguments({file ? url.toLocalFile() : url.toString()});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QElapsedTimer* started = new QElapsedTimer;
  started->start();
  // The timer and the process are freed here when the opener ends, or below when it never starts,
  // so each is freed exactly once.
  QObject::connect(process, &QProcess::finished, guard_.get(), [this, process, started, shown](int code, QProcess::ExitStatus status) {
    // Only an early failure counts: an opener that ends with code 4 after 3 seconds tells the
    // handler, while one that ends with an error after 25 seconds does not.
    const bool verdict = started->elapsed() < kOpenerVerdictMs;
    delete started;
    process->deleteLater();
    if (verdict && (status != QProcess::NormalExit || code != 0)) failed(shown);
  });
  process->start();
  if (!process->waitForStarted(5000)) {
    // The watch is cut before anything is deleted, so the lambda can never reach the timer and
    // process freed here.
    QObject::disconnect(process, nullptr, guard_.get(), nullptr);
    delete started;
    delete process;
    failed(shown);
    return false;
  }
  return true;
}

bool SystemShell::startProgram(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

QList<ProcessInfo> SystemShell::processes() const {
  QList<ProcessInfo> out;
  const QDir proc(QStringLiteral("/proc"));
  for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool ok = false;
    const qint64 pid = entry.toLongLong(&ok);
    // Only numeric entries of /proc are processes.
    if (!ok) continue;
    QString exe = QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget();
    // The exe link of a process whose executable cannot be read gives an empty target; such
    // processes are left out.
    if (exe.isEmpty()) continue;
    // An executable replaced while it runs (an upgrade, a rebuild) still is that program.
    static const QString kDeleted = QStringLiteral(" (deleted)");
    if (exe.endsWith(kDeleted)) exe.chop(kDeleted.size());
    out.append(ProcessInfo{pid, exe});
  }
  return out;
}

qint64 SystemShell::currentPid() const { return ::getpid(); }

QString SystemShell::currentExecutable() const {
  const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  return exe.isEmpty() ? QCoreApplication::applicationFilePath() : exe;
}

bool samePathIgnoringCase(const QString& a, const QString& b) {
  // cleanPath first, so "/opt/App/./bin" and "/opt/app/bin" compare equal.
  return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

QList<ProcessInfo> processesOf(const QList<ProcessInfo>& all, const QString& executable) {
  QList<ProcessInfo> out;
  for (const ProcessInfo& p : all)
    if (samePathIgnoringCase(p.executable, executable)) out.append(p);
  return out;
}
