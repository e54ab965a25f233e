#include "platform/shell/Shell.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

QString Shell::currentExecutable() const { return QCoreApplication::applicationFilePath(); }

bool SystemShell::openDocument(const QString& pathOrUrl) {
  const QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath())
                                                : QUrl::fromUserInput(pathOrUrl);
  return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString()});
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
    if (!ok) continue;
    QString exe = QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget();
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
  return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

QList<ProcessInfo> processesOf(const QList<ProcessInfo>& all, const QString& executable) {
  QList<ProcessInfo> out;
  for (const ProcessInfo& p : all)
    if (samePathIgnoringCase(p.executable, executable)) out.append(p);
  return out;
}
