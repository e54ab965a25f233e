// fbtarn-cli register import|export|template: the consent register and its workbooks.
//   register import FILE          reads the consent workbook FILE (.xls or .xlsx), checks every
//                                 cell as the import preview does and, when no check failed
//                                 but the account checks, adds the payers to the register
//                                 (status 등록대기) as the screen's import does. One record per
//                                 payer row: the line of the import's report. Exit 1 when a
//                                 check failed (the error lines on stderr; nothing stored) or
//                                 the file cannot be read.
//   register export FILE.xlsx [--status N]
//                                 the register (or the rows of status N) as the screen's
//                                 엑셀로 내보내기 writes it
//   register template FILE.xlsx   the empty consent workbook with its instructions
// A workbook of the given name is replaced.

#include <QCoreApplication>
#include <QFile>

#include "cli/Cli.h"
#include "cli/ConsoleMessages.h"
#include "cli/DataCommands.h"
#include "client/app/ActivityLog.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/consent/ConsentRegister.h"
#include "client/consent/ConsentStatus.h"
#include "client/consent/RegisterContext.h"
#include "client/db/TDM1.h"
#include "client/import/ConsentPreview.h"
#include "client/import/Exports.h"
#include "client/import/ImportActions.h"
#include "client/import/WorkbookGrid.h"
#include "common/Clock.h"
#include "common/Cp949.h"

namespace {

bool isWorkbookName(const QString& path) { return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive); }

// The register screen's logic without its screen, over the program folder's database.
struct Register {
  explicit Register(CliContext& context, Messages& messages)
      : module(context.folders().data),
        kontra(QCoreApplication::applicationDirPath()),
        accounts(kontra, context.folders()),
        log(context.folders().program, context.clock()),
        registerContext{module, messages, log, context.clock(), accounts, nullptr, context.folders().program},
        screen(registerContext) {}

  // kExitOk, or the exit code of the failure already reported.
  int open(CliContext& context) {
    if (const int r = cli::openDataModule(context, module); r != kExitOk) return r;
    if (const db::Status s = screen.open(); !s) return context.fail(cli::plainText(s.text()));
    return kExitOk;
  }

  db::TDM1 module;
  KontraLibrary kontra;
  AccountChecks accounts;
  ActivityLog log;
  consent::RegisterContext registerContext;
  consent::ConsentRegister screen;
};

int runImport(CliContext& context, const QStringList& args) {
  if (args.size() != 1) return context.usage(QString());
  SparseWait messages(context.messages());
  Register reg(context, messages);
  if (const int r = reg.open(context); r != kExitOk) return r;
  imports::ImportGrid grid;
  grid.titles = imports::consentColumnTitles();
  if (!imports::readWorkbookGrid(args[0], 10, messages, &grid)) return kExitFailure;

  std::optional<imports::ConsentPreview> preview;
  try {
    preview.emplace(grid, imports::consentFieldCheck(reg.module.connection(), &reg.accounts), context.clock().today());
  } catch (const db::DbError& e) {
    return context.fail(cli::plainText(e.message()));
  }
  for (const QString& line : preview->accountNotes()) context.err << "계좌 재확인 필요: " << line << '\n';
  for (const QString& line : preview->errors()) context.err << "오류 내용: " << line << '\n';
  context.err << preview->statusText().trimmed() << '\n';
  if (!preview->canApply()) return context.fail(QStringLiteral("오류 내용이 있어 자료를 적용하지 않았습니다."));

  const consent::ImportOutcome outcome = imports::importPreview(reg.screen, *preview);
  if (outcome.failed) return kExitFailure;
  // The import's report, one record per row.
  QFile report(outcome.reportFile);
  if (!outcome.reportFile.isEmpty() && report.open(QIODevice::ReadOnly))
    for (const QString& line : cp949::decodeLossy(report.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
      context.record({line});
  return kExitOk;
}

int runExport(CliContext& context, const QStringList& args) {
  std::optional<int> status;
  QStringList files;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--status") && i + 1 < args.size()) {
      bool ok = false;
      status = args[++i].toInt(&ok);
      if (!ok || *status < 0 || *status >= consent::kStatusCount)
        return context.usage(QStringLiteral("상태는 0부터 7까지의 숫자여야 합니다: %1").arg(args[i]));
    } else {
      files << args[i];
    }
  }
  if (files.size() != 1) return context.usage(QString());
  if (!isWorkbookName(files[0])) return context.usage(QStringLiteral("파일 이름은 .xlsx로 끝나야 합니다: %1").arg(files[0]));
  SparseWait messages(context.messages());
  Register reg(context, messages);
  if (const int r = reg.open(context); r != kExitOk) return r;
  if (status) reg.screen.setStatusFilter(*status);
  if (!imports::writeConsentRegisterFile(files[0], reg.screen, messages)) return kExitFailure;
  context.record({files[0]});
  return kExitOk;
}

int runTemplate(CliContext& context, const QStringList& args) {
  if (args.size() != 1) return context.usage(QString());
  if (!isWorkbookName(args[0])) return context.usage(QStringLiteral("파일 이름은 .xlsx로 끝나야 합니다: %1").arg(args[0]));
  db::TDM1 module(context.folders().data);
  if (const int r = cli::openDataModule(context, module); r != kExitOk) return r;
  SparseWait messages(context.messages());
  if (!imports::writeConsentWorkbookFile(args[0], module.connection(), messages)) return kExitFailure;
  context.record({args[0]});
  return kExitOk;
}

}  // namespace

FBTARN_CLI_COMMAND("register import", "register import FILE", "출금동의 엑셀 파일(*.xls, *.xlsx)을 검사하여 출금동의 등록대기로 읽기",
                   runImport);
FBTARN_CLI_COMMAND("register export", "register export FILE.xlsx [--status N]", "출금동의 목록을 엑셀 파일로 내보내기", runExport);
FBTARN_CLI_COMMAND("register template", "register template FILE.xlsx", "출금동의신청 엑셀 양식(작성 방법과 예시 포함) 만들기",
                   runTemplate);
