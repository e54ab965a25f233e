/*
 * Connects the report makers to the screens that ask for output. It installs print and list hooks
 * on the deposit, withdrawal and apartment batch kinds, and a document printer on the inquiry
 * screens. Each hook makes a report from the current connection and header, then passes it to
 * output(). output() either reports a failed make or opens a ReportOutput parented to the active
 * window. The hooks capture context by reference, so it must outlive them.
 */
#include "client/reports/forms/ReportScreens.h"

#include <QApplication>

#include "client/app/AppContext.h"
#include "client/batches/BatchHeaders.h"
#include "client/batches/forms/BatchScreens.h"
#include "client/db/TDM1.h"
#include "client/inquiry/forms/InquiryScreens.h"
#include "client/reports/Report.h"
#include "client/reports/forms/ReportOutput.h"
#include "common/Messages.h"

namespace reports {
namespace {

// The dialogs belong to the window the command came from.
QWidget* dialogParent(QWidget* fallback) {
  // An open modal dialog wins over the active window. The given fallback is used only when neither
  // exists.
  QWidget* active = QApplication::activeModalWidget();
  if (!active) active = QApplication::activeWindow();
  return active ? active : fallback;
}

// Shows or prints a report that was made; tells a failure to make it.
bool output(AppContext& context, MadeReport made, bool preview, QWidget* parent) {
  if (!made.report) {
    // No report means the make failed: its status is logged and shown, and nothing is printed.
    context.log.log(made.status.text(), true);
    context.messages.error(made.status.message);
    return false;
  }
  ReportOutput out(context.messages, context.choosers, context.folders.program, dialogParent(parent));
  // The preview flag chooses between the preview dialog and printing straight through the print
  // dialog.
  return preview ? out.preview(*made.report) : out.print(*made.report);
}

}  // namespace

void registerReports(AppContext& context, db::TDM1& data, QWidget* parent) {
  for (batches::KindId id : {batches::KindId::Deposit, batches::KindId::Withdrawal, batches::KindId::Apartment}) {
    batches::BatchHooks& hooks = batches::batchHooks(batches::BatchKind::of(id));
    // The batch report is made from the header screen's own connection, current header id and
    // accounts, with the detail rows passed by address.
    hooks.print = [&context, parent](batches::BatchHeaders& headers, batches::RowSet& details, const batches::TFBPrintOption& option) {
      batches::BatchContext& c = headers.context();
      return output(context,
                    makeBatchReport(c.data.connection(), headers.kind(), headers.currentId(), option.style, &details, &c.accounts),
                    option.preview, parent);
    };
    // The list of every header goes to the preview, from which it is printed or saved.
    hooks.printList = [&context, parent](batches::BatchHeaders& headers) {
      batches::BatchContext& c = headers.context();
      return output(context, makeHeaderList(c.data.connection(), headers.kind(), &c.accounts), true, parent);
    };
  }
  // data is captured by reference, and its connection is read each time a document is printed.
  inquiry::setDocumentPrinter([&context, &data, parent](const inquiry::DocumentPrint& request) {
    return output(context,
                  makeDocumentReport(data.connection(), request.family, request.headerId, request.style, &request.details,
                                     context.accounts),
                  request.preview, parent);
  });
}

}  // namespace reports
