// fbtarn-cli process: apply the documents of the last receive.
//   process [--at "YYYY-MM-DD HH:MM:SS"]
// Runs the inbound processors over the receive folder as the send/receive console does after a
// receive: consent results (when the partner bank exchanges them), deposit, withdrawal and
// apartment results, then account data. --at sets the result date and receive time. One record
// per reported line: kind, institution name, document name, count, amount in won. Exit 0 when
// at least one file was processed; 1 with "수신 처리할 파일이 없습니다." when none was found,
// and with "수신 자료 처리중 오류가 발생하였습니다." and the reason on a failure (the files
// applied before it stay applied, the failing one is not applied at all).

#include "cli/Cli.h"
#include "cli/DataCommands.h"
#include "client/app/Folders.h"
#include "client/db/TDM1.h"
#include "client/documents/InboundDocuments.h"
#include "common/Clock.h"

namespace {

int runProcess(CliContext& context, const QStringList& args) {
  if (args.size() == 2 && args[0] == QLatin1String("--at")) {
    if (const std::optional<int> refused = cli::setClockFromText(context, args[1])) return *refused;
  } else if (!args.isEmpty()) {
    return context.usage(QString());
  }

  const Folders& folders = context.folders();
  db::TDM1 module(folders.data);
  if (const int r = cli::openDataModule(context, module); r != kExitOk) return r;

  cli::ReportRecords report(context);
  documents::InboundRun run(module.connection(), report, context.clock().now(), folders.recv);
  bool found = false;
  try {
    found = documents::processReceivedDocuments(run);
  } catch (const documents::ProcessingError& e) {
    cli::printNotices(context, run.notices);
    return context.fail(QStringLiteral("수신 자료 처리중 오류가 발생하였습니다.\n") + cli::plainText(e.message()));
  }
  cli::printNotices(context, run.notices);
  if (!found) return context.fail(QStringLiteral("수신 처리할 파일이 없습니다."));
  if (report.lines() == 0) context.err << QStringLiteral("수신된 자료가 없습니다.") << '\n';
  return kExitOk;
}

}  // namespace

FBTARN_CLI_COMMAND("process", "process [--at \"YYYY-MM-DD HH:MM:SS\"]",
                   "수신한 자료(이체 결과, 출금동의 결과, 수신자료) 반영하기", runProcess);
