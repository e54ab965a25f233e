// fbtarn-cli backup | restore | reorganize: data maintenance without a window.
//   backup [DIR]                     a backup set FN<yyMMddHHmm>.zip in DIR (default: the current
//                                    folder); prints the file written
//   restore FILE                     the set's data (FN....zip, or the first volume FN....001 with
//                                    the others beside it) replace the data, then the tables are
//                                    reorganised and upgraded
//   reorganize [--backup DIR]        every table rebuilt from the blank database; with --backup a
//                                    backup set is written into DIR first (and its failure stops)
// restore and reorganize change nothing unless --yes is given. Media are never changed on the
// command line: every folder counts as a hard disk, and a missing volume fails. Exit 0 when done,
// 1 on a failure or when not confirmed, 2 on a usage error.

#include <QDir>

#include "cli/Cli.h"
#include "cli/ConsoleMessages.h"
#include "client/app/ActivityLog.h"
#include "client/db/TDM1.h"
#include "client/maintenance/Backup.h"
#include "client/maintenance/DataFiles.h"
#include "client/maintenance/Drives.h"
#include "client/maintenance/MaintenanceContext.h"
#include "client/maintenance/Reorganisation.h"
#include "client/maintenance/Restore.h"
#include "common/Choosers.h"

namespace {

using namespace maintenance;

// Nothing to choose on a command line: every value comes from the arguments.
class NoChoosers final : public Choosers {
 public:
  QString openFile(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFile(const QString&, const QString&, const QString&, const QString&, const QString&) override { return {}; }
  QString folder(const QString&, const QString&) override { return {}; }
};

struct Maintenance {
  explicit Maintenance(CliContext& context)
      : log(context.folders().program, context.clock()),
        context{context.folders(), context.messages(), choosers, context.clock(), drives, &log, false,
                db::TDM1::defaultBlankDatabase()} {}
  NoChoosers choosers;
  FixedDrives drives;
  ActivityLog log;
  MaintenanceContext context;
};

int backupInto(CliContext& cli, Maintenance& m, const QString& folder) {
  if (!QFileInfo(folder).isDir()) return cli.fail(QStringLiteral("폴더가 없습니다: %1").arg(QDir::toNativeSeparators(folder)));
  Backup backup(m.context);
  if (!backup.run(QDir(folder).absolutePath())) return kExitFailure;
  for (const QString& file : backup.written()) cli.record({QDir::toNativeSeparators(file)});
  return kExitOk;
}

// The steps after the data were replaced: the reorganisation, then the open-and-upgrade.
int reorganiseAndOpen(CliContext& cli, Maintenance& m) {
  if (!Reorganisation(m.context).run()) return kExitFailure;
  db::TDM1 module(cli.folders().data);
  try {
    if (const db::Status s = module.openAndUpgrade(cli.folders().data); !s)
      return cli.fail(ConsoleMessages::consoleText(s.text()).trimmed());
  } catch (const db::DbError& e) {
    return cli.fail(ConsoleMessages::consoleText(e.message()).trimmed());
  }
  return kExitOk;
}

// One restore or reorganisation at a time, and none while another program holds the data.
std::optional<int> refusedWhileBusy(CliContext& cli, const MaintenanceLock& lock) {
  if (!lock.locked()) return cli.fail(ConsoleMessages::consoleText(busyMessage()));
  const QStringList users = otherProcessesUsing(db::TDM1::databaseFile(cli.folders().data));
  if (!users.isEmpty()) return cli.fail(ConsoleMessages::consoleText(dataInUseMessage(users)));
  return std::nullopt;
}

int notConfirmed(CliContext& cli) {
  return cli.fail(QStringLiteral("자료를 바꾸지 않았습니다 (바꾸려면 --yes 를 주십시오)."));
}

int runBackup(CliContext& cli, const QStringList& args) {
  if (args.size() > 1) return cli.usage(QString());
  Maintenance m(cli);
  return backupInto(cli, m, args.isEmpty() ? QDir::currentPath() : args.front());
}

int runRestore(CliContext& cli, const QStringList& args) {
  if (args.size() != 1) return cli.usage(QString());
  const QString file = QFileInfo(args.front()).absoluteFilePath();
  if (!QFileInfo(file).isFile()) return cli.fail(QStringLiteral("파일이 없습니다: %1").arg(QDir::toNativeSeparators(file)));
  Maintenance m(cli);
  if (!cli.messages().confirm(QStringLiteral("현재 자료를 백업 파일 %1의 자료로 바꾸시겠습니까?").arg(QDir::toNativeSeparators(file)), false))
    return notConfirmed(cli);
  const MaintenanceLock lock(cli.folders().temp);
  if (const std::optional<int> refused = refusedWhileBusy(cli, lock)) return *refused;
  if (!Restore(m.context).run(file)) return kExitFailure;
  const int result = reorganiseAndOpen(cli, m);
  if (result == kExitOk) cli.record({QStringLiteral("ok")});
  return result;
}

int runReorganize(CliContext& cli, const QStringList& args) {
  QString backupFolder;
  if (args.size() == 2 && args[0] == QLatin1String("--backup")) backupFolder = args[1];
  else if (!args.isEmpty()) return cli.usage(QString());
  Maintenance m(cli);
  if (!cli.messages().confirm(QStringLiteral("자료를 재정리하시겠습니까?"), false)) return notConfirmed(cli);
  const MaintenanceLock lock(cli.folders().temp);
  if (const std::optional<int> refused = refusedWhileBusy(cli, lock)) return *refused;
  if (!backupFolder.isEmpty())
    if (const int r = backupInto(cli, m, backupFolder); r != kExitOk) return r;
  const int result = reorganiseAndOpen(cli, m);
  if (result == kExitOk) cli.record({QStringLiteral("ok")});
  return result;
}

}  // namespace

FBTARN_CLI_COMMAND("backup", "backup [DIR]", "자료 백업 (FN<yyMMddHHmm>.zip)", runBackup);
FBTARN_CLI_COMMAND("restore", "restore FILE", "백업 파일의 자료로 복구 (--yes 가 있을 때만)", runRestore);
FBTARN_CLI_COMMAND("reorganize", "reorganize [--backup DIR]", "자료 재정리 (--yes 가 있을 때만)", runReorganize);
