// fbtarn-cli send | receive | sendreceive | rereceive: the send/receive console without a window.
//   send        [TEST] [--at "YYYY-MM-DD HH:MM:SS"]
//   receive     [TEST] [--at "YYYY-MM-DD HH:MM:SS"]
//   sendreceive [TEST] [--at "YYYY-MM-DD HH:MM:SS"]
//   rereceive   [TEST] [--at "YYYY-MM-DD HH:MM:SS"]
// Does what the console does in that mode: for the sending modes the same-day cut-off, the
// transfer-date checks and the preparation of the documents, then at once the send; the call
// into the communication library (its session runs unattended, offscreen); recording the send;
// the processing of what was received. TEST is the failure-handling mode (장애처리용): no
// cut-off, and the network is left alone when its question is answered Yes. --at fixes the
// clock of the checks and the generation time.
//
// The console's message line goes to stderr as it changes, each text once, failures marked
// with "!"; questions take their default answer unless --yes or --no is given (the list of
// payers without consent counts as a question whose default is not to send). One record on
// stdout per list line: the list ("송신" or "수신"), kind, institution name, document name,
// count, amount in won. Exit 0 when the mode's work was done, 1 otherwise (also when a kind's
// documents could not be made while the other kinds went).
//
// A send that was cut off before its state was recorded is settled first with the server's
// delivery list; when its arrival cannot be told, the question whether to send it again takes
// No unless --yes is given.

#include <QDateTime>
#include <memory>

#include "cli/Cli.h"
#include "cli/ConsoleMessages.h"
#include "cli/DataCommands.h"
#include "client/app/ActivityLog.h"
#include "client/app/utilities/TesselApi.h"
#include "client/consent/RegisterPreview.h"
#include "client/console/EdiConsole.h"
#include "client/console/SendChecks.h"
#include "client/db/TDM1.h"
#include "common/Clock.h"

namespace {

using console::Mode;

// The list of payers without consent, printed, then asked as a question.
class ConsolePreview final : public console::ConsentPreview {
 public:
  explicit ConsolePreview(CliContext& context) : context_(context) {}
  bool confirm(const consent::RegisterPreview& preview) override {
    context_.err << consent::RegisterPreview::caption() << '\n';
    for (const consent::PreviewRow& r : preview.rows())
      context_.err << "  " << QStringList{r.institution, r.bankCode, r.account, r.payerNumber}.join(u'\t') << '\n';
    for (const QString& note : consent::RegisterPreview::notes()) context_.err << "  " << note << '\n';
    return context_.messages().question(preview.countText() + QStringLiteral("\r송신하시겠습니까?"),
                                        MsgButton::Yes | MsgButton::No, MsgButton::No) == MsgButton::Yes;
  }

 private:
  CliContext& context_;
};

int runConsole(CliContext& context, const QStringList& args, Mode mode) {
  bool failureHandling = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i].compare(QLatin1String("TEST"), Qt::CaseInsensitive) == 0) {
      failureHandling = true;
    } else if (args[i] == QLatin1String("--at") && i + 1 < args.size()) {
      if (const std::optional<int> refused = cli::setClockFromText(context, args[++i])) return *refused;
    } else {
      return context.usage(QString());
    }
  }

  const Folders& folders = context.folders();
  db::TDM1 module(folders.data);
  if (const int r = cli::openDataModule(context, module); r != kExitOk) return r;

  if (console::sends(mode) && !failureHandling) {
    try {
      if (const std::optional<QString> refused = console::sameDayCutOff(module.connection(), context.clock()))
        return context.fail(cli::plainText(*refused));
    } catch (const db::DbError& e) {
      return context.fail(cli::plainText(e.message()));
    }
  }

  const ActivityLog log(folders.program, context.clock());
  // The library's session runs unattended here: its questions take the same answer as ours,
  // and without --yes the safe one (do not send, do not delete).
  qputenv("TESSEL32_ANSWER", context.answer().value_or(false) ? "yes" : "no");
  LinkedTesselApi api;
  ConsolePreview preview(context);
  console::EdiConsole logic({module.connection(), folders, log, context.messages(), context.clock(), api, preview,
                             failureHandling, nullptr, {}},
                            mode);
  QString shown;
  qsizetype printed = 0;
  logic.changed = [&] {
    const console::ConsoleView& v = logic.view();
    if (!v.message.isEmpty() && v.message != shown) {
      shown = v.message;
      context.err << '[' << v.caption << "] " << (v.messageRed ? "! " : "") << cli::plainText(v.message) << '\n';
      context.err.flush();
    }
    const QList<TEdiInfo>& lines = logic.list().lines();
    if (lines.size() < printed) printed = 0;
    for (; printed < lines.size(); ++printed) {
      const TEdiInfo& l = lines[printed];
      const QString list = v.listTitle.startsWith(QStringLiteral("수신")) ? QStringLiteral("수신") : QStringLiteral("송신");
      context.record({list, QString::number(l.kind), l.name, l.fileInfo, QString::number(l.count), QString::number(l.amount)});
    }
  };

  logic.start();
  if (logic.prepared()) logic.pressSend();

  // A kind that could not be made stayed waiting: the run did not do all it was asked.
  if (logic.failed() || !logic.heldBack().isEmpty()) return kExitFailure;
  switch (logic.mode()) {
    case Mode::Send: return logic.sent() ? kExitOk : kExitFailure;
    case Mode::SendReceive: return logic.sent() && logic.received() ? kExitOk : kExitFailure;
    case Mode::Receive:
    case Mode::ReReceive: return logic.received() ? kExitOk : kExitFailure;
  }
  return kExitFailure;
}

int runSend(CliContext& c, const QStringList& a) { return runConsole(c, a, Mode::Send); }
int runReceive(CliContext& c, const QStringList& a) { return runConsole(c, a, Mode::Receive); }
int runSendReceive(CliContext& c, const QStringList& a) { return runConsole(c, a, Mode::SendReceive); }
int runReReceive(CliContext& c, const QStringList& a) { return runConsole(c, a, Mode::ReReceive); }

}  // namespace

FBTARN_CLI_COMMAND("send", "send [TEST] [--at \"YYYY-MM-DD HH:MM:SS\"]", "송신대기 자료를 만들어 송신하기", runSend);
FBTARN_CLI_COMMAND("receive", "receive [TEST] [--at \"YYYY-MM-DD HH:MM:SS\"]", "수신하여 결과와 수신자료 반영하기", runReceive);
FBTARN_CLI_COMMAND("sendreceive", "sendreceive [TEST] [--at \"YYYY-MM-DD HH:MM:SS\"]", "송신한 뒤 수신하여 반영하기",
                   runSendReceive);
FBTARN_CLI_COMMAND("rereceive", "rereceive [TEST] [--at \"YYYY-MM-DD HH:MM:SS\"]", "문서를 다시 수신하여 반영하기",
                   runReReceive);
