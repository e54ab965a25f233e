// fbtarn-cli generate: the documents of the next send.
//   generate [--at "YYYY-MM-DD HH:MM:SS"]
// Empties the send folder (a waiting livestock-conversion request stays, behind its envelope
// header, and is listed first) and writes the documents of every waiting consent request (when
// the partner bank exchanges them and the consent cut-off passes), bulk deposit, bulk withdrawal
// and apartment batch, as the send/receive console prepares a send. --at sets the generation
// time and the clock of the cut-off. One record per reported line: kind, institution name,
// document name, count, amount in won. Exit 1 with "송신할 자료가 없습니다." when nothing was
// written, on a failure, and when a kind could not be made (its reason is printed; the other
// kinds are written). Refused while a send that was cut off waits to be settled by `send`: new
// stamps would hide which batches that send carried.

#include "cli/Cli.h"
#include "cli/ConsoleMessages.h"
#include "cli/DataCommands.h"
#include "client/app/Folders.h"
#include "client/console/SendIntent.h"
#include "client/db/TDM1.h"
#include "client/documents/OutboundDocuments.h"
#include "client/documents/SendPreparation.h"
#include "common/Clock.h"

namespace {

int runGenerate(CliContext& context, const QStringList& args) {
  if (args.size() == 2 && args[0] == QLatin1String("--at")) {
    if (const std::optional<int> refused = cli::setClockFromText(context, args[1])) return *refused;
  } else if (!args.isEmpty()) {
    return context.usage(QString());
  }

  const Folders& folders = context.folders();
  db::TDM1 module(folders.data);
  if (const int r = cli::openDataModule(context, module); r != kExitOk) return r;

  if (console::SendIntentFile(folders.data).exists())
    return context.fail(QStringLiteral("지난 송신이 중단된 채 정리되지 않았습니다. 먼저 send 로 은행에 전달되었는지 확인하십시오."));

  cli::ReportRecords report(context);
  documents::OutboundRun run(module.connection(), report, context.clock().now(), folders.send, folders.loginId);
  bool written = false;
  try {
    written = documents::generateSendDocuments(run, context.clock(), context.messages());
  } catch (const documents::GenerationError& e) {
    cli::printNotices(context, run.notices);
    return context.fail(QStringLiteral("송신 자료 생성중 오류가 발생하였습니다.\n") + cli::plainText(e.message()));
  }
  cli::printNotices(context, run.notices);
  for (const QString& why : run.failures) context.err << "오류: " << cli::plainText(why) << '\n';
  if (!written) return context.fail(QStringLiteral("송신할 자료가 없습니다."));
  return run.failures.isEmpty() ? kExitOk : kExitFailure;
}

}  // namespace

FBTARN_CLI_COMMAND("generate", "generate [--at \"YYYY-MM-DD HH:MM:SS\"]", "송신할 자료(대량입금, 대량출금, 아파트뱅킹, 출금동의신청) 만들기",
                   runGenerate);
