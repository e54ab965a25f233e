#pragma once
// How the main window opens the inquiry screens: picture button 4 and "CMS 자금수납 조회" the
// collections, picture button 5 and "통장 거래내역 조회" the passbook, "CMS 받을어음 조회" the
// notes receivable, each as the work screen.

#include "client/inquiry/InquiryContext.h"

struct AppContext;
class QWidget;
class ScreenCatalog;

namespace inquiry {

// Registers the three list screens.
void registerInquiryScreens(ScreenCatalog& catalog, AppContext& context, db::TDM1& data);

// The printed reports plug their printer in here; until then a printer output of 출 력 says
// that printing comes later.
void setDocumentPrinter(DocumentPrinter printer);

}  // namespace inquiry
