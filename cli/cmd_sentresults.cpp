// fbtarn-cli sent-results [--refresh]: the delivery-result list of earlier sends, as the
// send-result view reads it from the result folder. With --refresh the library first fetches a
// fresh list from the EDI server (its session runs unattended, offscreen).
//
// One record per document and receiver: document name, form ("텍스트" or "이진"), receiver ID,
// send time and receive time ("YYYY-MM-DD  hh:mm", the receive time empty while the receiver
// has not fetched it), reception count, data size in bytes, status ("정 상" or "오 류"), error
// text. Exit 1 when there is no list (or the library fetched none).

#include "cli/Cli.h"
#include "cli/ConsoleMessages.h"
#include "cli/DataCommands.h"
#include "client/app/utilities/TesselApi.h"
#include "client/console/SendResults.h"
#include "client/db/TDM1.h"

namespace {

int runSentResults(CliContext& context, const QStringList& args) {
  bool refresh = false;
  for (const QString& a : args) {
    if (a == QLatin1String("--refresh")) refresh = true;
    else return context.usage(QStringLiteral("알 수 없는 인수입니다: %1").arg(a));
  }
  db::TDM1 module(context.folders().data);
  if (const int r = cli::openDataModule(context, module); r != kExitOk) return r;
  LinkedTesselApi api;
  console::SendResultView view({module.connection(), context.folders(), context.messages(), api, nullptr});
  try {
    if (refresh) {
      if (!view.reReceive()) return kExitFailure;
    } else {
      view.load(false);
    }
  } catch (const db::DbError& e) {
    return context.fail(cli::plainText(e.message()));
  }
  if (view.listFile().isEmpty()) return kExitFailure;
  for (int row = 0; row < view.rowCount(); ++row) {
    const std::optional<console::TResultRecord> r = view.record(row);
    if (!r) continue;
    context.record({r->docName, r->text ? QStringLiteral("텍스트") : QStringLiteral("이진"), r->receiverId,
                    console::resultTimeText(r->sendTime), console::receiveTimeText(*r), QString::number(r->count), QString::number(r->size),
                    console::resultStatus(*r), r->error});
  }
  return kExitOk;
}

}  // namespace

FBTARN_CLI_COMMAND("sent-results", "sent-results [--refresh]", "송신 결과 조회 (--refresh: 서버에서 새로 받기)",
                   runSentResults);
