#pragma once
// The screen logic of the bulk deposit detail screen (TfmTong2): the details of one header in a
// grid read lazily, browse and edit mode with the detail panel, continuous entry, and every
// command of its toolbar and pop-up menu. Closing it recounts the header.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "client/batches/BatchContext.h"
#include "client/batches/BatchSearch.h"
#include "client/batches/CodeNames.h"
#include "client/batches/DepositHeaders.h"
#include "client/batches/RowSet.h"

namespace batches {

enum class DetailCommand {
  Continuous, Insert, Edit, Delete, Copy, Convert, Search, FailedRows, Sort, SelectAll, BadAccount, ChangeAmount,
  Save, Cancel, Close
};

class DepositDetails;
// The file conversion of details (the import area plugs it in); true when details were added.
using DetailConversion = std::function<bool(DepositDetails& details)>;

class DepositDetails {
 public:
  static const QString kCaption;  // "대량입금-이체자료"

  DepositDetails(BatchContext& context, DetailOpening opening, DetailOrder order, DetailConversion conversion = {});
  ~DepositDetails();
  DepositDetails(const DepositDetails&) = delete;
  DepositDetails& operator=(const DepositDetails&) = delete;

  // Reads the code names and the details; the first detail becomes current.
  db::Status open();
  BatchContext& context() const { return context_; }
  // "대량입금-" + institution name + " 이체자료".
  const QString& caption() const { return opening_.title; }
  bool readOnly() const { return opening_.readOnly; }
  qint64 headerId() const { return opening_.headerId; }
  const QDate& headerDate() const { return opening_.headerDate; }
  const CodeNames& codes() const { return codes_; }
  // Reads the details again (after a conversion added some).
  db::Status refresh();

  // The grid.
  static const QStringList& columnTitles();
  int rowCount() const { return rows_.count(); }
  QString cellText(int row, int column);
  bool cellRightAligned(int column) const { return column == 5; }
  int currentRow() const { return current_; }
  qint64 currentId() const { return rows_.id(current_); }
  void setCurrentRow(int row);
  void setSelectedRows(const QList<int>& rows);
  const QList<int>& selectedRows() const { return selected_; }
  void clearSelection() { selected_.clear(); }
  QVariant rowValue(int row, const QString& field) { return rows_.value(row, field); }

  bool editing() const { return mode_ != Mode::Browse; }
  bool inserting() const { return mode_ == Mode::Insert; }
  bool isEnabled(DetailCommand command) const;
  const QString& focus() const { return focus_; }

  // Continuous entry: "개별입력" when off, "연속입력" when on.
  bool continuous() const { return continuous_; }
  QString continuousCaption() const;

  // The detail panel: "BankCode", "BankNo", "IcheMoney", "Bigo", "NapbuNo", "Gubun", "Kita",
  // "Salary" (1 to 3), and the read-only "YebuName", "IcheDate", "ResultName". The pending value
  // while editing, else the current row's (the account hyphenated, the amount formatted).
  QString value(const QString& field);
  QString setValue(const QString& field, const QString& text);
  void chooseBank(int index);
  void chooseFund(int index);
  void chooseSalary(int index);  // 0 급여, 1 비급여, 2 정부지원
  int bankIndex();
  int fundIndex();
  int salaryIndex();
  // "입금일자" while the current row's state is at most 2, "처리일자" when it is 3.
  QString dateCaption();

  // Commands; each does nothing when it is disabled.
  bool toggleContinuous();
  bool insert();
  bool edit();
  bool copy();
  bool save();
  void cancel();
  bool remove();
  bool convert();
  bool selectAll();
  bool changeAmount();
  bool findBadAccount();
  bool find(const DetailCriteria& criteria, bool fromFirst);
  void sort(DetailOrder order);
  DetailOrder order() const { return order_; }
  // Closing: a pending edit is cancelled and the header recounted.
  void closing();

  // Rows of the failed-rows view (TfmTongMic2) of this header.
  std::unique_ptr<RowSet> failedRows();

 private:
  enum class Mode { Browse, Insert, Edit };

  db::Status reload(qint64 keepId);
  bool refuse(const QString& message, const QString& field);
  void postFailed(const db::Status& status);
  QString detailLogLine(const QString& action, qint64 id);
  bool checkAndStore(qint64* id);

  BatchContext& context_;
  DetailOpening opening_;
  DetailOrder order_;
  DetailConversion conversion_;
  CodeNames codes_;
  RowSet rows_;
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
