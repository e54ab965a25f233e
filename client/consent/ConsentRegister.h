#pragma once
// The screen logic of the consent register (TfmTongRegister, "출금동의 등록/해지"): the rows of
// TongRegister in a grid read lazily, browse and edit mode with the entry panel, single and
// continuous entry, the status actions, the status filter with its counts, sorting, searching,
// the failed rows, and the entries the spreadsheet import and export plug into. It asks the user
// only through Messages and answers a refused save with the message and the field to focus.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "client/batches/RowSet.h"
#include "client/consent/RegisterChecks.h"
#include "client/consent/RegisterContext.h"
#include "client/consent/RegisterImport.h"
#include "client/consent/StatusActions.h"

namespace consent {

enum class RegisterCommand {
  Continuous, Insert, Edit, Delete, Import, Export, Search, FailedRows, Sort, Save, Cancel, Close,
  RequestCancellation, RequestRegistration, SelectAll, ResetWaiting, Filter
};
enum class RegisterOrder { None, Account, StatusSendDate };

// The focus target of the grid; every other target is a field name.
inline const QString kGridFocus = QStringLiteral("grid");

// The search dialog's fields; a field left empty is ignored, a filled one must equal the row's.
struct RegisterCriteria {
  QString name;
  QString residentNumber;
  QString account;
  QString payer;
};

class ConsentRegister;

// The spreadsheet functions of 자료변환, plugged in by the spreadsheet area: the import runs its
// dialog and hands the preview's rows to importRows(); the export writes exportHeadings() and
// the rows of forEachExportRow(). Each returns true when it did something. Until they are
// plugged in, the two menu items say so.
struct RegisterSpreadsheet {
  std::function<bool(ConsentRegister&)> importRows;
  std::function<bool(ConsentRegister&)> exportList;
};

class ConsentRegister {
 public:
  explicit ConsentRegister(RegisterContext& context, RegisterSpreadsheet spreadsheet = {});
  ~ConsentRegister();
  ConsentRegister(const ConsentRegister&) = delete;
  ConsentRegister& operator=(const ConsentRegister&) = delete;

  // Reads the bank codes, the institutions, the rows and the counts; the first row is current.
  db::Status open();
  RegisterContext& context() const { return context_; }
  static QString caption() { return registerCaption(); }
  const BankNames& banks() const { return banks_; }

  // The grid.
  static const QStringList& columnTitles();
  int rowCount() const { return rows_.count(); }
  QString cellText(int row, int column);
  int currentRow() const { return current_; }
  qint64 currentId() const { return rows_.id(current_); }
  qint64 rowId(int row) const { return rows_.id(row); }
  QVariant rowValue(int row, const QString& field) { return rows_.value(row, field); }
  // Ignored while editing.
  void setCurrentRow(int row);
  void setSelectedRows(const QList<int>& rows);
  const QList<int>& selectedRows() const { return selected_; }
  void clearSelection() { selected_.clear(); }
  // "선택갯수:[" + selected + "]/[" + rows + "]".
  QString selectionText() const;

  // Modes and commands.
  bool editing() const { return mode_ != Mode::Browse; }
  bool inserting() const { return mode_ == Mode::Insert; }
  bool isEnabled(RegisterCommand command) const;
  const QString& focus() const { return focus_; }
  bool continuous() const { return continuous_; }
  // "개별입력" when off, "연속입력" when on.
  QString continuousCaption() const;

  // The entry panel. Fields: "Bankcd", "Bankno", "NAME", "Giganid", "RequestDate" (YYYY-MM-DD),
  // "JuminNO", "NapbuNO", and shown only: "Autoichedate" ("사용안함(기본:0)"), "Senddate",
  // "cStatus", "cResultCD", "Receivedate". The pending value while editing, else the current
  // row's (the account with the bank's hyphens).
  QString value(const QString& field);
  // Takes typed text and returns what the field keeps.
  QString setValue(const QString& field, const QString& text);
  const QList<InstitutionEntry>& institutions() const { return institutions_; }
  int institutionIndex();
  void chooseInstitution(int index);
  int bankIndex();
  void chooseBank(int index);

  // Commands; each does nothing when it is disabled.
  bool toggleContinuous();
  bool insert();
  bool edit();
  bool save();
  void cancel();
  bool remove();
  bool requestRegistration() { return statusAction(StatusAction::Register); }
  bool requestCancellation() { return statusAction(StatusAction::Cancel); }
  bool resetToWaiting() { return statusAction(StatusAction::Reset); }
  // 전체 선택/해제: selects every row, or clears the selection when every row is selected.
  bool toggleSelectAll();
  bool find(const RegisterCriteria& criteria, bool fromFirst);
  void sort(RegisterOrder order);
  RegisterOrder order() const { return order_; }

  // The status filter: 0-7, or -1 for 전체 (every row).
  void setStatusFilter(int status);
  int statusFilter() const { return filter_; }
  const StatusCounts& counts() const { return counts_; }
  // "등록대기(12)", ...; "전체(n)".
  QString statusItemText(int status) const;
  QString allItemText() const;

  // 자료변환 ▸ 데이타 읽기 and 엑셀로 내보내기.
  bool importWorkbook();
  bool exportList();
  // The import's entry: the rows of the import preview (see RegisterImport.h) added to the
  // register with its report; the screen then shows them. `rowNumbers`: the workbook row of each
  // grid row from 1, so that the report names the rows as the preview showed them.
  ImportOutcome importRows(const QList<QStringList>& grid, const QString& layoutName, const QList<int>& rowNumbers = {});
  // The export's entry: the rows shown, in grid order, as exportCells() gives them; stops when
  // `row` returns false. The number of rows given.
  int forEachExportRow(const std::function<bool(const QStringList& cells)>& row);

  // 불능자료: the rows the bank refused (등록오류, 해지오류), in grid order.
  std::unique_ptr<batches::RowSet> failedRows();
  static const QStringList& failedRowsTitles();
  QString failedRowsCell(batches::RowSet& rows, int row, int column);

  // The screen is closing: a pending edit is discarded.
  void closing() { cancel(); }

 private:
  enum class Mode { Browse, Insert, Edit };

  db::Status reload(qint64 keepId);
  void refreshCounts();
  bool refuse(const QString& message, const QString& field);
  void postFailed(const db::Status& status);
  bool lockedAmong(const QList<qint64>& ids);
  QList<qint64> selectedIds() const;
  bool statusAction(StatusAction action);
  bool checkAndStore(qint64* id);
  QString rowLogLine(const QString& action, qint64 id);

  RegisterContext& context_;
  RegisterSpreadsheet spreadsheet_;
  BankNames banks_;
  batches::RowSet rows_;
  QList<InstitutionEntry> institutions_;
  StatusCounts counts_;
  Mode mode_ = Mode::Browse;
  QHash<QString, QVariant> pending_;
  int current_ = -1;
  QList<int> selected_;
  QString focus_ = kGridFocus;
  bool continuous_ = false;
  int filter_ = -1;
  RegisterOrder order_ = RegisterOrder::None;
};

}  // namespace consent
