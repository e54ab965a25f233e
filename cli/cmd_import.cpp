// fbtarn-cli import: a customer's fixed-width file into a batch, as 자료변환 of the detail screen
// does after an accepted preview, without the dialogs.
//   import --layout NAME --batch deposit|withdrawal|apartment:ID [--salary 1|2|3] FILE
// The layout NAME of the batch kind's layouts; the salary kind (deposits: 1 급여, 2 비급여,
// 3 정부지원) is 1 when not given, as the dialog preselects it. Prints the converted count, the
// error count and, when records failed, the path of the error report (Temp/Error.txt). Exit 1
// when nothing was converted, the batch was sent already, or the file cannot be read (the
// batch is then left as it was).

#include <QCoreApplication>

#include "cli/Cli.h"
#include "cli/ConsoleMessages.h"
#include "cli/DataCommands.h"
#include "client/app/ActivityLog.h"
#include "client/app/FirmSettings.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/batches/BatchKind.h"
#include "client/batches/BatchWork.h"
#include "client/db/TDM1.h"
#include "client/import/LayoutConversion.h"

namespace {

using batches::BatchKind;

const BatchKind* kindNamed(const QString& name) {
  for (batches::KindId id : {batches::KindId::Deposit, batches::KindId::Withdrawal, batches::KindId::Apartment})
    if (BatchKind::of(id).name() == name) return &BatchKind::of(id);
  return nullptr;
}

int runImport(CliContext& context, const QStringList& args) {
  QString layoutName, batch, file;
  int salary = 1;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == QLatin1String("--layout") && hasValue) {
      layoutName = args[++i];
    } else if (a == QLatin1String("--batch") && hasValue) {
      batch = args[++i];
    } else if (a == QLatin1String("--salary") && hasValue) {
      bool ok = false;
      salary = args[++i].toInt(&ok);
      if (!ok || salary < 1 || salary > 3) return context.usage(QStringLiteral("급여구분은 1, 2, 3 중 하나입니다: %1").arg(args[i]));
    } else if (a.startsWith(QLatin1String("--"))) {
      return context.usage(QStringLiteral("알 수 없는 옵션입니다: %1").arg(a));
    } else if (file.isEmpty()) {
      file = a;
    } else {
      return context.usage(QString());
    }
  }
  if (layoutName.isEmpty() || batch.isEmpty() || file.isEmpty()) return context.usage(QString());
  const qsizetype colon = batch.indexOf(u':');
  const BatchKind* kind = colon > 0 ? kindNamed(batch.left(colon)) : nullptr;
  bool idOk = false;
  const qint64 id = colon > 0 ? batch.mid(colon + 1).toLongLong(&idOk) : -1;
  if (!kind || !idOk) return context.usage(QStringLiteral("배치는 deposit|withdrawal|apartment:번호 로 지정합니다: %1").arg(batch));

  db::TDM1 module(context.folders().data);
  if (const int r = cli::openDataModule(context, module); r != kExitOk) return r;
  db::Connection& c = module.connection();
  const batches::BatchTables& t = kind->tables;

  imports::ConversionTarget target;
  target.kind = kind;
  target.headerId = id;
  try {
    db::Query q(c, QStringLiteral("SELECT h.State, h.IcheDate, u.Name FROM %1 h LEFT JOIN UserCode u ON Trim(u.%2) = Trim(h.GiganID10) "
                                  "AND Trim(u.%2) <> '' WHERE h.%3 = :id")
                       .arg(t.header, kind->institutionColumn, t.key));
    q.bind(QStringLiteral(":id"), id);
    if (const db::Status s = q.exec(); !s) return context.fail(cli::plainText(s.text()));
    if (!q.next()) return context.fail(QStringLiteral("%1 자료가 없습니다: %2").arg(kind->headerCaption).arg(id));
    const QVariant state = q.value(0);
    // A sent batch is read-only on its screen too.
    if (!state.isNull() && state.toInt() > batches::kWaiting)
      return context.fail(QStringLiteral("이미 송신된 자료에는 자료를 변환해 넣을 수 없습니다: %1").arg(id));
    target.headerDate = q.value(1).toDate();
    target.caption = kind->titlePrefix + q.value(2).toString() + QStringLiteral(" 이체자료");
  } catch (const db::DbError& e) {
    return context.fail(cli::plainText(e.message()));
  }
  if (kind->isApartment) target.amountLimit = FirmSettings(context.folders().program + QStringLiteral("Firm.ini")).apartmentLimit();

  db::Status found;
  const std::optional<imports::Layout> layout = imports::LayoutStore(c, imports::LayoutKind::forBatch(*kind)).find(layoutName, &found);
  if (!found) return context.fail(cli::plainText(found.text()));
  if (!layout) return context.fail(QStringLiteral("자료변환 설정이 없습니다: %1").arg(layoutName));

  SparseWait messages(context.messages());
  const KontraLibrary kontra(QCoreApplication::applicationDirPath());
  const AccountChecks accounts(kontra, context.folders());
  const ActivityLog log(context.folders().program, context.clock());
  const imports::ConversionServices services{c, messages, log, accounts, nullptr, context.folders().temp};
  const imports::ConversionResult result = imports::convertFile(services, target, *layout, file, salary);
  if (!result.ok) return kExitFailure;
  // On the screen the header is recounted when its details close; here no screen closes, so the
  // header's totals follow the converted rows at once.
  if (result.converted > 0)
    if (const db::Status s = batches::recount(c, *kind, id); !s) return context.fail(cli::plainText(s.text()));
  context.record({QStringLiteral("converted"), QString::number(result.converted)});
  context.record({QStringLiteral("errors"), QString::number(result.errors)});
  if (!result.errorReport.isEmpty()) context.record({QStringLiteral("report"), result.errorReport});
  return result.converted > 0 ? kExitOk : kExitFailure;
}

}  // namespace

FBTARN_CLI_COMMAND("import", "import --layout NAME --batch deposit|withdrawal|apartment:ID [--salary 1|2|3] FILE",
                   "고정길이 파일을 자료변환 설정으로 배치에 변환", runImport);
