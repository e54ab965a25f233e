/*
 * Registers one catalog entry for each batch kind and each batches-or-templates flag, six in all.
 * Each entry builds a BatchHeaders logic over a shared BatchContext and wraps it in a TfmTong1
 * form. The shared context lives in a static Services object that registerBatchScreens creates.
 * The factories read it through services() only when a screen opens, so registration must come
 * first, and a second registration replaces the services for screens opened after it. A failed
 * open is logged, shown as an error and yields no form.
 */
#include "client/batches/forms/BatchScreens.h"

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
  // Members initialise in declaration order, so kontra, ownAccounts and ownCalendar exist before
  // context binds references to them. A library is loaded only when the app has no account checks,
  // and ownAccounts is then built over it whether or not loading succeeded.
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
                app.folders.program,
                app.folders.settingsFile} {
    // A library that failed to load is only logged; screens still open with the account checks
    // built over it.
    if (kontra && !kontra->isLoaded()) app.log.log(kontra->errorMessage(), true);
  }
  std::unique_ptr<KontraLibrary> kontra;
  std::unique_ptr<AccountChecks> ownAccounts;
  std::unique_ptr<BusinessCalendar> ownCalendar;
  BatchContext context;
};

std::unique_ptr<Services>& services() {
  static std::unique_ptr<Services> s;
  return s;
}

}  // namespace

// Six static slots live for the whole run. The slot is the kind's id as an int, plus 3 for
// templates, so an id casting to 1 with isTemplate set lands in slot 4.
BatchHooks& batchHooks(const BatchKind& kind) {
  static BatchHooks hooks[6];
  return hooks[static_cast<int>(kind.id) + (kind.isTemplate ? 3 : 0)];
}

void registerBatchScreens(ScreenCatalog& catalog, AppContext& context, db::TDM1& data, QWidget* parent) {
  (void)parent;  // the main window puts the screen into its own sub-window
  services() = std::make_unique<Services>(context, data);
  for (KindId id : {KindId::Deposit, KindId::Withdrawal, KindId::Apartment}) {
    for (bool templates : {false, true}) {
      const BatchKind& kind = BatchKind::of(id, templates);
      // The factory holds the AppContext by reference, so the context must outlive the catalog; a
      // new logic is built at each opening from whatever services() holds then.
      catalog.addScreen(workScreenKind(kind), [&context, &kind](QWidget* screenParent) -> WorkScreenForm* {
        auto logic = std::make_unique<BatchHeaders>(services()->context, kind, batchHooks(kind));
        if (const db::Status status = logic->open(); !status) {
          context.log.log(status.text(), true);
          context.messages.error(status.message);
          return nullptr;
        }
        return new TfmTong1(std::move(logic), screenParent);
      });
    }
  }
}

}  // namespace batches
