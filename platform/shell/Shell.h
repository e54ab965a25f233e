#pragma once
// What the program asks of the desktop: open a file or address with its default program, start a
// program, list the running processes. An interface, so that the rules built on it (the start-up
// guards, "open the error list?") are tested with a fake.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QObject;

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
//
// Opening goes through the desktop's opener (xdg-open). It starts the associated program, or
// fails when the desktop has none for the thing; that failure arrives while the opener ends, a
// moment after the call. Both ways a failure is handed to the open-failure handler, which the
// program sets to tell the user.
class SystemShell final : public Shell {
 public:
  // `opener`: the program that opens documents and addresses (found on PATH unless a path).
  explicit SystemShell(QString opener = QStringLiteral("xdg-open"));
  ~SystemShell() override;

  using OpenFailed = std::function<void(const QString& target)>;
  void setOpenFailed(OpenFailed handler) { openFailed_ = std::move(handler); }

  // False (and the handler told) when the opener is missing or cannot start; true when it
  // started (the handler is told later if it reports that nothing can open the target).
  bool openDocument(const QString& pathOrUrl) override;
  bool startProgram(const QString& program, const QStringList& arguments) override;
  QList<ProcessInfo> processes() const override;
  qint64 currentPid() const override;
  QString currentExecutable() const override;

  // How long a failure of the opener still counts as "nothing can open it": the opener of a
  // bare desktop runs the program and ends with it, and a program that ran and ended with an
  // error is no reason for that message.
  static constexpr int kOpenerVerdictMs = 20000;

 private:
  void failed(const QString& target) const;

  QString opener_;
  OpenFailed openFailed_;
  std::unique_ptr<QObject> guard_;  // ends the watches of running openers with the shell
};

// Paths compare without regard to case, as on the file systems the program came from.
bool samePathIgnoringCase(const QString& a, const QString& b);

// The processes of `all` whose executable is `executable`, in list order.
QList<ProcessInfo> processesOf(const QList<ProcessInfo>& all, const QString& executable);
