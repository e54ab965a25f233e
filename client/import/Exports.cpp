#include "client/import/Exports.h"

#include <QDir>
#include <functional>

#include "client/app/AppContext.h"
#include "client/batches/BatchHooks.h"
#include "client/consent/RegisterPreview.h"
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
  if (written) *written = writer.path();
  return true;
}

bool exportToProgram(AppContext& context, const QString& what, const Fill& fill) {
  QDir().mkpath(context.folders.temp);
  QString path;
  if (!writeWorkbook(workbookPath(context.folders.temp, what, context.clock.now()), false, context.messages, fill, &path))
    return false;
  sheet::SpreadsheetProgram program(context.shell);
  if (!program.open(path)) context.messages.information(sheet::SpreadsheetProgram::notOpenedMessage(path));
  return true;
}

// The rows of a detail screen's sheet, all as texts.
class SheetRows final : public ExportRows {
 public:
  explicit SheetRows(const batches::SheetExport& sheet) : sheet_(sheet) {}
  bool next(QVariantList* values) override {
    if (at_ >= sheet_.rowCount || !sheet_.row) return false;
    values->clear();
    for (const QString& cell : sheet_.row(at_++)) values->append(cell);
    return true;
  }

 private:
  const batches::SheetExport& sheet_;
  int at_ = 0;
};

Fill registerFill(db::Connection& connection, const AccountChecks* accounts, Messages& messages, const RegisterView& view) {
  return [&connection, accounts, &messages, view](sheet::SheetWriter& writer) {
    RegisterRows rows(connection, accounts, view);
    return writeListExport(writer, ListLayout::consentRegister(), rows, messages);
  };
}

Fill consentWorkbookFill(db::Connection& connection, Messages& messages) {
  return [&connection, &messages](sheet::SheetWriter& writer) {
    ListRows rows(consentSampleRows(connection));
    return writeTitledExport(writer, true, consentInstructions(), consentHeadings(), rows, messages);
  };
}

}  // namespace

QString workbookPath(const QString& folder, const QString& what, const QDateTime& at) {
  return QDir(folder).filePath(what + at.toString(QStringLiteral("_yyyyMMdd_HHmmss")) + QStringLiteral(".xlsx"));
}

bool exportConsentRegister(AppContext& context, db::Connection& connection, const RegisterView& view) {
  return exportToProgram(context, QStringLiteral("출금동의등록"), registerFill(connection, context.accounts, context.messages, view));
}

bool exportBatchDetails(AppContext& context, const batches::SheetExport& sheet, const QString& what) {
  return exportToProgram(context, what, [&](sheet::SheetWriter& writer) {
    SheetRows rows(sheet);
    return writeListExport(writer, ListLayout{sheet.headings, sheet.numberColumns, false}, rows, context.messages);
  });
}

bool exportWithoutConsent(AppContext& context, const consent::RegisterPreview& preview) {
  return exportToProgram(context, QStringLiteral("출금동의미등록목록"), [&](sheet::SheetWriter& writer) {
    QList<QVariantList> list;
    for (const consent::PreviewRow& r : preview.rows()) list << QVariantList{r.institution, r.bankCode, r.account, r.payerNumber};
    ListRows rows(list);
    return writeTitledExport(writer, false, consent::RegisterPreview::exportTitle(), consent::RegisterPreview::titles(), rows,
                             context.messages);
  });
}

bool exportConsentWorkbook(AppContext& context, db::Connection& connection) {
  return exportToProgram(context, QStringLiteral("출금동의신청"), consentWorkbookFill(connection, context.messages));
}

bool writeConsentRegisterFile(const QString& path, db::Connection& connection, const AccountChecks* accounts,
                              Messages& messages, const RegisterView& view) {
  return writeWorkbook(path, true, messages, registerFill(connection, accounts, messages, view), nullptr);
}

bool writeConsentWorkbookFile(const QString& path, db::Connection& connection, Messages& messages) {
  return writeWorkbook(path, true, messages, consentWorkbookFill(connection, messages), nullptr);
}

}  // namespace imports
