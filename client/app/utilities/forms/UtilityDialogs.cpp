/*
 * Registers the menu actions for the small utilities with the screen catalog. Each action builds
 * its dialog or runs its conversion when chosen. Dialogs run modally on the stack and are gone
 * when the action returns.
 */
#include "client/app/utilities/forms/UtilityDialogs.h"


#include "client/app/AppContext.h"
#include "client/app/AppNames.h"
#include "client/app/forms/ScreenCatalog.h"
#include "client/app/utilities/LivestockConversion.h"
#include "client/app/utilities/MemoEditor.h"
#include "client/app/utilities/UsageInfo.h"
#include "client/app/utilities/forms/TfmAbout.h"
#include "client/app/utilities/forms/TfmMemo.h"
#include "client/app/utilities/forms/TfmUsageInfo.h"
#include "client/db/Sql.h"
#include "client/db/TDM1.h"

namespace utilities {
namespace {

// A database error is turned into no value, which the usage lines show as unreadable instead of
// failing the dialog.
std::optional<qint64> institutionCount(db::TDM1& data) {
  try {
    return data.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM UserCode")).toLongLong();
  } catch (const db::DbError&) {
    return std::nullopt;
  }
}

void openMemo(AppContext& context, MemoEditor::Mode mode, QWidget* parent) {
  // The editor lives on the stack for the dialog's modal run, and the dialog holds it only by
  // reference.
  MemoEditor editor(mode, context.messages, context.choosers, context.folders.program);
  editor.start();
  TfmMemo dialog(editor, parent);
  dialog.exec();
}

}  // namespace

void registerUtilities(ScreenCatalog& catalog, AppContext& context, db::TDM1& data, QWidget* parent) {
  // The context and data are captured by reference, so they must outlive the catalog's actions.
  // The institution count is taken again each time the dialog is opened.
  catalog.setAction(::Command::UsageInfo, [&context, &data, parent](const MenuItem&) {
    TfmUsageInfo dialog(usageInformation(context, institutionCount(data)), context.clock, parent);
    dialog.exec();
  });
  catalog.setAction(::Command::About, [parent](const MenuItem&) {
    TfmAbout dialog(app::kTitle, parent);
    dialog.exec();
  });
  catalog.setAction(::Command::MemoEditor,
                    [&context, parent](const MenuItem&) { openMemo(context, MemoEditor::Mode::Memo, parent); });
  catalog.setAction(::Command::NoticeViewer,
                    [&context, parent](const MenuItem&) { openMemo(context, MemoEditor::Mode::Notice, parent); });
  // The conversions report through context.messages and take no parent widget.
  catalog.setAction(::Command::LivestockToCentre, [&context, &data](const MenuItem&) {
    requestLivestockConversion(context.messages, data.connection(), context.folders.program);
  });
  catalog.setAction(::Command::LivestockToAccounts, [&context, &data](const MenuItem&) {
    applyLivestockAnswer(context.messages, data.connection(), context.folders.program);
  });
}

}  // namespace utilities
