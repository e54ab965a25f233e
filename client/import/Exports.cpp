/*
 * Writes the spreadsheet exports: the consent register, a batch's details, the payers without
 * consent and the blank consent workbook. Each export is a Fill callback that puts its rows into a
 * SheetWriter, and writeWorkbook runs it and saves. exportToProgram saves to a time-stamped file
 * in the temp folder without replacing and opens it in the spreadsheet program. The write…File
 * functions save to a given path and replace any file there.
 */
#include "client/import/Exports.h"

#include <QDir>
#include <functional>

#include "client/app/AppContext.h"
#include "client/batches/BatchHooks.h"
#include "client/consent/ConsentRegister.h"
#include "client/consent/RegisterPreview.h"
#include "client/consent/RegisterRows.h"
#include "client/db/Sql.h"
#include "client/import/WorkbookExport.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "platform/spreadsheet/SheetWriter.h"
#include "platform/spreadsheet/SpreadsheetProgram.h"

namespace imports {
namespace {

using Fill = std::function<bool(sheet::SheetWriter&)>;

// Writes the workbook through `fill`; any failure is said and nothing is left behind.
bool writeWorkbook(const QString& path, bool replace, Messages& messages, const Fill& fill, QString* written) {
  sheet::SheetWriter writer(path, kSheetName);
  bool filled = false;
  // Only db::DbError is caught; a fill that returns false or a failed save is reported with the
  // writer's own error text, and closeWait comes before each error message.
  try {
    filled = fill(writer);
  } catch (const db::DbError& e) {
    messages.closeWait();
    messages.error(e.message());
    return false;
  }
  if (!filled || !writer.save(replace)) {
    messages.closeWait();
    messages.error(writer.error());
    return false;
  }
  // The path is taken back from the writer, and that is the one exportToProgram opens.
  if (written) *written = writer.path();
  return true;
}

bool exportToProgram(AppContext& context, const QString& what, const Fill& fill) {
  // A temp folder that cannot be made shows up as a failed save in writeWorkbook.
  QDir().mkpath(context.folders.temp);
  QString path;
  if (!writeWorkbook(workbookPath(context.folders.temp, what, context.clock.now()), false, context.messages, fill, &path))
    return false;
  sheet::SpreadsheetProgram program(context.shell);
  // A workbook the program cannot open still counts as exported; only an information message is
  // shown.
  if (!program.open(path)) context.messages.information(sheet::SpreadsheetProgram::notOpenedMessage(path));
  return true;
}

QVariantList texts(const QStringList& cells) {
  QVariantList values;
  values.reserve(cells.size());
  for (const QString& cell : cells) values << cell;
  return values;
}

Fill registerFill(consent::ConsentRegister& screen, Messages& messages) {
  return [&screen, &messages](sheet::SheetWriter& writer) {
    const ListLayout layout{consent::exportHeadings(), {4, 6}, true};  // E and G; A two characters wider
    // The result of take is handed back to forEachExportRow for each register row.
    return writeListExport(
        writer, layout,
        [&screen](const RowSink& take) { screen.forEachExportRow([&](const QStringList& cells) { return take(texts(cells)); }); },
        messages);
  };
}

// The consent workbook's sample row, from the bank table's row "11".
QList<QVariantList> consentSampleRows(db::Connection& connection) {
  db::Query q(connection, QStringLiteral("SELECT Id FROM BankCode WHERE Id = '11'"));
  q.execOrThrow();
  if (!q.next()) return {};
  return {QVariantList{QStringLiteral("홍길동"), QStringLiteral("000001"), QStringLiteral("11"), QStringLiteral("1234567890"),
                       QStringLiteral("790312"), QStringLiteral("7903121923XXX"), QStringLiteral("2008-11-21"), QString(),
                       QString(), QStringLiteral("Y")}};
}

Fill consentWorkbookFill(db::Connection& connection, Messages& messages) {
  return [&connection, &messages](sheet::SheetWriter& writer) {
    // The sample rows are read only when the fill runs inside writeWorkbook, so a DbError from
    // that query is caught and shown there.
    return writeTitledExport(writer, true, consentInstructions(), consentHeadings(), listFeed(consentSampleRows(connection)),
                             messages);
  };
}

}  // namespace

// The file is `what`, an underscore, the date as yyyyMMdd, an underscore, the time as HHmmss and
// ".xlsx", inside `folder`; two exports of one kind within the same second get the same name.
QString workbookPath(const QString& folder, const QString& what, const QDateTime& at) {
  return QDir(folder).filePath(what + at.toString(QStringLiteral("_yyyyMMdd_HHmmss")) + QStringLiteral(".xlsx"));
}

bool exportConsentRegister(AppContext& context, consent::ConsentRegister& screen) {
  return exportToProgram(context, QStringLiteral("출금동의등록"), registerFill(screen, context.messages));
}

bool exportBatchDetails(AppContext& context, const batches::SheetExport& sheet, const QString& what) {
  return exportToProgram(context, what, [&](sheet::SheetWriter& writer) {
    auto rows = [&sheet](const RowSink& take) {
      // A SheetExport without a row function writes its headings only; the loop also stops at the
      // first row that take refuses.
      for (int r = 0; r < sheet.rowCount && sheet.row; ++r)
        if (!take(texts(sheet.row(r)))) return;
    };
    return writeListExport(writer, ListLayout{sheet.headings, sheet.numberColumns, false}, rows, context.messages);
  });
}

bool exportWithoutConsent(AppContext& context, const consent::RegisterPreview& preview) {
  return exportToProgram(context, QStringLiteral("출금동의미등록목록"), [&](sheet::SheetWriter& writer) {
    QList<QVariantList> list;
    // Each preview row gives its institution, bank code, account and payer number in that order.
    for (const consent::PreviewRow& r : preview.rows()) list << QVariantList{r.institution, r.bankCode, r.account, r.payerNumber};
    return writeTitledExport(writer, false, consent::RegisterPreview::exportTitle(), consent::RegisterPreview::titles(),
                             listFeed(list), context.messages);
  });
}

bool exportConsentWorkbook(AppContext& context, db::Connection& connection) {
  return exportToProgram(context, QStringLiteral("출금동의신청"), consentWorkbookFill(connection, context.messages));
}

// With replace true an existing file at `path` is overwritten, and nothing is opened afterwards.
bool writeConsentRegisterFile(const QString& path, consent::ConsentRegister& screen, Messages& messages) {
  return writeWorkbook(path, true, messages, registerFill(screen, messages), nullptr);
}

bool writeConsentWorkbookFile(const QString& path, db::Connection& connection, Messages& messages) {
  return writeWorkbook(path, true, messages, consentWorkbookFill(connection, messages), nullptr);
}

}  // namespace imports
