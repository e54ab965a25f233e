#pragma once
// The screen logic of the three layout dialogs (TfmCatcTong "통합이체 자료변환", TfmCatcApt
// "아파트뱅킹 자료변환", TfmCatcTongRegister "출금동의신청-일괄등록"), one description each
// (LayoutKind): the list of layouts, 자료명칭 and 레코드길이, the layout grid (" ", 시작, 크기,
// 내용), the sample pane with its ruler over the first five records of the chosen file, and the
// commands 입력, 수정, 삭제, 화일선택, 자료변환, 저장, 취소, 종료 (and 자금코드 on TfmCatcTong).
//
// The dialog ends with accepted() when the preview was applied; the chosen layout and file are
// left for the caller, which runs the conversion.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "client/import/ImportLayouts.h"
#include "client/import/TextRecords.h"
#include "client/import/WorkbookGrid.h"

class Choosers;
class Messages;

namespace imports {

enum class LayoutCommand { Insert, Edit, Delete, ChooseFile, Convert, Save, Cancel, Close, FundCodes };

struct LayoutEditorServices {
  Messages& messages;
  Choosers& choosers;
  QString startFolder;  // where the file choice starts
  // The file a chosen one stands for: a payroll file (FJIRO.DAT) is converted first. Empty when
  // that failed (said). Unset: the chosen file.
  std::function<QString(const QString& chosen)> prepareFile = {};
  // Shows the records cut into fields; true when the user applies them.
  std::function<bool(const ImportGrid& grid)> preview = {};
  // The consent dialog: a chosen workbook is read and previewed; true when applied.
  std::function<bool(const QString& workbook)> workbook = {};
  // 자금코드: the deposit fund kinds for viewing.
  std::function<void()> fundCodes = {};
};

class LayoutEditor {
 public:
  // The grid's columns.
  enum Column { Label = 0, Start = 1, Length = 2, Content = 3 };

  LayoutEditor(const LayoutKind& kind, db::Connection& connection, LayoutEditorServices services);

  // Reads the layouts; the first becomes current.
  db::Status open();
  const LayoutKind& kind() const { return kind_; }
  static QStringList columnTitles();
  static QString valueError() { return QStringLiteral("설정값 오류 !!"); }

  // The list of layouts.
  QStringList layoutNames() const;
  int currentLayout() const { return current_; }
  // Moving to another layout refills the grid and the sample pane (browse mode only).
  void selectLayout(int index);

  // 자료명칭 (at most 20 bytes) and 레코드길이 (digits); typed while editing.
  const QString& name() const { return name_; }
  QString setName(const QString& text);
  const QString& recordLength() const { return recordLength_; }
  void setRecordLength(const QString& text);

  // The grid: one row per field of the kind.
  int rowCount() const { return kind_.rows(); }
  QString cell(int row, int column) const;
  bool cellEditable(int row, int column) const;
  void setCell(int row, int column, const QString& text);
  int currentRow() const { return row_; }
  void setCurrentRow(int row);
  // The row re-evaluated after a click, a key or a selection: empty counts as 0, a text that is
  // no number as -1; a negative value shows "설정값 오류 !!"; with a sample record and both values
  // at least 1 they are kept within the first record, and its characters there are shown and
  // highlighted.
  void evaluate(int row);
  // Enter in a cell: start -> length -> the next row's start, the last row wrapping to the first.
  static std::pair<int, int> nextCell(int row, int column, int rows);

  // The sample pane: the ruler's two lines, then up to five records (one empty line for an
  // empty file).
  QStringList sampleText() const;
  int rulerLineCount() const { return 2; }
  // The highlighted characters of the first record's line: {first, count}; count 0: none.
  std::pair<int, int> highlight() const { return highlight_; }
  // A mouse selection in the sample pane, in characters of the first record's line; while
  // editing it sets the current row's start and length. False when ignored.
  bool selectSample(int firstChar, int count);

  // The salary kind of the deposit layouts: 0 급여, 1 비급여, 2 정부지원; -1 none.
  static QStringList salaryNames();
  int salaryIndex() const { return salary_; }
  void setSalaryIndex(int index) { salary_ = index; }

  bool editing() const { return mode_ != Mode::Browse; }
  bool isEnabled(LayoutCommand command) const;
  // Where the focus goes: "name", "grid", "list".
  const QString& focus() const { return focus_; }

  bool insert();
  bool edit();
  bool save();
  void cancel();
  bool remove();
  bool chooseFile();
  // 자료변환: the preview, and when applied, the dialog's end with accepted().
  bool convert();
  void showFundCodes();

  bool accepted() const { return accepted_; }
  // Accepted through the consent workbook rather than a text file.
  bool acceptedWorkbook() const { return acceptedWorkbook_; }
  // The file the conversion reads (after a payroll conversion: Temp/FJiro.tmp).
  const QString& file() const { return file_; }
  // The current stored layout.
  Layout layout() const { return layouts_.value(current_); }

 private:
  enum class Mode { Browse, Insert, Edit };

  void fill(const Layout& layout);
  void loadSample();
  void refreshContents();
  QString contentOf(int start, int length) const;
  bool refuse(const QString& message, const QString& focus);

  const LayoutKind& kind_;
  db::Connection& connection_;
  LayoutEditorServices services_;
  QList<Layout> layouts_;
  int current_ = -1;
  Mode mode_ = Mode::Browse;
  QString name_, recordLength_;
  struct Row {
    QString start, length, content;
  };
  QList<Row> rows_;
  int row_ = 0;
  QString file_;
  int sampleLength_ = 0;  // the record length the sample was read with
  QList<QByteArray> samples_;
  QString sampleError_;
  QList<SampleLine> sampleLines_;
  std::pair<int, int> highlight_{0, 0};
  int salary_ = 0;
  QString focus_ = QStringLiteral("list");
  bool accepted_ = false, acceptedWorkbook_ = false;
};

}  // namespace imports
