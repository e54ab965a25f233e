/*
 * Implements the edit cycle the code editors share over one db::Table. While browsing, the grid
 * reads rows through rowValue and cellText. Insert or Edit (startRow) copies the fields into
 * pending_ and original_ and calls the started hook. setValue filters and cuts each entered value,
 * then calls derive. Save trims, checks that the code page can hold the text, runs checkRow, posts
 * only changed fields and logs. Delete removes the chosen rows in one transaction. Subclasses
 * supply the rules through the virtual hooks.
 */
#include "client/codes/RecordEditor.h"

#include <algorithm>

#include "client/app/ActivityLog.h"
#include "client/app/calendar/TextOps.h"
#include "common/Cp949.h"
#include "common/Messages.h"

namespace codes {

// Counts a surrogate pair as one character, and counts bytes by CP949 length. It stops before the
// first character that would pass a positive limit. Example: with maxBytes 5 and no character
// limit, "ABC" plus two Hangul syllables gives 3 bytes, then 5, then 7, so the result ends after
// the first syllable.
QString cutText(const QString& text, int maxChars, int maxBytes) {
  QString out;
  int chars = 0;
  int bytes = 0;
  for (qsizetype i = 0; i < text.size();) {
    // Taking the pair together keeps a cut from splitting it.
    const qsizetype width = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    const QString character = text.mid(i, width);
    const int size = cp949::byteLength(character);
    if ((maxChars > 0 && chars + 1 > maxChars) || (maxBytes > 0 && bytes + size > maxBytes)) break;
    out += character;
    ++chars;
    bytes += size;
    i += width;
  }
  return out;
}

namespace {

// Keeps only printable ASCII (0x20 to 0x7E), which drops control characters and everything
// non-Latin.
QString latinOnly(const QString& text) {
  QString out;
  for (QChar c : text)
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F) out += c;
  return out;
}

}  // namespace

RecordEditor::RecordEditor(Messages& messages, const ActivityLog& log, db::Connection& connection, QString table,
                           OpenMode mode, QString caption, std::vector<FieldRule> fields)
    : messages_(messages),
      log_(log),
      connection_(connection),
      table_(connection, std::move(table)),
      mode_(mode),
      caption_(std::move(caption)),
      fields_(std::move(fields)) {}

RecordEditor::~RecordEditor() = default;

db::Status RecordEditor::open() {
  // The status returned is that of the move to the first row.
  if (const db::Status s = table_.open(); !s) return s;
  table_.first();
  return table_.lastStatus();
}

int RecordEditor::rowCount() { return table_.count(); }

void RecordEditor::setCurrentRow(int row) {
  // While editing, the current row is held fixed, because post() writes pending_ to it.
  if (!editing()) table_.moveTo(row);
}

QString RecordEditor::rowValue(int row, const QString& field) {
  // Moves to the row and back again, so reading cells for the grid does not change the current
  // row. A row that cannot be reached gives empty text.
  const int keep = table_.position();
  if (!table_.moveTo(row)) return {};
  const QString text = table_.text(field);
  table_.moveTo(keep);
  return text;
}

QString RecordEditor::cellText(int row, int column) {
  const QList<GridColumn> c = columns();
  return column >= 0 && column < c.size() ? rowValue(row, c[column].field) : QString();
}

void RecordEditor::setSelectedRows(const QList<int>& rows) {
  // Out-of-range and repeated indexes are dropped, and the rest sorted; remove() deletes this
  // list.
  selected_.clear();
  const int count = table_.count();
  for (int r : rows)
    if (r >= 0 && r < count && !selected_.contains(r)) selected_ << r;
  std::sort(selected_.begin(), selected_.end());
}

const FieldRule* RecordEditor::rule(const QString& field) const {
  // The comparison ignores case, so "SendVersion" finds the rule for "SENDVERSION".
  for (const FieldRule& r : fields_)
    if (r.field.compare(field, Qt::CaseInsensitive) == 0) return &r;
  return nullptr;
}

bool RecordEditor::isFlag(const QString& field) const {
  const FieldRule* r = rule(field);
  return r && r->entry == Entry::Flag;
}

QString RecordEditor::value(const QString& field) const {
  // While editing, values come only from pending_, so a field with no rule reads empty. Stored
  // flags are read as "1" or "0" so they compare the same way as pending flags.
  if (editing()) return pending_.value(field);
  if (isFlag(field)) return table_.logical(field) ? QStringLiteral("1") : QStringLiteral("0");
  return table_.text(field);
}

QString RecordEditor::setValue(const QString& field, const QString& text) {
  const FieldRule* r = rule(field);
  // Outside editing, for an unknown field or a read-only one, nothing changes and the current
  // value is returned for the widget to show.
  if (!editing() || !r || r->readOnly) return value(field);
  QString kept;
  switch (r->entry) {
    case Entry::Korean: kept = text; break;
    case Entry::Latin: kept = latinOnly(text); break;
    case Entry::Capitals: kept = latinOnly(text).toUpper(); break;
    case Entry::Digits: kept = textops::digitsOnly(text); break;
    case Entry::LettersAndDigits: kept = textops::lettersAndDigits(text); break;
    case Entry::Flag: kept = text == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("0"); break;
    case Entry::Choice: kept = text; break;
  }
  // The value is stored under the rule's spelling of the field, which post() relies on. derive may
  // then change this or other fields, so the value returned is the one after derive.
  pending_.insert(r->field, cutText(kept, r->maxChars, r->maxBytes));
  derive(r->field);
  return pending_.value(r->field);
}

bool RecordEditor::isEnabled(Command command) const {
  const bool rows = const_cast<db::Table&>(table_).count() > 0;
  switch (command) {
    case Command::Insert: return !editing() && changeable();
    case Command::Edit:
    case Command::Delete: return !editing() && changeable() && rows;
    case Command::Save:
    case Command::Cancel: return editing();
    case Command::Close: return !editing();
  }
  return false;
}

bool RecordEditor::run(Command command) {
  // A disabled command does nothing and returns false. A DbError thrown by any command is shown
  // and also gives false.
  if (!isEnabled(command)) return false;
  try {
    switch (command) {
      // editing() is returned because mayInsert or mayEdit may refuse and leave the editor
      // browsing.
      case Command::Insert: startRow(true); return editing();
      case Command::Edit: startRow(false); return editing();
      case Command::Delete: return remove();
      case Command::Save: return save();
      case Command::Cancel: cancel(); return true;
      case Command::Close: return close();
    }
  } catch (const db::DbError& e) {
    messages_.error(e.message());
  }
  return false;
}

void RecordEditor::startRow(bool insert) {
  if (insert ? !mayInsert() : !mayEdit()) return;
  pending_.clear();
  original_.clear();
  for (const FieldRule& r : fields_) {
    // A new row starts with flags at "0" and everything else empty; an edit starts from the stored
    // values. original_ stays empty for an insert, so post() writes every field.
    const QString v = insert ? (r.entry == Entry::Flag ? QStringLiteral("0") : QString()) : value(r.field);
    pending_.insert(r.field, v);
    original_.insert(r.field, insert ? QString() : v);
  }
  state_ = insert ? State::Insert : State::Edit;
  selected_.clear();
  started();
}

bool RecordEditor::save() {
  // Flags are left as they are; every other field is trimmed before the checks, so checkRow and
  // post see the trimmed text.
  for (const FieldRule& r : fields_)
    if (r.entry != Entry::Flag) pending_[r.field] = pending_.value(r.field).trimmed();
  // Text the code page cannot hold would be damaged in every document it reaches.
  for (const FieldRule& r : fields_) {
    const QString v = pending_.value(r.field);
    if (!cp949::canEncode(v)) {
      messages_.information(cp949::unencodableMessage(v));
      // The first field the code page cannot hold stops the save and takes the focus.
      focus_ = r.field;
      return false;
    }
  }
  if (!checkRow()) return false;
  // This is read before post() because the state returns to browse afterwards.
  const bool inserted = inserting();
  if (const db::Status s = post(); !s) {
    postFailed(s);
    return false;
  }
  state_ = State::Browse;
  pending_.clear();
  original_.clear();
  saved_ = true;
  focus_ = kGridFocus;
  // The refreshed table keeps the saved row current, so the log line shows the values as stored.
  log_.log(logLine(inserted ? QStringLiteral("입력") : QStringLiteral("수정"), currentRowValues()));
  return true;
}

db::Status RecordEditor::post() {
  const bool insert = inserting();
  if (db::Status s = insert ? table_.insert() : table_.edit(); !s) return s;
  for (auto it = pending_.cbegin(); it != pending_.cend(); ++it) {
    // On an edit, only fields whose pending text differs from original_ are written.
    if (!insert && it.value() == original_.value(it.key())) continue;  // leave untouched fields alone
    // Empty text is stored as '' (never NULL), whether the field was left blank or emptied.
    const QVariant v = isFlag(it.key()) ? QVariant(it.value() == QStringLiteral("1"))
                                        : QVariant(it.value().isNull() ? QStringLiteral("") : it.value());
    if (db::Status s = table_.setValue(it.key(), v); !s) {
      // Cancelling the table's pending insert or edit on a failure leaves it out of edit mode.
      table_.cancel();
      return s;
    }
  }
  if (db::Status s = table_.post(); !s) {
    table_.cancel();
    return s;
  }
  // Read the rows again in the table's order; the saved row stays current. The row is stored
  // whatever this answers.
  table_.refresh();
  return db::Status::success();
}

void RecordEditor::cancel() {
  state_ = State::Browse;
  pending_.clear();
  original_.clear();
  focus_ = kGridFocus;
}

bool RecordEditor::close() {
  if (editing()) cancel();
  return true;
}

bool RecordEditor::remove() {
  if (!mayDelete()) return false;
  // The selection is used only when the editor allows multi-select and rows are selected;
  // otherwise the current row is used. A negative position means there is no row.
  QList<int> rows = multiSelect() && !selected_.isEmpty() ? selected_ : QList<int>{table_.position()};
  if (rows.isEmpty() || rows.front() < 0) return false;
  if (!messages_.confirm(QStringLiteral("선택된 %1 개의 자료를 삭제하시겠습니까?").arg(rows.size()), false)) return false;

  // Row ids and values are gathered before anything is deleted, because deleting shifts positions;
  // the position is then restored.
  const int keep = table_.position();
  std::vector<qint64> ids;
  QList<QHash<QString, QString>> values;
  for (int r : rows) {
    if (!table_.moveTo(r)) continue;
    ids.push_back(table_.rowId());
    values << currentRowValues();
  }
  table_.moveTo(keep);
  {
    // Every failure below returns before commit(), so nothing past this point is committed.
    db::Transaction tx(connection_);
    if (!tx.active()) {
      messages_.error(tx.beginStatus().message);
      return false;
    }
    for (qint64 id : ids) {
      // The table name is put in with arg and the rowid is bound.
      const db::Status s = connection_.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = :rid").arg(table_.name()),
                                            {{QStringLiteral(":rid"), id}});
      if (!s) {
        messages_.error(s.message);
        return false;
      }
    }
    if (const db::Status s = tx.commit(); !s) {
      messages_.error(s.message);
      return false;
    }
  }
  // One line for every row that is gone, written once they are gone.
  for (const auto& row : values) log_.log(logLine(QStringLiteral("삭제"), row));
  saved_ = true;
  selected_.clear();
  focus_ = kGridFocus;
  table_.refresh();
  return true;
}

QHash<QString, QString> RecordEditor::currentRowValues() const {
  QHash<QString, QString> row;
  // Keys are upper-cased, so logLine implementations can look fields up without knowing the
  // table's spelling.
  for (const QString& f : table_.fieldNames()) row.insert(f.toUpper(), table_.text(f));
  return row;
}

bool RecordEditor::isDuplicate(const db::Status& status) {
  // A failure counts as a duplicate when its message contains this text, in any case.
  return status.message.contains(QStringLiteral("UNIQUE constraint failed"), Qt::CaseInsensitive);
}

}  // namespace codes
