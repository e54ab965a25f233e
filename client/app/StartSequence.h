#pragma once
// The guards of the start, before the main window: another copy running under the application
// title (silent end), the data-management program running from the program folder, a second
// process of the client's own executable, and the software password. Each question loops until
// the user cancels (the start ends) or the other program has gone.

#include <QList>
#include <QString>

#include "platform/shell/Shell.h"

class InstanceLock;
class Messages;

namespace start {

inline const QString kSiblingQuestion =
    QStringLiteral("이 프로그램은 자료관리 프로그램과 같이 사용할 수 없습니다.\r\r자료관리 프로그램을 종료시켜 주십시오.");
inline const QString kDuplicateQuestion =
    QStringLiteral("이 프로그램이 중복 실행되었습니다.\r\r하나만 제외하고 모두 종료시켜 주십시오.");

// The data-management program's executables beside the client: "Holdex" and "Holdex.exe" in
// the program folder.
QStringList siblingExecutables(const QString& programFolder);
// True when a process runs one of them (full path, without regard to case). The program folder
// is also compared in its canonical form, since the process list shows resolved paths.
bool siblingRunning(const QList<ProcessInfo>& processes, const QString& programFolder);
// True when a process other than `ownPid` runs `ownExecutable`.
bool duplicateRunning(const QList<ProcessInfo>& processes, const QString& ownExecutable, qint64 ownPid);

enum class Outcome {
  Run,          // every guard passed
  EndSilently,  // another copy runs under the title
  End,          // the user cancelled a question or the password failed
};

class StartGuards {
 public:
  StartGuards(Messages& messages, const Shell& shell, QString programFolder);

  // Step 2: another copy holds the title.
  static bool anotherCopyRunning(InstanceLock& titleLock);
  // Steps 3 and 4: true when the start may go on.
  bool waitForSibling();
  bool waitForDuplicate();
  // Step 5: the software password prompt against the stored password.
  bool checkPassword(const QString& storedPassword);

  // Steps 3 to 5 in order.
  Outcome run(const QString& storedPassword);

 private:
  // Asks `question` while `running()` holds; false when the user cancels.
  template <class Test>
  bool loop(const QString& question, Test running);

  Messages& messages_;
  const Shell& shell_;
  QString programFolder_;
};

}  // namespace start
