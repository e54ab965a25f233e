// fbtarn-cli report: a printed report of the client written as a PDF file, without a window.
//   report deposit|withdrawal|apartment ID [--style full|summary|list] --pdf FILE
//       the batch report (전체출력, 요약출력) or the detail list (목록출력) of one batch, every
//       detail in key order
//   report cms|notes|bankbook ID [--style full|summary|list] --pdf FILE
//       the document report or the detail list (not for notes) of one received document
//   report list-deposit|list-withdrawal|list-apartment --pdf FILE
//       the list of every header of the kind (목록 출력)
// Prints one record: the file and its number of pages. An existing file is replaced only when
// the question is answered yes (--yes). Exit 1 when the batch or document does not exist.

#include <QCoreApplication>
#include <QFileInfo>

#include "cli/Cli.h"
#include "cli/ConsoleMessages.h"
#include "cli/DataCommands.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/console/WaitProgress.h"
#include "client/db/TDM1.h"
#include "client/reports/Report.h"
#include "client/reports/paint/ReportPainter.h"

namespace {

using batches::BatchKind;
using batches::KindId;

const BatchKind* kindNamed(const QString& name) {
  for (KindId id : {KindId::Deposit, KindId::Withdrawal, KindId::Apartment})
    if (BatchKind::of(id).name() == name) return &BatchKind::of(id);
  return nullptr;
}

std::optional<inquiry::Family> familyNamed(const QString& name) {
  for (const inquiry::Family f : inquiry::families())
    if (inquiry::familyName(f) == name) return f;
  return std::nullopt;
}

std::optional<int> styleNamed(const QString& name) {
  if (name == QLatin1String("full")) return reports::kFull;
  if (name == QLatin1String("summary")) return reports::kSummary;
  if (name == QLatin1String("list")) return reports::kList;
  return std::nullopt;
}

int runReport(CliContext& context, const QStringList& args) {
  if (args.isEmpty()) return context.usage(QString());
  const QString kindName = args[0];
  const bool headerList = kindName.startsWith(QLatin1String("list-"));
  const BatchKind* kind = kindNamed(headerList ? kindName.mid(5) : kindName);
  const std::optional<inquiry::Family> family = headerList ? std::nullopt : familyNamed(kindName);
  if (!kind && !family)
    return context.usage(QStringLiteral("보고서 종류가 올바르지 않습니다: %1").arg(kindName));

  qint64 id = -1;
  int style = reports::kFull;
  QString file;
  int at = 1;
  if (!headerList) {
    bool ok = false;
    id = args.value(1).toLongLong(&ok);
    if (!ok) return context.usage(QStringLiteral("자료 번호는 숫자여야 합니다: %1").arg(args.value(1)));
    at = 2;
  }
  for (; at < args.size(); at += 2) {
    const QString option = args[at];
    if (at + 1 >= args.size()) return context.usage(QStringLiteral("%1 뒤에 값이 없습니다.").arg(option));
    const QString value = args[at + 1];
    if (option == QLatin1String("--pdf")) {
      file = value;
    } else if (option == QLatin1String("--style") && !headerList) {
      const std::optional<int> s = styleNamed(value);
      if (!s) return context.usage(QStringLiteral("출력 형식은 full, summary, list 중 하나여야 합니다: %1").arg(value));
      style = *s;
    } else {
      return context.usage(QStringLiteral("알 수 없는 옵션입니다: %1").arg(option));
    }
  }
  if (file.isEmpty()) return context.usage(QStringLiteral("--pdf 파일 이름이 필요합니다."));

  db::TDM1 module(context.folders().data);
  if (const int r = cli::openDataModule(context, module); r != kExitOk) return r;
  db::Connection& c = module.connection();
  const KontraLibrary kontra(QCoreApplication::applicationDirPath());
  const AccountChecks accounts(kontra, context.folders());
  const AccountChecks* shown = kontra.isLoaded() ? &accounts : nullptr;

  reports::MadeReport made = headerList ? reports::makeHeaderList(c, *kind, shown)
                             : kind     ? reports::makeBatchReport(c, *kind, id, style, nullptr, shown)
                                        : reports::makeDocumentReport(c, *family, id, style, nullptr, shown);
  if (!made.report) return context.fail(cli::plainText(made.status.text()));

  if (QFileInfo::exists(file) &&
      !context.messages().confirm(QStringLiteral("파일 \"%1\"가 이미 존재합니다.\r\r덮어 쓰시겠습니까 ?").arg(file), false))
    return kExitFailure;
  console::WaitProgress progress(context.messages());
  progress.start(QStringLiteral("PDF 파일에 저장중..."), made.report->pageCount());
  QString error;
  const bool written = reports::writePdf(*made.report, file, progress, &error);
  progress.finish();
  if (!written) return context.fail(QStringLiteral("파일 저장에 실패했습니다.\n") + cli::plainText(error));
  context.record({file, QString::number(made.report->pageCount())});
  return kExitOk;
}

}  // namespace

FBTARN_CLI_COMMAND("report",
                   "report deposit|withdrawal|apartment|cms|notes|bankbook ID [--style full|summary|list] --pdf FILE | "
                   "report list-deposit|list-withdrawal|list-apartment --pdf FILE",
                   "출력 보고서를 PDF 파일로 저장", runReport);
