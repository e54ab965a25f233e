// fbtarn-cli payroll: the civil-servant payroll conversion without its dialogs.
//   payroll SOURCE TARGET --fund CODE
// Converts the payroll file SOURCE into the 78-character lines of TARGET with the deposit fund
// kind CODE (a code of the deposit fund-kind table). Exit 1 with the system's message when the
// source cannot be read or is no payroll file, the fund kind is not registered, or the target
// cannot be written; the target is then left as it was.

#include "cli/Cli.h"
#include "cli/ConsoleMessages.h"
#include "cli/DataCommands.h"
#include "client/db/TDM1.h"
#include "client/import/Payroll.h"

namespace {

int runPayroll(CliContext& context, const QStringList& args) {
  QStringList files;
  QString fund;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--fund") && i + 1 < args.size()) fund = args[++i];
    else if (args[i].startsWith(QLatin1String("--"))) return context.usage(QStringLiteral("알 수 없는 옵션입니다: %1").arg(args[i]));
    else files << args[i];
  }
  if (files.size() != 2 || fund.isEmpty()) return context.usage(QString());

  db::TDM1 module(context.folders().data);
  if (const int r = cli::openDataModule(context, module); r != kExitOk) return r;
  ConsoleMessages& messages = context.messages();
  // The fund kind as the dialog would offer it: one of the registered deposit fund kinds.
  auto fundKind = [&]() -> QString {
    return imports::chooseFundKind(module.connection(), messages, [&](const QStringList& entries) -> std::optional<int> {
      for (int i = 0; i < entries.size(); ++i)
        if (imports::fundKindCode(entries[i]) == fund) return i;
      messages.information(QStringLiteral("대량입금 자금구분 코드 [%1]이(가) 등록되어 있지 않습니다.").arg(fund));
      return std::nullopt;
    });
  };
  if (!imports::convertPayroll(files[0], files[1], messages, fundKind)) return kExitFailure;
  messages.information(QStringLiteral("공무원 급여 파일의 변환이 완료되었습니다."));
  return kExitOk;
}

}  // namespace

FBTARN_CLI_COMMAND("payroll", "payroll SOURCE TARGET --fund CODE", "공무원 급여 자료 변환 (자금구분 코드를 지정)", runPayroll);
