#pragma once
// The fixed-width imports as the screens run them, over the user's dialogue: 자료변환 (데이타
// 읽기(*.prn)) of every batch and template detail screen, and 데이타 읽기 of the consent register
// through its layout dialog (a workbook or a text file). The dialogs are passed in, so that the
// commands run headless in tests.

#include <functional>

#include "client/import/ImportActions.h"

struct AppContext;

namespace batches {
class BatchDetails;
}
namespace consent {
class ConsentRegister;
}

namespace imports {

class LayoutEditor;
struct ImportGrid;

struct LayoutDialogs {
  // Runs the layout dialog over its logic; true when it ended with the preview applied.
  std::function<bool(LayoutEditor& editor)> layout;
  // The preview of a transfer layout: true when applied.
  std::function<bool(const ImportGrid& grid)> preview;
  // The consent import's preview with its checks.
  PreviewDialog consentPreview;
  // The payroll conversion's fund-kind choice.
  FundKindDialog fund;
  // 자금코드 of TfmCatcTong.
  std::function<void()> fundCodes;
};

// 자료변환 of a detail screen: the layout dialog of its kind, then the conversion into the open
// batch or template. True when rows were added.
bool convertIntoDetails(AppContext& context, batches::BatchDetails& details, const LayoutDialogs& dialogs);

// 데이타 읽기 of the consent register: TfmCatcTongRegister; the rows of the applied preview go to
// the register's import. The number of rows added.
int importConsentThroughLayouts(AppContext& context, consent::ConsentRegister& screen, const LayoutDialogs& dialogs);

}  // namespace imports
