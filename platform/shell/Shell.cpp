#include "platform/shell/Shell.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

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
    const QString exe = QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget();
    if (exe.isEmpty()) continue;
    out.append(ProcessInfo{pid, exe});
  }
  return out;
}

qint64 SystemShell::currentPid() const { return ::getpid(); }

bool samePathIgnoringCase(const QString& a, const QString& b) {
  return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}
