// fbtarn-cli batch: the transfer batches of one kind, as the batch screens keep them.
//   batch list --kind deposit|withdrawal|apartment
//       one record per batch, in key order: id, institution, count, amount in won, transfer
//       date, send date (once sent), receive date, state.
//   batch show deposit|withdrawal|apartment ID
//       one record per detail of the batch, in key order, with the columns of the batch's text
//       file (출력 to a file) in their order; amounts in won without separators.

#include <QCoreApplication>

#include "cli/Cli.h"
#include "cli/DataCommands.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/batches/BatchKind.h"
#include "client/batches/CodeNames.h"
#include "client/batches/DetailView.h"
#include "client/batches/RowSet.h"
#include "client/db/TDM1.h"

namespace {

using batches::BatchKind;

// Compares the name with the name() of each of the three kinds. An unknown name gives nullptr,
// which runBatch reports as a usage error.
const BatchKind* kindNamed(const QString& name) {
  for (batches::KindId id : {batches::KindId::Deposit, batches::KindId::Withdrawal, batches::KindId::Apartment})
    if (BatchKind::of(id).name() == name) return &BatchKind::of(id);
  return nullptr;
}

int listBatches(CliContext& context, db::TDM1& module, const BatchKind& kind) {
  const batches::BatchTables& t = kind.tables;
  // The kind's table names are spliced in with arg: %1 is the key column, selected first and used
  // for ORDER BY, and %2 is the header table. The loop reads columns 0–7 in this order.
  db::Query q(module.connection(), QStringLiteral("SELECT %1, GiganID10, TotNo, TotMoney, IcheDate, SendDate, Rdate, State FROM %2 "
                                                  "ORDER BY %1")
                                       .arg(t.key, t.header));
  if (const db::Status s = q.exec(); !s) return context.fail(cli::plainText(s.text()));
  while (q.next()) {
    const QVariant state = q.value(7);
    // A NULL state counts as unsent. Only a state above batches::kWaiting prints SendDate; any
    // other batch gets an empty sixth field whatever the column holds.
    const bool sent = !state.isNull() && state.toInt() > batches::kWaiting;
    context.record({batches::plainText(q.value(0)), batches::plainText(q.value(1)).trimmed(), batches::plainText(q.value(2)),
                    batches::plainText(q.value(3)), batches::plainText(q.value(4)), sent ? batches::plainText(q.value(5)) : QString(),
                    batches::plainText(q.value(6)), batches::stateName(state)});
  }
  return kExitOk;
}

int showBatch(CliContext& context, db::TDM1& module, const BatchKind& kind, qint64 id) {
  db::Connection& c = module.connection();
  const batches::BatchTables& t = kind.tables;
  try {
    // An unknown id fails here, naming the kind's header caption and the id, rather than printing
    // an empty list. A DbError from the check is reported like the other failures.
    if (!c.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :id").arg(t.header, t.key), {{QStringLiteral(":id"), id}}).isValid())
      return context.fail(QStringLiteral("%1 자료가 없습니다: %2").arg(kind.headerCaption).arg(id));
  } catch (const db::DbError& e) {
    return context.fail(cli::plainText(e.message()));
  }
  // The code names and the account library, loaded from beside the executable, feed detailDisplay
  // for the coded columns.
  batches::CodeNames codes;
  if (const db::Status s = codes.load(c, kind); !s) return context.fail(cli::plainText(s.text()));
  const KontraLibrary kontra(QCoreApplication::applicationDirPath());
  const AccountChecks accounts(kontra, context.folders());
  batches::RowSet rows(c, t.detail, t.detailKey, batches::detailFields(kind));
  // Limits the detail rows to this batch through its key column, with the id bound rather than
  // spliced.
  rows.setCondition(t.key + QStringLiteral(" = :id"), {{QStringLiteral(":id"), id}});
  if (const db::Status s = rows.reload(); !s) return context.fail(cli::plainText(s.text()));
  for (int row = 0; row < rows.count(); ++row) {
    auto value = [&](const QString& f) { return rows.value(row, f); };
    QStringList fields;
    for (const batches::ExportColumn& column : kind.exportColumns)
      fields << (column.field == QLatin1String("IcheMoney") ? batches::plainText(value(column.field))
                                                            : batches::detailDisplay(column.field, value, codes, accounts));
    context.record(fields);
  }
  // Records already printed stay. A failed lastStatus after the loop still ends the run with a
  // failure exit.
  if (!rows.lastStatus()) return context.fail(cli::plainText(rows.lastStatus().text()));
  return kExitOk;
}

int runBatch(CliContext& context, const QStringList& args) {
  const BatchKind* kind = nullptr;
  // -1 means list mode: the final dispatch picks listBatches while id stays negative.
  qint64 id = -1;
  if (args.size() == 3 && args[0] == QLatin1String("list") && args[1] == QLatin1String("--kind")) {
    kind = kindNamed(args[2]);
  } else if (args.size() == 3 && args[0] == QLatin1String("show")) {
    kind = kindNamed(args[1]);
    bool ok = false;
    id = args[2].toLongLong(&ok);
    if (!ok) return context.usage(QStringLiteral("자료 번호가 숫자가 아닙니다: %1").arg(args[2]));
  } else {
    return context.usage(QString());
  }
  // The kind is checked only after the id parses, so a bad id is reported first. The echoed name
  // is args[2] for list and args[1] for show.
  if (!kind) return context.usage(QStringLiteral("알 수 없는 자료 종류입니다: %1").arg(args[0] == QLatin1String("list") ? args[2] : args[1]));
  db::TDM1 module(context.folders().data);
  if (const int r = cli::openDataModule(context, module); r != kExitOk) return r;
  return id < 0 ? listBatches(context, module, *kind) : showBatch(context, module, *kind, id);
}

}  // namespace

FBTARN_CLI_COMMAND("batch",
                   "batch list --kind deposit|withdrawal|apartment | batch show deposit|withdrawal|apartment ID",
                   "대량입금, 대량출금, 아파트뱅킹 자료와 그 이체자료 보기", runBatch);
