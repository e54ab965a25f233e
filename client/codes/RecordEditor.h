#pragma once
// The screen logic the three code dialogs share: one table shown in a grid, a row panel of edit
// fields, and the six commands of their toolbar and pop-up menu.
//
// Browse mode: the grid is enabled, the fields are not; insert, edit and delete are enabled when
// the dialog may change the table (edit and delete only when it has rows). Edit mode (after
// insert or edit): the grid is disabled, the fields are enabled, only save and cancel are. A
// command that is disabled does nothing, whichever way it was given.
//
// The pending row lives here, not in the table: nothing reaches the database until every check
// has passed, and a refused save keeps the row as typed with the focus on the field concerned.
// Every value is written through bound parameters.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "client/db/Sql.h"
#include "client/db/Table.h"

class ActivityLog;
class Messages;

namespace codes {

enum class OpenMode { Edit, View };
enum class Command { Insert, Edit, Delete, Save, Cancel, Close };

// How a field takes typed text.
enum class Entry {
  Korean,            // any text the code page holds
  Latin,             // Latin input mode: printable ASCII only
  Capitals,          // Latin input mode, upper case
  Digits,            // the digits 0 to 9 only
  LettersAndDigits,  // ASCII symbols and blanks vanish as they are typed; Hangul stays
  Flag,              // a check box: "1" or "0", stored as a logical value
  Choice,            // a drop-down whose item index is stored as text
};

struct FieldRule {
  QString field;         // the stored field name
  Entry entry = Entry::Korean;
  int maxChars = 0;      // 0: no limit
  int maxBytes = 0;      // CP949 bytes; 0: no limit
  bool readOnly = false; // shown, never typed into (the logic may still set it)
  bool masked = false;   // shown as "*"
};

// A column of the grid: its title and the field it shows.
struct GridColumn {
  QString title;
  QString field;
};

// The focus target of the grid (every other target is a field name).
inline const QString kGridFocus = QStringLiteral("grid");

class RecordEditor {
 public:
  RecordEditor(Messages& messages, const ActivityLog& log, db::Connection& connection, QString table, OpenMode mode,
               QString caption, std::vector<FieldRule> fields);
  virtual ~RecordEditor();
  RecordEditor(const RecordEditor&) = delete;
  RecordEditor& operator=(const RecordEditor&) = delete;

  // Opens the table and moves to its first row.
  db::Status open();

  const QString& caption() const { return caption_; }
  OpenMode openMode() const { return mode_; }
  const QString& tableName() const { return table_.name(); }
  // Whether rows may be inserted, edited and deleted at all (not in view mode).
  virtual bool changeable() const { return mode_ == OpenMode::Edit; }
  bool editing() const { return state_ != State::Browse; }
  bool inserting() const { return state_ == State::Insert; }
  // Several rows may be selected for deleting.
  virtual bool multiSelect() const { return false; }

  // The rows in grid order.
  int rowCount();
  int currentRow() const { return table_.position(); }
  // Ignored while a row is being edited.
  void setCurrentRow(int row);
  QString rowValue(int row, const QString& field);
  // The grid's columns and the text of a cell.
  virtual QList<GridColumn> columns() const = 0;
  virtual QString cellText(int row, int column);
  void setSelectedRows(const QList<int>& rows);
  const QList<int>& selectedRows() const { return selected_; }

  // The row panel.
  const std::vector<FieldRule>& fields() const { return fields_; }
  const FieldRule* rule(const QString& field) const;
  // The pending value while editing, else the current row's.
  QString value(const QString& field) const;
  // Takes typed text under the field's rule (and whatever the dialog derives from it); returns
  // the text the field keeps, which the form shows when it differs from what was typed.
  // Nothing happens outside edit mode or for a read-only field.
  QString setValue(const QString& field, const QString& text);

  bool isEnabled(Command command) const;
  // Runs a command; a disabled one does nothing. True when it completed (a row saved, deleted,
  // an edit started, ...).
  bool run(Command command);
  // The dialog is closing, however: a pending row is discarded (saved rows are already stored).
  void closing() { close(); }
  // Where the focus belongs after the last command: kGridFocus or a field name.
  const QString& focus() const { return focus_; }
  // Whether any row was saved or deleted since the dialog opened.
  bool savedAnything() const { return saved_; }

 protected:
  // Hooks of the dialogs. Each may ask the user; false stops the command.
  virtual bool mayInsert() { return true; }
  virtual bool mayEdit() { return true; }
  virtual bool mayDelete() { return true; }
  // After a row was started (insert or edit): defaults and focus.
  virtual void started() = 0;
  // The save checks in their order, on trimmed values; a failure shows its message, sets the
  // focus and returns false. May complete the pending row (zero-padding).
  virtual bool checkRow() = 0;
  // The store refused the row.
  virtual void postFailed(const db::Status& status) = 0;
  // Called after a field took a value, for values derived from it.
  virtual void derive(const QString& field) { (void)field; }
  // The log line of a saved ("입력", "수정") or deleted ("삭제") row; `row` holds the row's
  // fields by stored name.
  virtual QString logLine(const QString& action, const QHash<QString, QString>& row) const = 0;
  // Whether the field is written as a logical value.
  bool isFlag(const QString& field) const;

  void setPending(const QString& field, const QString& value) { pending_.insert(field, value); }
  QString pending(const QString& field) const { return pending_.value(field); }
  void setFocus(const QString& target) { focus_ = target; }
  // A failure of the store that is not a duplicate: shown as an error with the engine's text.
  static bool isDuplicate(const db::Status& status);
  // The row as text (null as ""), every field of the table.
  QHash<QString, QString> currentRowValues() const;

  Messages& messages_;
  const ActivityLog& log_;
  db::Connection& connection_;

 private:
  enum class State { Browse, Insert, Edit };

  void startRow(bool insert);
  bool save();
  void cancel();
  bool remove();
  bool close();
  db::Status post();

  db::Table table_;
  OpenMode mode_;
  QString caption_;
  std::vector<FieldRule> fields_;
  State state_ = State::Browse;
  QHash<QString, QString> pending_;
  QHash<QString, QString> original_;
  QList<int> selected_;
  QString focus_ = kGridFocus;
  bool saved_ = false;
};

// `text` cut to `maxChars` characters and `maxBytes` CP949 bytes (0: no limit), never inside a
// character.
QString cutText(const QString& text, int maxChars, int maxBytes);

}  // namespace codes
