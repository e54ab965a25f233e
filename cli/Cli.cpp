/*
 * Keeps a table of command-line commands, which static registrars fill by name, and runs a command
 * line against it. runCli takes leading "--" options, finds the command by two words or else one,
 * and hands the remaining arguments to the command's function together with a CliContext. The
 * context creates its registry, folders, console messages and clock only on first use. The folders
 * are initialised through the registry, and the registry's reports are shown through the messages.
 */
#include "cli/Cli.h"

#include <QDir>
#include <algorithm>
#include <map>
#include <string>

#include "cli/ConsoleMessages.h"
#include "client/app/AppNames.h"
#include "client/app/LibraryFolders.h"
#include "common/Clock.h"
#include "platform/registry/Registry.h"

namespace {

// A function-local static is built on first use, so registrars running during static
// initialisation in other files find the table already there.
std::map<std::string, CommandInfo>& commandTable() {
  static std::map<std::string, CommandInfo> table;
  return table;
}

void printHelp(QTextStream& out) {
  out << "fbtarn-cli [--home DIR] [--yes|--no] COMMAND ...\n\n";
  // The table is a std::map, so help lists commands sorted by name.
  for (const CommandInfo* c : allCommands())
    out << "  " << c->usage << "\n      " << QString::fromUtf8(c->summary) << "\n";
}

}  // namespace

// Registering a name again replaces the earlier entry.
CommandRegistrar::CommandRegistrar(const CommandInfo& info) { commandTable()[info.name] = info; }

const CommandInfo* findCommand(const QString& name) {
  const auto it = commandTable().find(name.toStdString());
  return it == commandTable().end() ? nullptr : &it->second;
}

QList<const CommandInfo*> allCommands() {
  QList<const CommandInfo*> out;
  // The pointers refer to map nodes, which stay put while the table is not changed.
  for (const auto& [name, info] : commandTable()) out << &info;
  return out;
}

CliContext::CliContext(QString programFolder, std::optional<bool> answer, QTextStream& o, QTextStream& e)
    : out(o), err(e), program_(std::move(programFolder)), answer_(answer) {}

CliContext::~CliContext() = default;

Registry& CliContext::registry() {
  if (!registry_) registry_ = std::make_unique<Registry>();
  return *registry_;
}

Folders& CliContext::folders() {
  // Only the first call runs the load-time initialisation, which may create registry keys. Its
  // reports are then shown as errors, and later calls return the stored values.
  if (!folders_) {
    folders_ = initialiseAtLoad(registry(), program_);
    for (const QString& report : registry().takeReports()) messages().error(report);
  }
  return *folders_;
}

ConsoleMessages& CliContext::messages() {
  if (!messages_) messages_ = std::make_unique<ConsoleMessages>(err, answer_);
  return *messages_;
}

const Clock& CliContext::clock() {
  if (!clock_) clock_ = std::make_unique<SystemClock>();
  return *clock_;
}

// Replaces whatever clock was made or set before.
void CliContext::setClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }

void CliContext::record(const QStringList& fields) {
  out << fields.join(u'\t') << '\n';
}

int CliContext::usage(const QString& message) {
  if (!message.isEmpty()) err << message << '\n';
  // With an empty message only the usage line is printed. The usage line needs currentUsage, which
  // runCli sets before running the command.
  if (!currentUsage.isEmpty()) err << "사용법: fbtarn-cli " << currentUsage << '\n';
  return kExitUsage;
}

int CliContext::fail(const QString& message) {
  err << message << '\n';
  return kExitFailure;
}

int runCli(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  // Drops the program name. Options are read only before the command, and the first argument not
  // starting with "--" ends them.
  QStringList args = arguments.mid(1);
  QString home;
  std::optional<bool> answer;
  while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
    const QString option = args.takeFirst();
    if (option == QLatin1String("--home")) {
      if (args.isEmpty()) {
        err << "--home 다음에 프로그램 폴더를 지정하십시오.\n";
        return kExitUsage;
      }
      home = args.takeFirst();
    } else if (option == QLatin1String("--yes")) {
      // When both --yes and --no are given, the later one wins.
      answer = true;
    } else if (option == QLatin1String("--no")) {
      answer = false;
    } else if (option == QLatin1String("--help")) {
      printHelp(out);
      return kExitOk;
    } else {
      err << "알 수 없는 옵션입니다: " << option << '\n';
      printHelp(err);
      return kExitUsage;
    }
  }
  if (args.isEmpty()) {
    printHelp(err);
    return kExitUsage;
  }
  const QString name = args.takeFirst();
  if (name == QLatin1String("help")) {
    printHelp(out);
    return kExitOk;
  }
  // A command may be named by two words ("register import"), so that an area adds a verb to
  // another area's command without sharing its file.
  const CommandInfo* command = nullptr;
  // For "register import a.xlsx", "register import" is tried first. If it exists, "import" is
  // consumed; otherwise "register" runs with ["import", "a.xlsx"].
  if (!args.isEmpty()) command = findCommand(name + u' ' + args.first());
  if (command) args.removeFirst();
  else command = findCommand(name);
  if (!command) {
    err << "알 수 없는 명령입니다: " << name << '\n';
    printHelp(err);
    return kExitUsage;
  }
  // A given home becomes an absolute path ending in a separator. Without one, the program folder
  // is used.
  const QString folder = home.isEmpty() ? programFolder() : withSeparator(QDir(home).absolutePath());
  CliContext context(folder, answer, out, err);
  context.currentUsage = QString::fromUtf8(command->usage);
  return command->run(context, args);
}
