#pragma once
// The screen logic of the bulk deposit header screen (TfmTong1): the batch headers of Tong1 in
// a grid, browse and edit mode with the header panel, and every command of its toolbar and
// pop-up menu. It asks the user only through Messages, reads the time only from the Clock, and
// answers a refused save with the message and the field to focus.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

#include "client/batches/BatchContext.h"
#include "client/batches/BatchSearch.h"
#include "client/batches/RowSet.h"
#include "client/batches/TextExport.h"

namespace batches {

enum class HeaderCommand {
  Insert, Edit, Delete, CopyAll, CopyFailed, Details, Search, Sort, Results, Print, Group, PrintList, Save, Cancel, Close
};
enum class HeaderOrder { None, Institution, TransferDate, SendDate, State };
enum class DetailOrder { None, Account, FundKind };

// The focus target of the grid; every other target is a field name ("GiganID10", "Pass",
// "IcheDate", "Comment").
inline const QString kGridFocus = QStringLiteral("grid");

struct Institution {
  QString name;
  QString code;      // ToID10, trimmed
  QString password;  // TOPASS
  QString account;   // BankNoT1
};

struct TemplateItem {
  QString caption;  // GroupName + five blanks + '\b' + TotNo + "건"
  qint64 id;
};

// What the detail screen opens on.
struct DetailOpening {
  qint64 headerId = -1;
  bool readOnly = false;
  QString institutionName;
  QDate headerDate;
  QString title;  // "대량입금-" + institution name + " 이체자료"
};

// 결과보기: count and amount of 전체, 중앙회, 회원조합, 타행 and 이체불능.
struct ResultSummary {
  struct Line {
    QString title;
    qint64 count;
    qint64 amount;
  };
  QList<Line> lines;
};

class DepositHeaders {
 public:
  static const QString kCaption;  // "대량입금-이용기관정보"

  explicit DepositHeaders(BatchContext& context);
  ~DepositHeaders();
  DepositHeaders(const DepositHeaders&) = delete;
  DepositHeaders& operator=(const DepositHeaders&) = delete;

  // Reads the institutions, the templates and the headers; the first header becomes current.
  db::Status open();
  BatchContext& context() const { return context_; }

  // The grid.
  static const QStringList& columnTitles();
  int rowCount() const { return rows_.count(); }
  QString cellText(int row, int column);
  bool cellRightAligned(int column) const { return column == 1 || column == 2; }
  int currentRow() const { return current_; }
  qint64 currentId() const { return rows_.id(current_); }
  // Ignored while editing.
  void setCurrentRow(int row);
  void setSelectedRows(const QList<int>& rows);
  const QList<int>& selectedRows() const { return selected_; }
  void clearSelection() { selected_.clear(); }
  // A stored field of a row (null when out of range).
  QVariant rowValue(int row, const QString& field);

  // Modes and commands.
  bool editing() const { return mode_ != Mode::Browse; }
  bool inserting() const { return mode_ == Mode::Insert; }
  bool isEnabled(HeaderCommand command) const;
  const QString& focus() const { return focus_; }

  // The header panel.
  const QList<Institution>& institutions() const { return institutions_; }
  // The index of the shown header's institution in institutions(), -1 for none.
  int institutionIndex() const;
  void chooseInstitution(int index);
  // "GiganID10", "Pass", "MoBankNoTxt", "IcheDate", "Comment": the pending value while editing,
  // else the current row's.
  QString value(const QString& field);
  // Takes typed text ("Pass", "IcheDate", "Comment") and returns what the field keeps.
  QString setValue(const QString& field, const QString& text);

  // Commands. Each does nothing when it is disabled.
  bool insert();
  bool edit();
  bool save();
  void cancel();
  bool removeSelected();
  bool copy(bool failedOnly);
  // Saves a pending edit first; what the detail screen opens on, or nothing.
  std::optional<DetailOpening> details();
  // After the detail screen closed: the headers are read again.
  void detailsClosed(qint64 headerId);
  // The double click: 송신대기 <-> 송신불가 of a header and its details.
  bool toggle(int row);
  const QList<TemplateItem>& templates() const { return templates_; }
  bool copyTemplate(qint64 templateId);
  // Search from the first row or from the row after the current one; the match becomes current.
  // A date that is no date is refused with its message; `dateFocus` then names it ("from",
  // "to").
  bool find(const HeaderCriteria& criteria, bool fromFirst, QString* dateFocus = nullptr);
  void sort(HeaderOrder order);
  HeaderOrder order() const { return order_; }
  // The detail order chosen on the detail screen (it also orders the printed details).
  DetailOrder detailOrder() const { return detailOrder_; }
  void setDetailOrder(DetailOrder order) { detailOrder_ = order; }
  std::optional<ResultSummary> results();
  // The print dialog's choices; print() runs them for the current header after the dialog was
  // accepted. Printing on paper is not available yet; the text file is.
  TFBPrintOption& printOption() { return printOption_; }
  bool printerAvailable() const { return false; }
  bool print();
  bool printList();
  // The screen is closing: a pending edit is discarded.
  void closing();

 private:
  enum class Mode { Browse, Insert, Edit };

  db::Status reload(qint64 keepId);
  const Institution* institutionFor(const QString& code) const;
  bool checkAndStore();
  bool refuse(const QString& message, const QString& field);
  void postFailed(const db::Status& status);
  QDate pendingDate() const;
  void log(const QString& line) const;
  QString titleFor(const QString& code) const;
  bool writeFile(RowSet& details, const QString& fileName);

  BatchContext& context_;
  RowSet rows_;
  QList<Institution> institutions_;
  QList<TemplateItem> templates_;
  Mode mode_ = Mode::Browse;
  QHash<QString, QVariant> pending_;
  int current_ = -1;
  QList<int> selected_;
  QString focus_ = kGridFocus;
  HeaderOrder order_ = HeaderOrder::None;
  DetailOrder detailOrder_ = DetailOrder::None;
  TFBPrintOption printOption_;
};

// The detail order's fields (after the header key).
QStringList detailOrderFields(DetailOrder order);
// The post failure's message: "코드가 중복됩니다." for a key violation, "필수항목이 누락되었습니다."
// for an empty or malformed field; nothing for any other failure (shown as it is).
std::optional<QString> postFailureMessage(const db::Status& status);

}  // namespace batches
