/*
 * Runs the start guards before the main window. Each wait re-reads the process list through Shell
 * on every pass and keeps asking until the other process has gone or the user declines. run()
 * chains the two waits and the password prompt, stopping at the first that fails.
 */
#include "client/app/StartSequence.h"

#include <QFileInfo>

#include "client/app/Folders.h"
#include "client/app/SoftwarePassword.h"
#include "common/Messages.h"
#include "platform/shell/InstanceLock.h"

namespace start {

QStringList siblingExecutables(const QString& programFolder) {
  QStringList out;
  QStringList folders{withSeparator(programFolder)};
  // canonicalFilePath() is empty when the folder does not exist. The canonical form is added only
  // when it exists and differs, so a folder reached through a link matches both ways.
  const QString canonical = QFileInfo(programFolder).canonicalFilePath();
  if (!canonical.isEmpty() && withSeparator(canonical) != folders.front()) folders << withSeparator(canonical);
  for (const QString& folder : folders) out << folder + QStringLiteral("Holdex") << folder + QStringLiteral("Holdex.exe");
  return out;
}

bool siblingRunning(const QList<ProcessInfo>& processes, const QString& programFolder) {
  for (const QString& exe : siblingExecutables(programFolder))
    if (!processesOf(processes, exe).isEmpty()) return true;
  return false;
}

bool duplicateRunning(const QList<ProcessInfo>& processes, const QString& ownExecutable, qint64 ownPid) {
  // The own pid is skipped, so only a second process of the same executable counts.
  for (const ProcessInfo& p : processesOf(processes, ownExecutable))
    if (p.pid != ownPid) return true;
  return false;
}

StartGuards::StartGuards(Messages& messages, const Shell& shell, QString programFolder)
    : messages_(messages), shell_(shell), programFolder_(std::move(programFolder)) {}

bool StartGuards::anotherCopyRunning(InstanceLock& titleLock) { return titleLock.heldElsewhere(); }

template <class Test>
bool StartGuards::loop(const QString& question, Test running) {
  while (running()) {
    // Any answer other than Ok, Cancel included, ends the wait; Ok checks again.
    if (messages_.question(question, MsgButton::Ok | MsgButton::Cancel, MsgButton::Cancel) != MsgButton::Ok)
      return false;
  }
  return true;
}

bool StartGuards::waitForSibling() {
  return loop(kSiblingQuestion, [this] { return siblingRunning(shell_.processes(), programFolder_); });
}

bool StartGuards::waitForDuplicate() {
  return loop(kDuplicateQuestion, [this] {
    return duplicateRunning(shell_.processes(), shell_.currentExecutable(), shell_.currentPid());
  });
}

bool StartGuards::checkPassword(const QString& storedPassword) { return askSoftwarePassword(messages_, storedPassword); }

Outcome StartGuards::run(const QString& storedPassword) {
  // Short-circuits, so the password is asked only after both waits pass. run() returns only Run or
  // End; EndSilently belongs to the title check, which run() does not make.
  if (!waitForSibling() || !waitForDuplicate() || !checkPassword(storedPassword)) return Outcome::End;
  return Outcome::Run;
}

}  // namespace start
