// fbtarn-cli register: the consent register (출금동의 등록/해지) without its screen.
//   register list [--status N]
//       one record per row in key order: status, name, institution, bank, account, payer
//       number, resident number (masked: 6 digits, "-", one digit, "******"), send date,
//       receive date, result text; --status keeps the rows of status N (0-7).
//   register request|cancel|reset ROWS...
//       등록신청, 해지신청 and 대기상태로 전환 of the screen over the rows named
//       INSTITUTION:BANK:ACCOUNT:PAYER (the account may keep its "-"). The command is the user's
//       confirmation; the further questions take --yes or --no (등록신청 over a completed
//       registration asks "작업을 취소 하시겠습니까?": --no goes ahead, --yes or neither stops).
//       Exit 0 when the rows were changed, 1 with the screen's message when refused.

#include <QCoreApplication>

#include "cli/Cli.h"
#include "cli/ConsoleMessages.h"
#include "cli/DataCommands.h"
#include "client/app/ActivityLog.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/consent/RegisterContext.h"
#include "client/consent/RegisterRows.h"
#include "client/consent/StatusActions.h"
#include "client/db/TDM1.h"

namespace {

using consent::StatusAction;

int list(CliContext& context, db::TDM1& module, const QStringList& args, const AccountChecks& accounts) {
  std::optional<int> status;
  for (qsizetype i = 0; i < args.size(); ++i) {
    bool ok = false;
    if (args[i] == QLatin1String("--status") && i + 1 < args.size()) {
      status = args[++i].toInt(&ok);
      if (ok) continue;
    }
    return context.usage(QStringLiteral("알 수 없는 인자입니다: %1").arg(args[i]));
  }
  consent::BankNames banks;
  db::Connection& c = module.connection();
  QString sql = QStringLiteral("SELECT %1 FROM TongRegister").arg(consent::registerFields().join(QStringLiteral(", ")));
  db::Params params;
  if (status) {
    sql += QStringLiteral(" WHERE Status = :status");
    params.push_back({QStringLiteral(":status"), *status});
  }
  sql += QStringLiteral(" ORDER BY Giganid, Bankcd, Bankno, NapbuNO");
  db::Query q(c, sql);
  q.bind(params);
  if (const db::Status s = q.exec(); !s) return context.fail(cli::plainText(s.text()));
  const QStringList& fields = consent::registerFields();
  while (q.next()) {
    auto value = [&](const QString& f) { return q.value(static_cast<int>(fields.indexOf(f))); };
    auto shown = [&](const char* name) { return consent::registerDisplay(QString::fromLatin1(name), value, banks, accounts); };
    context.record({shown("cStatus"), shown("NAME"), shown("Giganid"), shown("Bankcd"), shown("Bankno"), shown("NapbuNO"),
                    consent::maskedResidentNumber(shown("JuminNO")), shown("SendDay"), shown("ReceiveDay"), shown("cResultCD")});
  }
  return kExitOk;
}

int change(CliContext& context, db::TDM1& module, StatusAction action, const QStringList& args, const AccountChecks& accounts) {
  if (args.isEmpty()) return context.usage(QStringLiteral("자료(기관:은행:계좌:납부자번호)를 지정하세요."));
  db::Connection& c = module.connection();
  db::Query find(c, QStringLiteral("SELECT rowid FROM TongRegister WHERE Giganid = :gigan AND Bankcd = :bank AND Bankno = :no "
                                   "AND NapbuNO = :payer"));
  QList<qint64> ids;
  for (const QString& key : args) {
    const QStringList parts = key.split(u':');
    if (parts.size() != 4) return context.usage(QStringLiteral("자료는 기관:은행:계좌:납부자번호 형식이어야 합니다: %1").arg(key));
    find.bind({{QStringLiteral(":gigan"), parts[0].trimmed()},
               {QStringLiteral(":bank"), parts[1].trimmed()},
               {QStringLiteral(":no"), consent::storedAccount(parts[2])},
               {QStringLiteral(":payer"), consent::storedPayer(parts[3])}});
    if (const db::Status s = find.exec(); !s) return context.fail(cli::plainText(s.text()));
    if (!find.next()) return context.fail(QStringLiteral("출금동의 자료가 없습니다: %1").arg(key));
    ids << find.value(0).toLongLong();
    find.finish();
  }
  const ActivityLog log(context.folders().program, context.clock());
  consent::RegisterContext registerContext{module, context.messages(), log, context.clock(), accounts, nullptr,
                                           context.folders().program};
  return consent::runStatusAction(registerContext, action, ids, consent::Confirmation::Given) > 0 ? kExitOk : kExitFailure;
}

int runRegister(CliContext& context, const QStringList& args) {
  if (args.isEmpty()) return context.usage(QString());
  const QString verb = args[0];
  std::optional<StatusAction> action;
  if (verb == QLatin1String("request")) action = StatusAction::Register;
  else if (verb == QLatin1String("cancel")) action = StatusAction::Cancel;
  else if (verb == QLatin1String("reset")) action = StatusAction::Reset;
  else if (verb != QLatin1String("list")) return context.usage(QStringLiteral("알 수 없는 register 명령입니다: %1").arg(verb));

  db::TDM1 module(context.folders().data);
  if (const int r = cli::openDataModule(context, module); r != kExitOk) return r;
  const KontraLibrary kontra(QCoreApplication::applicationDirPath());
  const AccountChecks accounts(kontra, context.folders());
  return action ? change(context, module, *action, args.mid(1), accounts) : list(context, module, args.mid(1), accounts);
}

}  // namespace

FBTARN_CLI_COMMAND("register",
                   "register list [--status N] | register request|cancel|reset 기관:은행:계좌:납부자번호 ...",
                   "출금동의 등록/해지: 목록, 등록신청, 해지신청, 대기상태로 전환", runRegister);
