// fbtarn-cli db: the local database.
//   db upgrade   runs the open-and-upgrade sequence on the program folder's data folder
//                (creating the database from BlankDB.bin beside the executable when there is
//                none) and opens every shared table; prints "ok", or the failure and exits 1.

#include "cli/Cli.h"
#include "cli/ConsoleMessages.h"
#include "client/app/Folders.h"
#include "client/db/TDM1.h"

namespace {

int failWith(CliContext& context, const db::Status& status) {
  return context.fail(ConsoleMessages::consoleText(status.text()).trimmed());
}

int runDb(CliContext& context, const QStringList& args) {
  if (args != QStringList{QStringLiteral("upgrade")}) return context.usage(QString());
  const QString data = Folders::initial(context.programFolder()).data;
  db::TDM1 module(data);
  try {
    if (const db::Status s = module.openAndUpgrade(data); !s) return failWith(context, s);
  } catch (const db::DbError& e) {
    return context.fail(ConsoleMessages::consoleText(e.message()).trimmed());
  }
  if (const db::Status s = module.openAllTables(); !s) return failWith(context, s);
  context.record({QStringLiteral("ok")});
  return kExitOk;
}

}  // namespace

FBTARN_CLI_COMMAND("db", "db upgrade", "데이터베이스 만들기와 새 형식으로 바꾸기", runDb);
