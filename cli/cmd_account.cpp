// fbtarn-cli account: the account-number library libKontra.so, asked directly (the program
// folder's account-check setting plays no part here).
//   account check BANK ACCOUNT     "valid" or "invalid"
//   account display BANK ACCOUNT   the account with the bank's hyphens

#include <QCoreApplication>

#include "cli/Cli.h"
#include "client/app/calendar/AccountChecks.h"

namespace {

int runAccount(CliContext& context, const QStringList& args) {
  if (args.size() != 3) return context.usage(QString());
  const QString verb = args[0];
  if (verb != QLatin1String("check") && verb != QLatin1String("display"))
    return context.usage(QStringLiteral("알 수 없는 account 명령입니다: %1").arg(verb));
  const KontraLibrary library(QCoreApplication::applicationDirPath());
  if (!library.isLoaded()) return context.fail(library.errorMessage());
  if (verb == QLatin1String("check")) {
    context.record({library.isValid(args[1], args[2]) ? QStringLiteral("valid") : QStringLiteral("invalid")});
    return kExitOk;
  }
  const auto display = library.hyphenate(args[1], args[2]);
  if (!display) return context.fail(QStringLiteral("계좌번호 표시 형식을 만들 수 없습니다: %1").arg(args[2]));
  context.record({*display});
  return kExitOk;
}

}  // namespace

FBTARN_CLI_COMMAND("account",
                   "account check BANK ACCOUNT | account display BANK ACCOUNT  "
                   "(계좌번호 검사 모듈에 직접 묻습니다; 환경설정의 계좌번호 검사 여부와 무관)",
                   "계좌번호 검사와 하이픈 표시", runAccount);
