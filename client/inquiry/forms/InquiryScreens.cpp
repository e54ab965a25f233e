/*
 * Keeps one inquiry context for the whole program and registers one factory per family. Each
 * factory builds the list logic on that context, opens it and wraps it in the list form.
 */
#include "client/inquiry/forms/InquiryScreens.h"

#include <memory>

#include "client/app/AppContext.h"
#include "client/app/forms/ScreenCatalog.h"
#include "client/inquiry/forms/TfmReceivedList.h"
#include "common/Messages.h"

namespace inquiry {
namespace {

std::unique_ptr<InquiryContext>& shared() {
  static std::unique_ptr<InquiryContext> context;
  return context;
}

}  // namespace

void setDocumentPrinter(DocumentPrinter printer) {
  // Called before registerInquiryScreens, the printer is dropped; registering again replaces the
  // context together with its printer.
  if (shared()) shared()->printer = std::move(printer);
}

void registerInquiryScreens(ScreenCatalog& catalog, AppContext& context, db::TDM1& data) {
  shared() = std::make_unique<InquiryContext>(
      InquiryContext{data, context.messages, context.choosers, context.log, context.accounts, context.folders.program, {}});
  for (const Family family : families()) {
    catalog.addScreen(screenKind(family), [&context, family](QWidget* parent) -> WorkScreenForm* {
      auto logic = std::make_unique<ReceivedList>(*shared(), family);
      // A failed read is logged and shown, and no screen opens.
      if (const db::Status status = logic->open(); !status) {
        context.log.log(status.text(), true);
        context.messages.error(status.message);
        return nullptr;
      }
      return new TfmReceivedList(std::move(logic), parent);
    });
  }
}

}  // namespace inquiry
