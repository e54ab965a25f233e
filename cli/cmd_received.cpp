// fbtarn-cli received: the received account data, as the inquiry screens show it.
//   received list cms|notes|bankbook      one record per document: its id, then the list
//                                         screen's columns (institution code, [bank name,] trade
//                                         date, transmission date, [mother account,] count,
//                                         amount, transmission time)
//   received show cms|notes|bankbook ID   one record per transaction of the document, in the
//                                         text file's column order, display values applied
// Exit 1 when the document does not exist.

#include <QCoreApplication>

#include "cli/Cli.h"
#include "cli/ConsoleMessages.h"
#include "cli/DataCommands.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/db/TDM1.h"
#include "client/inquiry/ReceivedRows.h"

namespace {

using inquiry::Family;

std::optional<Family> familyOf(const QString& name) {
  for (const Family f : inquiry::families())
    if (inquiry::familyName(f) == name) return f;
  return std::nullopt;
}

int runReceived(CliContext& context, const QStringList& args) {
  const QString verb = args.value(0);
  const bool list = verb == QLatin1String("list") && args.size() == 2;
  const bool show = verb == QLatin1String("show") && args.size() == 3;
  if (!list && !show) return context.usage(QString());
  const std::optional<Family> family = familyOf(args[1]);
  if (!family) return context.usage(QStringLiteral("자료 종류는 cms, notes, bankbook 중 하나여야 합니다: %1").arg(args[1]));
  qint64 id = -1;
  if (show) {
    bool ok = false;
    id = args[2].toLongLong(&ok);
    if (!ok) return context.usage(QStringLiteral("자료 번호는 숫자여야 합니다: %1").arg(args[2]));
  }

  db::TDM1 module(context.folders().data);
  if (const int r = cli::openDataModule(context, module); r != kExitOk) return r;
  db::Connection& c = module.connection();
  const KontraLibrary kontra(QCoreApplication::applicationDirPath());
  const AccountChecks accounts(kontra, context.folders());
  const AccountChecks* shown = kontra.isLoaded() ? &accounts : nullptr;
  const inquiry::FamilyDescription& d = inquiry::description(*family);

  if (list) {
    std::unique_ptr<batches::RowSet> rows = inquiry::headerRows(c, *family);
    if (const db::Status s = rows->reload(); !s) return context.fail(cli::plainText(s.text()));
    for (int r = 0; r < rows->count(); ++r) {
      QStringList fields{QString::number(rows->id(r))};
      for (const inquiry::GridColumn& col : d.listColumns)
        fields << inquiry::headerValue(*family, col.value, [&](const QString& f) { return rows->value(r, f); }, shown);
      context.record(fields);
    }
    return rows->lastStatus() ? kExitOk : context.fail(cli::plainText(rows->lastStatus().text()));
  }

  db::Status status;
  if (!inquiry::readHeader(c, *family, id, &status)) {
    if (!status) return context.fail(cli::plainText(status.text()));
    return context.fail(QStringLiteral("%1 자료 %2이(가) 없습니다.").arg(d.listCaption).arg(id));
  }
  inquiry::CodeBook codes;
  if (const db::Status s = codes.load(c); !s) return context.fail(cli::plainText(s.text()));
  std::unique_ptr<batches::RowSet> details = inquiry::detailRows(c, *family, id, 0);
  if (const db::Status s = details->reload(); !s) return context.fail(cli::plainText(s.text()));
  for (int r = 0; r < details->count(); ++r) context.record(inquiry::exportValues(*family, *details, r, codes, shown));
  return details->lastStatus() ? kExitOk : context.fail(cli::plainText(details->lastStatus().text()));
}

}  // namespace

FBTARN_CLI_COMMAND("received",
                   "received list cms|notes|bankbook | received show cms|notes|bankbook ID",
                   "수신한 자금수납, 받을어음, 통장거래내역 조회", runReceived);
