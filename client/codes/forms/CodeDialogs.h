#pragma once
// How the main window opens the code dialogs. Each runs modally and returns whether a row was
// saved or deleted. After a dialog opened for editing closes, the data module re-reads its
// shared tables so that every lookup sees the changes (the main window rebuilds its code lists
// itself after the bank codes and the institution settings).

#include <QString>

#include "client/codes/RecordEditor.h"

struct AppContext;
class QWidget;
class ScreenCatalog;
namespace db {
class TDM1;
}

namespace codes {

// The institution settings (TfmCode1); an empty caption gives "이용자설정 (이용기관)".
bool openInstitutionDialog(AppContext& context, db::TDM1& data, OpenMode mode, QWidget* parent,
                           const QString& caption = QString());
// The code table of a menu selector (TfmCode2); `caption` is the entry's caption + " 설정" or
// " 보기". An unknown selector opens nothing.
bool openCodeTableDialog(AppContext& context, db::TDM1& data, int selector, OpenMode mode, const QString& caption,
                         QWidget* parent);
// The bank codes (TfmCode_Bank); an empty caption gives "은행 코드 설정" or "은행 코드 보기".
bool openBankCodeDialog(AppContext& context, db::TDM1& data, OpenMode mode, QWidget* parent,
                        const QString& caption = QString());

// Registers the three dialogs for their menu entries (bank codes, code tables, institutions),
// in edit or view mode as the entry says, with the entry's dialog caption.
void registerCodeDialogs(ScreenCatalog& catalog, AppContext& context, db::TDM1& data, QWidget* parent);

}  // namespace codes
