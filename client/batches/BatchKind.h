#pragma once
// What differs between the batch kinds, as data: bulk deposit (대량입금), bulk withdrawal
// (대량출금) and apartment banking (아파트뱅킹), each as batches and as templates (그룹). The header
// and detail screen logic, the copies, the recount, the searches, the text file and the forms
// are written once over this description; a kind is one value below (BatchKind.cpp), so that
// what sets two kinds apart is read in one place and a fix to a shared rule reaches them all.
//
// A template kind is the same kind pointed at its template tables (GroupTo1/GroupTo2, ...), with
// the template screens' own captions, grids, panels and commands.

#include <QList>
#include <QString>
#include <QStringList>

#include "client/batches/BatchTables.h"
#include "client/batches/TextExport.h"

namespace batches {

enum class KindId { Deposit, Withdrawal, Apartment };

// A grid column: its title, the value it shows (a stored field or a display value, see
// DetailView.h), its width in pixels and whether it is right-aligned.
struct ColumnDef {
  QString title;
  QString value;
  int width;
  bool rightAligned = false;
  bool highlighted = false;  // blue on a light background
};

// A field of an edit panel.
struct PanelField {
  enum Type {
    Text,         // typed text, cut to maxChars characters and maxBytes CP949 bytes
    Latin,        // typed text without the input method (accounts, amounts, passwords)
    Bank,         // bank code with the list of bank names
    Fund,         // fund kind code with the list of fund names
    Salary,       // 급여 / 비급여 / 정부지원
    ReadOnly,     // shown, never typed
    Date,         // a date editor
    Institution,  // the institution list
    Password,     // masked, Latin
  };
  QString field;
  QString caption;
  Type type;
  int maxChars = 0;  // 0: no limit
  int maxBytes = 0;
  bool required = false;  // drawn in the highlight colour
  bool newRow = false;    // starts a new row of the panel
};

// An entry of a sort menu: its caption and the fields of the order.
struct SortChoice {
  QString caption;
  QStringList fields;
};

// The bank groups of the breakdown, as SQL conditions over BankCode.
struct BankGroups {
  QString central, member, other;
  static const BankGroups& deposit();     // 10-11 / 12-15 / other
  static const BankGroups& collection();  // 10, 11, 16 / 12-15 / below 10 or above 16
};

struct BatchKind {
  KindId id = KindId::Deposit;
  bool isTemplate = false;
  BatchTables tables;

  // The institution: its code column in UserCode, the password compared on save and the mother
  // account copied on save (empty: none).
  QString institutionColumn, passwordColumn, accountColumn;
  int toio = 0;  // TOIO written on save; 0: not written
  bool salary = false;
  QString remarkField;  // the header's remark: "Comment", "Bigo"; empty: none
  QString fundTable;    // "CodeV", "CodeT"
  // The bank codes the detail screen offers and accepts (inclusive); empty: every code.
  QString bankFrom, bankTo;
  bool collection = false;  // consent check and the fifteen-fund-kind limit
  bool isApartment = false;  // 동 and 호, the amount limit; batches take NapbuNo from 동 + 호
  bool mergedBanks = false;  // 21 and 26 become 88 on save and copy, 06 becomes 04 on a row copy
  bool insertDated = false;  // a new header gets the next business day as its transfer date
  bool rowLocks = false;     // detail commands follow the current row's state, not the header's
  bool templateToggle = false;  // the template screen toggles 송신대기/송신불가 as batches do
  bool failedRowsButton = true;  // 불능자료 on the toolbar (the pop-up menu always has it)
  const BankGroups* groups = nullptr;

  // Texts and screens.
  QString headerCaption;  // "대량입금-이용기관정보"
  QString detailCaption;  // "대량입금-이체자료"
  QString titlePrefix;    // "대량입금-": + institution or template name + " 이체자료"
  QString headerForm, detailForm;  // object names: "TfmTong1", "TfmTong2"
  QString dateCaption;    // the detail panel's date while the row is not yet processed; empty: none
  QString insertFocus;    // the field a new detail starts in
  QList<ColumnDef> headerColumns, detailColumns;
  QList<PanelField> headerPanel, detailPanel;
  QList<SortChoice> headerSorts, detailSorts;
  QList<ExportColumn> exportColumns;  // the text file of a batch (batches only)
  // 엑셀로 내보내기 of the details: headings, the values they show, the number-format columns.
  QStringList sheetHeadings, sheetValues;
  QList<int> sheetNumberColumns;  // zero-based

  static const BatchKind& deposit();
  static const BatchKind& withdrawal();
  static const BatchKind& apartment();
  static const BatchKind& of(KindId id, bool isTemplate = false);
  // The same kind over its template tables, and back.
  const BatchKind& templateKind() const { return of(id, true); }
  const BatchKind& batchKind() const { return of(id, false); }

  // "deposit", "withdrawal", "apartment" (the command line's names).
  QString name() const;
  bool hasBankRange() const { return !bankFrom.isEmpty(); }
  bool acceptsBank(const QString& code) const { return !hasBankRange() || (code >= bankFrom && code <= bankTo); }
  // The detail-search dialog matches 입주자명, 주민번호 and 계좌번호 exactly (apartments) rather than
  // fund kind, name and account by their beginnings.
  bool exactDetailSearch() const { return isApartment; }
  const PanelField* detailField(const QString& field) const;
};

}  // namespace batches
