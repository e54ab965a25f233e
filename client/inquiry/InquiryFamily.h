#pragma once
// The three inquiry families of received account data as data: CMS collections (Hyun1/Hyun2),
// CMS notes receivable (Eum1/Eum2) and passbook transactions (Ilban1/Ilban2). One description
// per family holds everything its screens differ in (tables, key, captions, grid columns,
// panel fields, result-dialog lines, search fields, sort orders, print styles, text-export
// columns); one piece of screen logic and one set of forms serve all three.
//
// Column and field values name either a stored field or a display value (see DisplayValues.h).

#include <QList>
#include <QString>
#include <QStringList>

#include "client/batches/TextExport.h"

namespace inquiry {

enum class Family { Collections, Notes, Passbook };

struct GridColumn {
  QString title;
  QString value;  // stored field or display value
  bool rightAligned = false;
  int width = 90;  // pixels
};

// A read-only field of a detail screen's panel: one value, or a code and its name.
struct PanelField {
  QString label;
  QStringList values;
};

// A line of the result dialog: a count, an amount, or both.
struct ResultLine {
  QString label;
  QString countField;   // empty: no count on this line
  QString amountField;  // empty: no amount on this line
};

// A detail search field; an empty label hides it.
struct SearchField {
  QString label;
  QString field;
};

struct SortOrder {
  QString caption;
  QStringList fields;  // after the document key
};

struct FamilyDescription {
  Family family;
  QString headerTable, detailTable;
  QString key;        // header identifier, also the detail's link field
  QString detailKey;  // the detail table's own key
  QString institutionField;

  // Class names of the forms (their object names) and captions.
  QString listForm, detailForm, resultForm;
  QString listCaption, detailCaption, resultCaption;
  QString detailsHint;  // the hint of 세부정보

  QList<GridColumn> listColumns;
  QList<GridColumn> detailColumns;
  QList<PanelField> panel;
  QString resultCountTitle, resultAmountTitle;
  QList<ResultLine> results;

  SearchField firstSearch;  // hidden for the passbook
  SearchField secondSearch;
  bool clearSelectionAfterSearch = true;

  QList<SortOrder> orders;  // the first is "정렬 안함"
  bool offersListStyle = true;  // 목록출력 among the print styles
  QList<batches::ExportColumn> exportColumns;
};

const FamilyDescription& description(Family family);
const QList<Family>& families();

// The family's command-line name: "cms", "notes", "bankbook".
QString familyName(Family family);

}  // namespace inquiry
