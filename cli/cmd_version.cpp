// fbtarn-cli version: the application title and version.

#include "cli/Cli.h"
#include "client/app/AppNames.h"

namespace {

int runVersion(CliContext& context, const QStringList& args) {
  if (!args.isEmpty()) return context.usage(QStringLiteral("version 명령은 인수를 받지 않습니다."));
  context.record({app::kTitle, app::kVersion});
  return kExitOk;
}

}  // namespace

FBTARN_CLI_COMMAND("version", "version", "프로그램 이름과 버전", runVersion);
