#pragma once
// The screen logic of a batch detail screen of any kind (see BatchKind.h): TfmTong2, TfmTong22
// and TfmApt2 over the details of a batch, TfmGroupTong2, TfmGroupTong22 and TfmGroupApt2 over
// those of a template. The details of one header in a grid read lazily, browse and edit mode with
// the detail panel, continuous entry, the consent check of the collections, and every command of
// the toolbar and pop-up menu. Closing it recounts the header.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "client/batches/BatchContext.h"
#include "client/batches/BatchHeaders.h"
#include "client/batches/BatchHooks.h"
#include "client/batches/BatchKind.h"
#include "client/batches/BatchSearch.h"
#include "client/batches/CodeNames.h"
#include "client/batches/ConsentCheck.h"
#include "client/batches/RowSet.h"

namespace batches {

enum class DetailCommand {
  Continuous, Insert, Edit, Delete, Copy, Convert, ExportSheet, Search, FailedRows, Sort, SelectAll, BadAccount, ChangeAmount,
  Save, Cancel, Close
};

class BatchDetails {
 public:
  // `order`: an index into kind.detailSorts.
  BatchDetails(BatchContext& context, const BatchKind& kind, DetailOpening opening, int order, BatchHooks hooks = {});
  ~BatchDetails();
  BatchDetails(const BatchDetails&) = delete;
  BatchDetails& operator=(const BatchDetails&) = delete;

  // Reads the code names and the details; the first detail becomes current. Collections run
  // the batch-wide consent test.
  db::Status open();
  BatchContext& context() const { return context_; }
  const BatchKind& kind() const { return kind_; }
  // The kind's prefix + institution (template: group) name + " 이체자료".
  const QString& caption() const { return opening_.title; }
  bool readOnly() const { return opening_.readOnly; }
  qint64 headerId() const { return opening_.headerId; }
  const QDate& headerDate() const { return opening_.headerDate; }
  const CodeNames& codes() const { return codes_; }
  // Reads the details again (after a conversion added some).
  db::Status refresh();

  // The grid (columns: kind().detailColumns).
  int rowCount() const { return rows_.count(); }
  QString cellText(int row, int column);
  bool cellRightAligned(int column) const { return kind_.detailColumns.value(column).rightAligned; }
  // Drawn yellow with red text: the consent check is on and the row's consent is not complete.
  bool rowFlagged(int row) const;
  int currentRow() const { return current_; }
  qint64 currentId() const { return rows_.id(current_); }
  void setCurrentRow(int row);
  void setSelectedRows(const QList<int>& rows);
  const QList<int>& selectedRows() const { return selected_; }
  void clearSelection() { selected_.clear(); }
  QVariant rowValue(int row, const QString& field) { return rows_.value(row, field); }

  bool editing() const { return mode_ != Mode::Browse; }
  bool inserting() const { return mode_ == Mode::Insert; }
  // A command the kind's screen does not have is never offered nor enabled.
  bool offers(DetailCommand command) const;
  bool isEnabled(DetailCommand command) const;
  const QString& focus() const { return focus_; }

  // Continuous entry: "개별입력" when off, "연속입력" when on.
  bool continuous() const { return continuous_; }
  QString continuousCaption() const;

  // The detail panel (fields: kind().detailPanel). The pending value while editing, else the
  // current row's (the account hyphenated, the amount formatted).
  QString value(const QString& field);
  QString setValue(const QString& field, const QString& text);
  void chooseBank(int index);
  void chooseFund(int index);
  void chooseSalary(int index);  // 0 급여, 1 비급여, 2 정부지원
  int bankIndex();
  int fundIndex();
  int salaryIndex();
  // The kind's date caption ("입금일자", "출금일자") while the current row's state is at most 2,
  // "처리일자" when it is 3; empty for a screen without the date.
  QString dateCaption();
  // The largest amount of one apartment detail, in won (0: no limit).
  qint64 amountLimit() const { return amountLimit_; }

  // The consent check of the collection batches (출금 동의 등록여부 검사).
  bool offersConsentCheck() const { return kind_.collection && !kind_.isTemplate; }
  bool consentChecked() const { return consent_.loaded(); }
  // Ticking asks first; No leaves the box unticked. Returns whether the box is ticked now.
  bool setConsentCheck(bool on);
  // "출금동의 등록이 안된 데이타가 발견되었습니다" once a detail without consent was seen; it stays.
  const QString& statusLine() const { return statusLine_; }
  // The rows per status while the check is on.
  QString consentCounts() const { return consent_.countsText(); }

  // Commands; each does nothing when it is disabled.
  bool toggleContinuous();
  bool insert();
  bool edit();
  bool copy();
  bool save();
  void cancel();
  bool remove();
  bool convert();
  bool exportSheet();
  bool selectAll();
  bool changeAmount();
  bool findBadAccount();
  bool find(const DetailCriteria& criteria, bool fromFirst);
  void sort(int order);
  int order() const { return order_; }
  // Closing: a pending edit is cancelled and the header recounted. False when the screen must
  // stay open (a collection with more than fifteen fund kinds waiting).
  bool closing();

  // Rows of the failed-rows view (TfmTongMic2) of this header.
  std::unique_ptr<RowSet> failedRows();
  // The rows and columns of 엑셀로 내보내기 (collections), in the grid's order.
  SheetExport sheetExport();

 private:
  enum class Mode { Browse, Insert, Edit };

  db::Status reload(qint64 keepId);
  // After a change was stored: the rows again, and the consent of the batch.
  void changed(qint64 keepId);
  void testConsent();
  void loadConsent();
  bool refuse(const QString& message, const QString& field);
  void postFailed(const db::Status& status);
  QString detailLogLine(const QString& action, qint64 id);
  bool checkAndStore(qint64* id);
  bool checkAmount(qint64* amount);
  QStringList editedFields() const;
  int rowState() const;

  BatchContext& context_;
  const BatchKind& kind_;
  DetailOpening opening_;
  int order_;
  BatchHooks hooks_;
  CodeNames codes_;
  RowSet rows_;
  ConsentCheck consent_;
  QString statusLine_;
  qint64 amountLimit_ = 0;
  Mode mode_ = Mode::Browse;
  QHash<QString, QVariant> pending_;
  int current_ = -1;
  QList<int> selected_;
  QString focus_ = kGridFocus;
  bool continuous_ = false;
};

// The columns of the failed-rows view and their texts.
const QStringList& failedRowsTitles();
QString failedRowsCell(RowSet& rows, int row, int column, const CodeNames& codes, const AccountChecks& accounts);

}  // namespace batches
