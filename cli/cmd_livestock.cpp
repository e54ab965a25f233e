// fbtarn-cli livestock: the two conversions of livestock-cooperative accounts (apartment
// details of bank "16") of the work menu, without the screens.
//   livestock request   "축협->가온전산실로": writes the request Send/Convert, which the next
//                       send carries (the question is answered OK unless --no was given)
//   livestock apply     "축협->가온계좌로 변환": applies the bank's answer Recv/Convert in one
//                       transaction; a damaged answer changes nothing
// Exit 1 when no request was written (no livestock account, cancelled, a failure) or the answer
// could not be applied; the messages are the screens'.

#include "cli/Cli.h"
#include "cli/ConsoleMessages.h"
#include "cli/DataCommands.h"
#include "client/app/utilities/LivestockConversion.h"
#include "client/db/TDM1.h"

namespace {

int runLivestock(CliContext& context, const QStringList& args) {
  if (args.size() != 1 || (args[0] != QLatin1String("request") && args[0] != QLatin1String("apply")))
    return context.usage(QString());
  db::TDM1 module(context.folders().data);
  if (const int r = cli::openDataModule(context, module); r != kExitOk) return r;
  if (args[0] == QLatin1String("request"))
    return utilities::requestLivestockConversion(context.messages(), module.connection(), context.folders().program) > 0
               ? kExitOk
               : kExitFailure;
  return utilities::applyLivestockAnswer(context.messages(), module.connection(), context.folders().program) ? kExitOk
                                                                                                              : kExitFailure;
}

}  // namespace

FBTARN_CLI_COMMAND("livestock", "livestock request | livestock apply",
                   "축협계좌 변환: 요청 파일 만들기(축협->가온전산실로), 받은 결과 반영하기(축협->가온계좌로 변환)", runLivestock);
