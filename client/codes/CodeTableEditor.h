#pragma once
// The two-column code tables (Id, Name) chosen by the selector the menu passes; only the two
// fund-kind tables can be changed. The logic of TfmCode2, and the base of the bank codes.

#include <QList>
#include <QString>

#include "client/codes/RecordEditor.h"

namespace codes {

struct CodeTable {
  int selector;
  QString table;
  bool changeable;  // the fund kinds: code at most 2 characters, name at most 12
};

// Every code table the dialog shows, by selector.
const QList<CodeTable>& codeTables();
// Nothing for a selector no table has.
const CodeTable* codeTableFor(int selector);

class CodeTableEditor : public RecordEditor {
 public:
  // No more rows than this in a changeable code table.
  static constexpr int kMaxRows = 99;

  CodeTableEditor(Messages& messages, const ActivityLog& log, db::Connection& connection, const CodeTable& table,
                  OpenMode mode, QString caption);

  bool changeable() const override { return openMode() == OpenMode::Edit && tableChangeable_; }
  bool multiSelect() const override { return true; }
  QList<GridColumn> columns() const override;

 protected:
  // For the bank codes: their own table and fields.
  CodeTableEditor(Messages& messages, const ActivityLog& log, db::Connection& connection, QString table,
                  bool changeable, OpenMode mode, QString caption, std::vector<FieldRule> fields);

  bool mayInsert() override;
  void started() override;
  bool checkRow() override;
  // Checks after the empty-field checks.
  virtual bool checkMore() { return true; }
  void postFailed(const db::Status& status) override;
  QString logLine(const QString& action, const QHash<QString, QString>& row) const override;

  // The plain message box (no icon).
  void plainMessage(const QString& text);

 private:
  bool tableChangeable_;
};

}  // namespace codes
