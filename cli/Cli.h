#pragma once
// fbtarn-cli [--home DIR] [--yes|--no] COMMAND ...
//
// Conventions every command follows: records on stdout in UTF-8, one per line, fields separated
// by a tab; the system's messages on stderr; exit 0 on success, 1 on failure, 2 on a usage
// error; a question takes its default answer unless --yes or --no is given.
//
// A command is a function registered by a static FBTARN_CLI_COMMAND in its own cmd_*.cpp file.

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>
#include <optional>

#include "client/app/Folders.h"

class ConsoleMessages;
class Registry;
class Clock;

enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

class CliContext {
 public:
  CliContext(QString programFolder, std::optional<bool> answer, QTextStream& out, QTextStream& err);
  ~CliContext();

  const QString& programFolder() const { return program_; }
  // Folder values after the load-time initialisation (the registry keys exist afterwards).
  Folders& folders();
  Registry& registry();
  ConsoleMessages& messages();
  const Clock& clock();
  // Replaces the system clock (a command's --at option).
  void setClock(std::unique_ptr<Clock> clock);
  std::optional<bool> answer() const { return answer_; }

  QTextStream& out;
  QTextStream& err;

  // Writes one record: the fields joined by tabs.
  void record(const QStringList& fields);
  // A usage error: the message and the command's usage on stderr; returns kExitUsage.
  int usage(const QString& message);
  // A failure of the system: the message on stderr; returns kExitFailure.
  int fail(const QString& message);

  QString currentUsage;  // set by the dispatcher

 private:
  QString program_;
  std::optional<bool> answer_;
  std::unique_ptr<Registry> registry_;
  std::unique_ptr<ConsoleMessages> messages_;
  std::unique_ptr<Clock> clock_;
  std::optional<Folders> folders_;
};

using CommandFunction = int (*)(CliContext& context, const QStringList& args);

struct CommandInfo {
  const char* name;     // "reg", "calendar", "db"
  const char* usage;    // "reg list KEY | reg get KEY NAME | ..."
  const char* summary;  // one line for --help
  CommandFunction run;
};

class CommandRegistrar {
 public:
  explicit CommandRegistrar(const CommandInfo& info);
};

const CommandInfo* findCommand(const QString& name);
QList<const CommandInfo*> allCommands();

// Runs the whole command line; returns the exit code.
int runCli(const QStringList& arguments, QTextStream& out, QTextStream& err);

#define FBTARN_CLI_CAT2(a, b) a##b
#define FBTARN_CLI_CAT(a, b) FBTARN_CLI_CAT2(a, b)
#define FBTARN_CLI_COMMAND(name, usage, summary, function) \
  static const CommandRegistrar FBTARN_CLI_CAT(cliCommand_, __LINE__)(CommandInfo{name, usage, summary, function})
