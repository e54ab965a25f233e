#pragma once
// The screen logic of a batch header screen of any kind (see BatchKind.h): TfmTong1, TfmTong21
// and TfmApt1 over their batches, TfmGroupTong1, TfmGroupTong21 and TfmGroupApt1 over their
// templates. The headers in a grid, browse and edit mode with the header panel, and every
// command of the toolbar and pop-up menu. It asks the user only through Messages, reads the time
// only from the Clock, and answers a refused save with the message and the field to focus.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

#include "client/batches/BatchContext.h"
#include "client/batches/BatchHooks.h"
#include "client/batches/BatchKind.h"
#include "client/batches/BatchSearch.h"
#include "client/batches/RowSet.h"
#include "client/batches/TextExport.h"

namespace batches {

enum class HeaderCommand {
  Insert, Edit, Delete, CopyAll, CopyFailed, Duplicate, Details, Search, Sort, Results, Print, Group, PrintList, Save, Cancel,
  Close
};

// The focus target of the grid; every other target is a field name of the panel ("GiganID10",
// "Pass", "IcheDate", "Comment", "GroupName", ...).
inline const QString kGridFocus = QStringLiteral("grid");

struct Institution {
  QString name;
  QString code;      // the kind's code column, trimmed
  QString password;  // the kind's password column
  QString account;   // the kind's mother account; empty for apartments
};

struct TemplateItem {
  QString caption;  // GroupName + five blanks + '\b' + TotNo + "건"
  qint64 id;
};

// What the detail screen opens on.
struct DetailOpening {
  qint64 headerId = -1;
  bool readOnly = false;  // the header was sent
  QString institutionName;
  QDate headerDate;
  QString title;  // the kind's prefix + institution (template: group) name + " 이체자료"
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

class BatchHeaders {
 public:
  BatchHeaders(BatchContext& context, const BatchKind& kind, BatchHooks hooks = {});
  ~BatchHeaders();
  BatchHeaders(const BatchHeaders&) = delete;
  BatchHeaders& operator=(const BatchHeaders&) = delete;

  // Reads the institutions, the templates and the headers; the first header becomes current.
  db::Status open();
  BatchContext& context() const { return context_; }
  const BatchKind& kind() const { return kind_; }
  const BatchHooks& hooks() const { return hooks_; }
  const QString& caption() const { return kind_.headerCaption; }

  // The grid (columns: kind().headerColumns).
  int rowCount() const { return rows_.count(); }
  QString cellText(int row, int column);
  bool cellRightAligned(int column) const;
  int currentRow() const { return current_; }
  qint64 currentId() const { return rows_.id(current_); }
  // Ignored while editing.
  void setCurrentRow(int row);
  void setSelectedRows(const QList<int>& rows);
  const QList<int>& selectedRows() const { return selected_; }
  void clearSelection() { selected_.clear(); }
  // A stored field of a row (null when out of range).
  QVariant rowValue(int row, const QString& field);

  // Modes and commands. A command the kind's screen does not have is never enabled.
  bool editing() const { return mode_ != Mode::Browse; }
  bool inserting() const { return mode_ == Mode::Insert; }
  bool offers(HeaderCommand command) const;
  bool isEnabled(HeaderCommand command) const;
  const QString& focus() const { return focus_; }

  // The header panel (fields: kind().headerPanel).
  const QList<Institution>& institutions() const { return institutions_; }
  // The index of the shown header's institution in institutions(), -1 for none.
  int institutionIndex() const;
  void chooseInstitution(int index);
  // "GiganID10", "code", "Pass", "MoBankNoTxt", "IcheDate", "Comment", "Bigo", "GroupName": the
  // pending value while editing, else the current row's.
  QString value(const QString& field);
  // Takes typed text and returns what the field keeps.
  QString setValue(const QString& field, const QString& text);

  // Commands. Each does nothing when it is disabled.
  bool insert();
  bool edit();
  bool save();
  void cancel();
  bool removeSelected();
  // Batches: 복사 ▸ 전 체 자 료 / 불 능 자 료.
  bool copy(bool failedOnly);
  // Templates: 복사, a duplicate of the current template.
  bool duplicate();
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
  // An index into kind().headerSorts.
  void sort(int order);
  int order() const { return order_; }
  // The detail order chosen on the detail screen, an index into kind().detailSorts (it also
  // orders the printed details).
  int detailOrder() const { return detailOrder_; }
  void setDetailOrder(int order) { detailOrder_ = order; }
  std::optional<ResultSummary> results();
  // The print dialog's choices; print() runs them for the current header after the dialog was
  // accepted: the text file here, the printer through the print hook.
  TFBPrintOption& printOption() { return printOption_; }
  bool printerAvailable() const { return static_cast<bool>(hooks_.print); }
  bool print();
  bool printList();
  // The screen is closing: a pending edit is discarded.
  void closing();

 private:
  enum class Mode { Browse, Insert, Edit };

  db::Status reload(qint64 keepId);
  const Institution* institutionFor(const QString& code) const;
  bool checkAndStore();
  bool store();
  bool refuse(const QString& message, const QString& field);
  void postFailed(const db::Status& status);
  void copyFailed(qint64 newId, qint64 rows, const QString& what);
  QDate pendingDate() const;
  void log(qint64 id, const QString& action) const;
  bool writeFile(RowSet& details, const QString& fileName);
  QStringList detailOrderFields() const;

  BatchContext& context_;
  const BatchKind& kind_;
  BatchHooks hooks_;
  RowSet rows_;
  QList<Institution> institutions_;
  QList<TemplateItem> templates_;
  Mode mode_ = Mode::Browse;
  QHash<QString, QVariant> pending_;
  int current_ = -1;
  QList<int> selected_;
  QString focus_ = kGridFocus;
  int order_ = 0;
  int detailOrder_ = 0;
  TFBPrintOption printOption_;
};

// The post failure's message: "코드가 중복됩니다." for a key violation, "필수항목이 누락되었습니다."
// for an empty or malformed field; nothing for any other failure (shown as it is).
std::optional<QString> postFailureMessage(const db::Status& status);

}  // namespace batches
