#pragma once
// What the program asks of the desktop: open a file or address with its default program, start a
// program, list the running processes. An interface, so that the rules built on it (the start-up
// guards, "open the error list?") are tested with a fake.

#include <QList>
#include <QString>
#include <QStringList>

struct ProcessInfo {
  qint64 pid = 0;
  QString executable;  // full path of the process's executable
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens a file or URL with the desktop's default program; false when none could be started.
  virtual bool openDocument(const QString& pathOrUrl) = 0;
  // Starts a program detached; false when it could not be started.
  virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
  // The running processes whose executable could be read (other users' processes may be left
  // out: the system does not show their executables).
  virtual QList<ProcessInfo> processes() const = 0;
  virtual qint64 currentPid() const = 0;
  // Full path of this process's executable (by default the application's file path).
  virtual QString currentExecutable() const;
};

// The Linux desktop: xdg-open, /proc.
class SystemShell final : public Shell {
 public:
  bool openDocument(const QString& pathOrUrl) override;
  bool startProgram(const QString& program, const QStringList& arguments) override;
  QList<ProcessInfo> processes() const override;
  qint64 currentPid() const override;
  QString currentExecutable() const override;
};

// Paths compare without regard to case, as on the file systems the program came from.
bool samePathIgnoringCase(const QString& a, const QString& b);

// The processes of `all` whose executable is `executable`, in list order.
QList<ProcessInfo> processesOf(const QList<ProcessInfo>& all, const QString& executable);
