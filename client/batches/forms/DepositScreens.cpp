/*
 * Registers the single bulk-deposit header screen. registerDepositScreens builds a static Services
 * that holds the shared BatchContext and a DetailConversion. At each opening the factory reads
 * them through services() and wraps a DepositHeaders logic in a TfmTong1 form, handing it the
 * conversion held at that moment. setDepositConversion takes effect only after registration;
 * before it, services() is empty and the conversion is dropped.
 */
#include "client/batches/forms/DepositScreens.h"

#include <QCoreApplication>

#include "client/app/AppContext.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/app/calendar/BusinessCalendar.h"
#include "client/app/forms/ScreenCatalog.h"
#include "client/batches/forms/TfmTong1.h"
#include "client/db/TDM1.h"
#include "common/Messages.h"

namespace batches {
namespace {

// What the batch screens share for the whole run: the start's account checks and calendar,
// or, where the caller made none, our own.
struct Services {
  // Members initialise in declaration order, so the owned library, account checks and calendar
  // exist before context binds references to them. A library is loaded only when the app has no
  // account checks.
  Services(AppContext& app, db::TDM1& data)
      : kontra(app.accounts ? nullptr : std::make_unique<KontraLibrary>(QCoreApplication::applicationDirPath())),
        ownAccounts(kontra ? std::make_unique<AccountChecks>(*kontra, app.folders) : nullptr),
        ownCalendar(app.calendar ? nullptr : std::make_unique<BusinessCalendar>()),
        context{data,
                app.messages,
                app.choosers,
                app.log,
                app.clock,
                app.calendar ? *app.calendar : *ownCalendar,
                app.accounts ? *app.accounts : *ownAccounts,
                app.folders.program} {
    // A failed load is only logged; screens still open with the account checks built over the
    // library.
    if (kontra && !kontra->isLoaded()) app.log.log(kontra->errorMessage(), true);
  }
  std::unique_ptr<KontraLibrary> kontra;
  std::unique_ptr<AccountChecks> ownAccounts;
  std::unique_ptr<BusinessCalendar> ownCalendar;
  BatchContext context;
  // Starts default-constructed until setDepositConversion replaces it; screens opened earlier keep
  // what they were given.
  DetailConversion conversion;
};

std::unique_ptr<Services>& services() {
  static std::unique_ptr<Services> s;
  return s;
}

}  // namespace

void setDepositConversion(DetailConversion conversion) {
  // Before registration there are no services, so the conversion is discarded.
  if (services()) services()->conversion = std::move(conversion);
}

void registerDepositScreens(ScreenCatalog& catalog, AppContext& context, db::TDM1& data, QWidget* parent) {
  (void)parent;  // the main window puts the screen into its own sub-window
  services() = std::make_unique<Services>(context, data);
  // The factory holds the AppContext by reference, so the context must outlive the catalog; a
  // failed open is logged, shown as an error and yields no form.
  catalog.addScreen(WorkScreenKind::DepositHeaders, [&context](QWidget* screenParent) -> WorkScreenForm* {
    Services& s = *services();
    auto logic = std::make_unique<DepositHeaders>(s.context);
    if (const db::Status status = logic->open(); !status) {
      context.log.log(status.text(), true);
      context.messages.error(status.message);
      return nullptr;
    }
    return new TfmTong1(std::move(logic), s.conversion, screenParent);
  });
}

}  // namespace batches
