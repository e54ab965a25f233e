/*
 * Drives the header list of a batch or template screen. open() must run first: it reads the
 * institutions from UserCode, the templates for batch kinds, and then the header rows. Browse mode
 * shows the current row of rows_. insert() and edit() copy values into pending_, the panel edits
 * them there, and save() checks them, writes them with one INSERT or UPDATE and returns to browse.
 * Every command re-reads rows_ through reload(), which tries to keep the affected header current.
 * details() hands a DetailOpening to the detail screen, and detailsClosed() re-reads the list when
 * that screen is closed.
 */
#include "client/batches/BatchHeaders.h"

#include <QFileInfo>
#include <QSaveFile>

#include "client/app/ActivityLog.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/app/calendar/BusinessCalendar.h"
#include "client/batches/BatchTables.h"
#include "client/batches/BatchWork.h"
#include "client/batches/CodeNames.h"
#include "client/batches/DetailView.h"
#include "client/batches/RowOperations.h"
#include "client/db/TDM1.h"
#include "common/Clock.h"
#include "common/Cp949.h"
#include "common/Messages.h"
#include "common/Texts.h"

namespace batches {
namespace {

// Shown when output goes to the printer and no print hook is set.
const QString kPrintingUnavailable =
    QStringLiteral("프린터 출력은 아직 준비되지 않았습니다.\r출력 방법을 파일로 선택하여 저장하십시오.");

// The result counts and amounts, read by results(). insert() sets them to zero on batch screens.
// They are read only where the kind's header table has them.
const QStringList kE1Fields{QStringLiteral("E1TotNo"), QStringLiteral("E1TotMon"), QStringLiteral("E1JunNo"), QStringLiteral("E1JunMon"),
                            QStringLiteral("E1JoNo"),  QStringLiteral("E1JoMon"),  QStringLiteral("E1SucNo"), QStringLiteral("E1SucMon")};

// The header fields of the kind's table that the screen reads.
QStringList headerFields(db::Connection& c, const BatchKind& kind) {
  // Candidate columns. Only those the header table actually has are kept, so a kind without a
  // column (Salary, TOIO, the E1 fields) just never reads it. The order of the list is kept.
  QStringList wanted{kind.tables.key,           QStringLiteral("GroupName"), QStringLiteral("GiganID10"), QStringLiteral("Pass"),
                     QStringLiteral("IcheDate"), QStringLiteral("IcheEDate"), QStringLiteral("SendDate"),  QStringLiteral("Rdate"),
                     QStringLiteral("State"),    QStringLiteral("TotNo"),     QStringLiteral("TotMoney"),  QStringLiteral("MoBankNo"),
                     QStringLiteral("BankCode"), QStringLiteral("Comment"),   QStringLiteral("Bigo"),      QStringLiteral("Salary"),
                     QStringLiteral("DataNo"),   QStringLiteral("Stime"),     QStringLiteral("TOIO"),      QStringLiteral("FileGubun")};
  wanted += kE1Fields;
  QStringList fields;
  for (const QString& f : wanted)
    if (c.hasField(kind.tables.header, f)) fields << f;
  return fields;
}

// A null total shows as an empty cell, not as 0.
QString moneyText(const QVariant& v) { return v.isNull() ? QString() : texts::money(v.toLongLong()); }

// A date as typed ("2024-03-15", "20240315", the mask's blanks): invalid when it is none.
QDate typedDate(const QVariant& value) {
  // A stored date comes back as is. Typed text loses its hyphens, underscores and spaces and must
  // then be exactly eight digits. For example "2024-03-15" becomes "20240315", which parses. The
  // empty mask "____-__-__" becomes "", and "2024-03-1_" becomes seven characters; both are
  // invalid.
  if (value.typeId() == QMetaType::QDate) return value.toDate();
  QString t = value.toString();
  t.remove(u'-');
  t.remove(u'_');
  t.remove(u' ');
  return t.size() == 8 ? texts::fromCompactDate(t) : QDate();
}

}  // namespace

// Searches the message and the detail together, case-insensitively. A unique or primary key
// violation becomes the duplicate-code text, and a NOT NULL or CHECK violation becomes the
// missing-field text. Anything else gives nullopt, and postFailed then shows the driver's own
// message.
std::optional<QString> postFailureMessage(const db::Status& status) {
  const QString text = status.message + u' ' + status.detail;
  if (text.contains(QStringLiteral("UNIQUE constraint failed"), Qt::CaseInsensitive) ||
      text.contains(QStringLiteral("PRIMARY KEY"), Qt::CaseInsensitive))
    return QStringLiteral("코드가 중복됩니다.");
  if (text.contains(QStringLiteral("NOT NULL constraint failed"), Qt::CaseInsensitive) ||
      text.contains(QStringLiteral("CHECK constraint failed"), Qt::CaseInsensitive))
    return QStringLiteral("필수항목이 누락되었습니다.");
  return std::nullopt;
}

// rows_ reads only the columns headerFields finds in the header table. The default print file name
// is the program folder joined directly to the file name, with no separator added.
BatchHeaders::BatchHeaders(BatchContext& context, const BatchKind& kind, BatchHooks hooks)
    : context_(context),
      kind_(kind),
      hooks_(std::move(hooks)),
      rows_(context.data.connection(), kind.tables.header, kind.tables.key, headerFields(context.data.connection(), kind)) {
  printOption_.fileName = context.programFolder + QStringLiteral("FbTarn.txt");
}

BatchHeaders::~BatchHeaders() = default;

// The query's column order matters: the values fill an Institution as name, code (trimmed),
// password (not trimmed) and account. Rows whose code is '' or NULL are left out, and the rest
// come in code order.
db::Status BatchHeaders::open() {
  db::Connection& c = context_.data.connection();
  // Both lists are cleared first, so a second open() does not add duplicates.
  institutions_.clear();
  {
    // The institutions with a code of the kind, in the order of that code.
    db::Query q(c, QStringLiteral("SELECT Name, %1, %2, %3 FROM UserCode WHERE %1 <> '' ORDER BY %1")
                       .arg(kind_.institutionColumn, kind_.passwordColumn,
                            kind_.accountColumn.isEmpty() ? QStringLiteral("''") : kind_.accountColumn));
    if (db::Status s = q.exec(); !s) return s;
    while (q.next())
      institutions_.append({q.value(0).toString(), q.value(1).toString().trimmed(), q.value(2).toString(), q.value(3).toString()});
  }
  templates_.clear();
  // Template screens have no templates to copy from. On batch screens each entry pairs a display
  // text (the group name and its detail count followed by 건) with the template's id.
  if (!kind_.isTemplate) {
    db::Query q(c, QStringLiteral("SELECT %1, GroupName, TotNo FROM %2 ORDER BY %1").arg(kind_.tables.key, kind_.tables.templateHeader));
    if (db::Status s = q.exec(); !s) return s;
    while (q.next())
      templates_.append({q.value(1).toString() + QStringLiteral("     \b") + plainText(q.value(2)) + QStringLiteral("건"),
                         q.value(0).toLongLong()});
  }
  // No header to keep, so the current row falls back to the clamp in reload(). On a first open the
  // old row is -1, which clamps to row 0.
  return reload(-1);
}

// The sort order is applied before the read. An order index outside headerSorts gives an empty
// field list. If the read fails, there is no current row.
db::Status BatchHeaders::reload(qint64 keepId) {
  const int oldRow = current_;
  rows_.setOrder(kind_.headerSorts.value(order_).fields);
  const db::Status s = rows_.reload();
  if (!s) {
    current_ = -1;
    return s;
  }
  // The kept header is looked up by id. If it is gone, or no id was given, the old row index is
  // clamped into range. For example, old row 5 after a reload that returns 3 rows becomes row 2.
  // An empty list gives -1.
  current_ = keepId >= 0 ? rows_.rowOf(keepId) : -1;
  if (current_ < 0) current_ = rows_.count() == 0 ? -1 : std::clamp(oldRow, 0, rows_.count() - 1);
  return s;
}

QVariant BatchHeaders::rowValue(int row, const QString& field) { return rows_.value(row, field); }

bool BatchHeaders::cellRightAligned(int column) const { return kind_.headerColumns.value(column).rightAligned; }

// Some column names are computed rather than read from a field. Any other name shows its field as
// plain text.
QString BatchHeaders::cellText(int row, int column) {
  const QString name = kind_.headerColumns.value(column).value;
  auto value = [&](const char* f) { return rows_.value(row, QString::fromLatin1(f)); };
  // The count and the amount are both formatted as money, with digit grouping.
  if (name == QLatin1String("TotNo") || name == QLatin1String("TotMoney")) return moneyText(rows_.value(row, name));
  if (name == QLatin1String("SDate")) {
    const QVariant state = value("State");
    // The send date is shown only once the state is above 1; before that the cell is empty.
    return !state.isNull() && state.toInt() > 1 ? plainText(value("SendDate")) : QString();
  }
  if (name == QLatin1String("STAT")) return stateName(value("State"));
  if (name == QLatin1String("GiganName")) {
    // The institution name is looked up by the trimmed code. A code that is not in UserCode shows
    // nothing.
    const Institution* i = institutionFor(value("GiganID10").toString().trimmed());
    return i ? i->name : QString();
  }
  if (name == QLatin1String("MoBankNoTxt")) {
    const QString account = value("MoBankNo").toString();
    return account.isEmpty() ? QString() : context_.accounts.accountDisplay(value("BankCode").toString(), account);
  }
  return plainText(rows_.value(row, name));
}

// Ignored while editing, so the row being edited stays current. Out-of-range rows are also
// ignored.
void BatchHeaders::setCurrentRow(int row) {
  if (editing() || row < 0 || row >= rows_.count()) return;
  current_ = row;
}

void BatchHeaders::setSelectedRows(const QList<int>& rows) {
  selected_ = rows;
  // Kept in ascending order, so removeSelected() collects the ids in grid order.
  std::sort(selected_.begin(), selected_.end());
}

// Copying, results, printing, group copy and the print list exist only on batch screens. Duplicate
// exists only on template screens. Every other command exists on both.
bool BatchHeaders::offers(HeaderCommand command) const {
  switch (command) {
    case HeaderCommand::CopyAll:
    case HeaderCommand::CopyFailed:
    case HeaderCommand::Results:
    case HeaderCommand::Print:
    case HeaderCommand::Group:
    case HeaderCommand::PrintList: return !kind_.isTemplate;
    case HeaderCommand::Duplicate: return kind_.isTemplate;
    default: return true;
  }
}

// Anything the screen does not offer is disabled first. After that, the mode and whether there is
// a current row decide.
bool BatchHeaders::isEnabled(HeaderCommand command) const {
  if (!offers(command)) return false;
  const bool browse = mode_ == Mode::Browse;
  const bool rows = rows_.count() > 0 && current_ >= 0;
  switch (command) {
    case HeaderCommand::Insert:
    case HeaderCommand::Group:
    case HeaderCommand::Close: return browse;
    case HeaderCommand::Edit: {
      if (!browse || !rows) return false;
      // RowSet::value is reached through const_cast because this method is const. Editing is
      // allowed while the state is null or below kSent.
      const QVariant state = const_cast<RowSet&>(rows_).value(current_, QStringLiteral("State"));
      return state.isNull() || state.toInt() < kSent;
    }
    case HeaderCommand::Delete:
    case HeaderCommand::CopyAll:
    case HeaderCommand::CopyFailed:
    case HeaderCommand::Duplicate:
    case HeaderCommand::Search:
    case HeaderCommand::Sort:
    case HeaderCommand::Results:
    case HeaderCommand::Print:
    case HeaderCommand::PrintList: return browse && rows;
    // Also enabled while editing: details() then saves first and opens the saved header.
    case HeaderCommand::Details: return (browse && rows) || !browse;
    case HeaderCommand::Save:
    case HeaderCommand::Cancel: return !browse;
  }
  // Reached only by a value outside the cases above.
  return false;
}

// Linear search that returns the first match. The pointer is into institutions_ and lasts until
// the next open() clears it.
const Institution* BatchHeaders::institutionFor(const QString& code) const {
  for (const Institution& i : institutions_)
    if (i.code == code) return &i;
  return nullptr;
}

// The position of the pending institution while editing, otherwise of the current row's
// institution. Returns -1 when the code is not in the list.
int BatchHeaders::institutionIndex() const {
  const QString code = editing() ? pending_.value(QStringLiteral("GiganID10")).toString().trimmed()
                                 : const_cast<RowSet&>(rows_).value(current_, QStringLiteral("GiganID10")).toString().trimmed();
  for (int i = 0; i < institutions_.size(); ++i)
    if (institutions_[i].code == code) return i;
  return -1;
}

// Ignored outside editing or when the index is out of range.
void BatchHeaders::chooseInstitution(int index) {
  if (!editing() || index < 0 || index >= institutions_.size()) return;
  pending_.insert(QStringLiteral("GiganID10"), institutions_[index].code);
  // The mother account shown follows the institution chosen; it is stored on save.
  if (!kind_.accountColumn.isEmpty()) pending_.insert(QStringLiteral("MoBankNo"), institutions_[index].account);
}

// While editing, values come from pending_, otherwise from the current row. "MoBankNoTxt" formats
// the account with its bank code, and "code" is an alias for GiganID10.
QString BatchHeaders::value(const QString& field) {
  auto get = [&](const QString& f) { return editing() ? pending_.value(f) : rows_.value(current_, f); };
  if (field == QLatin1String("MoBankNoTxt")) {
    const QString account = get(QStringLiteral("MoBankNo")).toString();
    return account.isEmpty() ? QString() : context_.accounts.accountDisplay(get(QStringLiteral("BankCode")).toString(), account);
  }
  if (field == QLatin1String("code")) return plainText(get(QStringLiteral("GiganID10")));
  const QVariant v = get(field);
  // Dates, such as those insert() stores for templates, show as ISO text.
  if (v.typeId() == QMetaType::QDate) return texts::isoDate(v.toDate());
  return plainText(v);
}

// Returns the text actually kept, so the widget can show the trimmed value. Outside editing,
// nothing is stored and the current value comes back.
QString BatchHeaders::setValue(const QString& field, const QString& text) {
  if (!editing()) return value(field);
  QString kept;
  if (field == QLatin1String("Pass")) {
    // Latin input: printable ASCII only, eight characters.
    for (QChar c : text)
      if (c.unicode() >= 0x20 && c.unicode() < 0x7F && kept.size() < 8) kept += c;
  } else if (field == QLatin1String("IcheDate")) {
    // Ten characters is the length of "yyyy-mm-dd". The text is parsed only on save.
    kept = text.left(10);
  } else {
    // Only the kind's Text panel fields are accepted. Any other field is left unchanged, and each
    // is cut to its character and byte limits.
    const PanelField* f = nullptr;
    for (const PanelField& p : kind_.headerPanel)
      if (p.field == field && p.type == PanelField::Text) f = &p;
    if (!f) return value(field);
    kept = cutText(text, f->maxChars, f->maxBytes);
  }
  pending_.insert(field, kept);
  return kept;
}

bool BatchHeaders::insert() {
  if (!isEnabled(HeaderCommand::Insert)) return false;
  // Without at least one institution there is no code to start from, so insertion stops here.
  if (institutions_.isEmpty()) {
    context_.messages.information(QStringLiteral("환경설정의 이용자설정에서 기관코드을 등록하신 후 작업하십시오."));
    return false;
  }
  qint64 id = 0;
  try {
    // The new key comes from the data layer and may throw. It is logged and shown, and the screen
    // stays in browse mode.
    id = context_.data.nextIdentifier(kind_.tables.header, kind_.tables.key);
  } catch (const db::DbError& e) {
    context_.log.log(e.message(), true);
    context_.messages.error(e.message());
    return false;
  }
  pending_.clear();
  selected_.clear();
  // A new header starts on the first institution in code order, with that institution's account.
  const Institution& first = institutions_.first();
  pending_.insert(kind_.tables.key, id);
  pending_.insert(QStringLiteral("GiganID10"), first.code);
  if (!kind_.accountColumn.isEmpty()) pending_.insert(QStringLiteral("MoBankNo"), first.account);
  pending_.insert(QStringLiteral("FileGubun"), QStringLiteral("11"));
  pending_.insert(QStringLiteral("BankCode"), QStringLiteral("11"));
  pending_.insert(QStringLiteral("TotNo"), 0);
  pending_.insert(QStringLiteral("TotMoney"), 0);
  pending_.insert(QStringLiteral("State"), kNoDetails);
  pending_.insert(QStringLiteral("Pass"), QString());
  if (kind_.salary) pending_.insert(QStringLiteral("Salary"), 1);
  if (!kind_.remarkField.isEmpty()) pending_.insert(kind_.remarkField, QString());
  if (kind_.isTemplate) {
    // A template's dates are never shown: tomorrow, whatever the calendar says of it.
    const QDate tomorrow = context_.clock.today().addDays(1);
    pending_.insert(QStringLiteral("GroupName"), QStringLiteral("이름없음"));
    pending_.insert(QStringLiteral("IcheDate"), tomorrow);
    pending_.insert(QStringLiteral("IcheEDate"), tomorrow);
    focus_ = QStringLiteral("GroupName");
  } else {
    const QDate next = context_.calendar.nextBusinessDay(context_.clock);
    pending_.insert(QStringLiteral("IcheEDate"), next);
    // Kinds without insertDated start with an empty date. save() refuses an empty date, so the
    // user must type one.
    pending_.insert(QStringLiteral("IcheDate"), kind_.insertDated ? texts::isoDate(next) : QString());
    // The result counts start at zero, so results() reads numbers instead of nulls.
    for (const QString& f : kE1Fields) pending_.insert(f, 0);
    focus_ = QStringLiteral("GiganID10");
  }
  mode_ = Mode::Insert;
  return true;
}

bool BatchHeaders::edit() {
  if (!isEnabled(HeaderCommand::Edit)) return false;
  pending_.clear();
  selected_.clear();
  // Every column read for the row is copied, including the key that store() uses in its WHERE
  // clause.
  for (const QString& f : headerFields(context_.data.connection(), kind_)) pending_.insert(f, rows_.value(current_, f));
  mode_ = Mode::Edit;
  focus_ = kind_.isTemplate ? QStringLiteral("GroupName") : QStringLiteral("GiganID10");
  return true;
}

void BatchHeaders::cancel() {
  // Nothing was written yet, so dropping pending_ is all that is needed.
  if (!editing()) return;
  pending_.clear();
  mode_ = Mode::Browse;
  focus_ = kGridFocus;
}

void BatchHeaders::closing() { cancel(); }

// Always returns false, so a check can read `return refuse(...)`. It also moves focus to the field
// to correct.
bool BatchHeaders::refuse(const QString& message, const QString& field) {
  context_.messages.information(message);
  focus_ = field;
  return false;
}

QDate BatchHeaders::pendingDate() const { return typedDate(pending_.value(QStringLiteral("IcheDate"))); }

// The log line is built from the stored header, so it must follow a successful write.
void BatchHeaders::log(qint64 id, const QString& action) const {
  context_.log.log(headerLogLine(context_.data.connection(), kind_.tables, id, caption(), action));
}

// The full status goes to the log. The user sees the mapped text, or the raw message when there is
// no mapping.
void BatchHeaders::postFailed(const db::Status& status) {
  context_.log.log(status.text(), true);
  context_.messages.error(postFailureMessage(status).value_or(status.message));
}

// The checks run in a fixed order, and the first failure stops with its message and field.
// Template screens check the group name. Batch screens check the date, the institution, the
// password and the remark.
bool BatchHeaders::checkAndStore() {
  if (kind_.isTemplate) {
    const QString name = pending_.value(QStringLiteral("GroupName")).toString();
    if (name.trimmed().isEmpty()) return refuse(QStringLiteral("그룹명 항목이 누락되었습니다."), QStringLiteral("GroupName"));
    if (!cp949::canEncode(name)) return refuse(cp949::unencodableMessage(name), QStringLiteral("GroupName"));
  } else {
    const QDate today = context_.clock.today();
    const QDate date = pendingDate();
    // The date must not be before today, nor after the calendar's latest transfer date, nor a
    // holiday. On success it is stored as a QDate in both date fields, replacing the typed text.
    if (!date.isValid() || date < today)  // an empty date counts as before today
      return refuse(QStringLiteral("이체일자가 현재일자 보다 이전일자 입니다."), QStringLiteral("IcheDate"));
    if (date > context_.calendar.latestTransferDate(today))
      return refuse(QStringLiteral("이체일자는 현재일자 부터 20일 이내의 일자를 입력하세요."), QStringLiteral("IcheDate"));
    if (context_.calendar.isHoliday(date))
      return refuse(QStringLiteral("지정된 이체일자는 공휴일입니다.\r이체일자를 다시 지정하십시오."), QStringLiteral("IcheDate"));
    pending_.insert(QStringLiteral("IcheDate"), date);
    pending_.insert(QStringLiteral("IcheEDate"), date);
  }
  const QString code = pending_.value(QStringLiteral("GiganID10")).toString().trimmed();
  if (code.isEmpty()) return refuse(QStringLiteral("기관명 항목이 누락되었습니다. "), QStringLiteral("GiganID10"));
  const QString pass = pending_.value(QStringLiteral("Pass")).toString();
  if (pass.isEmpty()) return refuse(QStringLiteral("기관비밀번호 항목이 누락되었습니다."), QStringLiteral("Pass"));
  // A code missing from UserCode gives the same "wrong password" message. The password must match
  // exactly, because neither side is trimmed.
  const Institution* institution = institutionFor(code);
  if (!institution || pass != institution->password)
    return refuse(QStringLiteral("기관비밀번호가 틀립니다."), QStringLiteral("Pass"));
  if (!kind_.remarkField.isEmpty()) {
    const QString remark = pending_.value(kind_.remarkField).toString();
    if (!cp949::canEncode(remark)) return refuse(cp949::unencodableMessage(remark), kind_.remarkField);
  }
  // The trimmed code is written back. The kind's TOIO and the institution's current account are
  // set here, so they override what the panel held.
  pending_.insert(QStringLiteral("GiganID10"), code);
  if (kind_.toio) pending_.insert(QStringLiteral("TOIO"), kind_.toio);
  if (!kind_.accountColumn.isEmpty()) pending_.insert(QStringLiteral("MoBankNo"), institution->account);
  return store();
}

// An insert writes every key in pending_ as a column. The parameter names match the column names,
// so each pending key must be a real column of the header table.
bool BatchHeaders::store() {
  db::Connection& c = context_.data.connection();
  db::Status s;
  if (mode_ == Mode::Insert) {
    QStringList fields, marks;
    db::Params params;
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it) {
      fields << it.key();
      marks << u':' + it.key();
      params.push_back({u':' + it.key(), it.value()});
    }
    s = c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(kind_.tables.header, fields.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               params);
  } else {
    // What the panel edits and what a save derives from it.
    QStringList written{QStringLiteral("GiganID10"), QStringLiteral("Pass")};
    if (kind_.isTemplate) written << QStringLiteral("GroupName");
    else written << QStringLiteral("IcheDate") << QStringLiteral("IcheEDate");
    if (!kind_.accountColumn.isEmpty()) written << QStringLiteral("MoBankNo");
    if (kind_.toio) written << QStringLiteral("TOIO");
    if (!kind_.remarkField.isEmpty()) written << kind_.remarkField;
    QStringList sets;
    db::Params params;
    for (const QString& f : written) {
      sets << f + QStringLiteral(" = :") + f;
      params.push_back({u':' + f, pending_.value(f)});
    }
    params.push_back({QStringLiteral(":key"), pending_.value(kind_.tables.key)});
    s = c.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :key").arg(kind_.tables.header, sets.join(QStringLiteral(", ")), kind_.tables.key),
               params);
  }
  // On failure the screen stays in edit mode, and focus returns to the first panel field.
  if (!s) {
    postFailed(s);
    focus_ = kind_.isTemplate ? QStringLiteral("GroupName") : QStringLiteral("GiganID10");
    return false;
  }
  return true;
}

bool BatchHeaders::save() {
  if (!isEnabled(HeaderCommand::Save)) return false;
  // checkAndStore() replaces the date with a QDate before later checks run. If it then fails, for
  // example on a wrong password, the typed text is put back.
  const QVariant previousDate = pending_.value(QStringLiteral("IcheDate"));
  if (!checkAndStore()) {
    // The date stays as typed for the user to correct.
    pending_.insert(QStringLiteral("IcheDate"), previousDate);
    return false;
  }
  const qint64 id = pending_.value(kind_.tables.key).toLongLong();
  // The action text depends on the mode, so the log must come before the mode is reset.
  log(id, mode_ == Mode::Insert ? QStringLiteral(" 자료입력") : QStringLiteral(" 자료수정"));
  pending_.clear();
  mode_ = Mode::Browse;
  focus_ = kGridFocus;
  // The row is already stored, so a failed re-read is reported but the save still counts as done.
  if (const db::Status s = reload(id); !s) postFailed(s);
  return true;
}

bool BatchHeaders::removeSelected() {
  if (!isEnabled(HeaderCommand::Delete)) return false;
  QList<qint64> ids;
  for (int row : selected_) ids << rows_.id(row);
  RowOpContext op{context_.messages, context_.log, context_.data.connection()};
  // deleteHeaders also receives the current id. Its result lists the ids it actually deleted,
  // which can be none if the user declines.
  const QList<qint64> deleted = deleteHeaders(op, kind_.tables, caption(), ids, currentId());
  selected_.clear();
  // After a delete no id is kept, so the current row clamps to the old index.
  if (const db::Status s = reload(-1); !s) postFailed(s);
  focus_ = kGridFocus;
  return !deleted.isEmpty();
}

// While editing, the header is saved first. If the save fails, the detail screen does not open.
std::optional<DetailOpening> BatchHeaders::details() {
  if (!isEnabled(HeaderCommand::Details)) return std::nullopt;
  if (editing() && !save()) return std::nullopt;
  if (current_ < 0) return std::nullopt;
  const QString code = rows_.value(current_, QStringLiteral("GiganID10")).toString().trimmed();
  // A header without an institution cannot open its details; focus goes to the institution field
  // instead.
  if (code.isEmpty()) {
    focus_ = QStringLiteral("GiganID10");
    return std::nullopt;
  }
  DetailOpening o;
  o.headerId = currentId();
  const QVariant state = rows_.value(current_, QStringLiteral("State"));
  // Details are read-only once the state is past kWaiting.
  o.readOnly = !state.isNull() && state.toInt() > kWaiting;
  o.headerDate = typedDate(rows_.value(current_, QStringLiteral("IcheDate")));
  const Institution* institution = institutionFor(code);
  o.institutionName = institution ? institution->name : QString();
  // Template titles use the group name, batch titles the institution name.
  o.title = kind_.titlePrefix + (kind_.isTemplate ? rows_.value(current_, QStringLiteral("GroupName")).toString() : o.institutionName) +
            QStringLiteral(" 이체자료");
  return o;
}

void BatchHeaders::detailsClosed(qint64 headerId) {
  // The detail screen has recounted the header, so the list is re-read with that header kept
  // current.
  if (const db::Status s = reload(headerId); !s) postFailed(s);
}

// Switches a header between held and waiting after a question that defaults to No. The row becomes
// current even when the switch is refused.
bool BatchHeaders::toggle(int row) {
  if (kind_.isTemplate && !kind_.templateToggle) return false;
  if (editing() || rows_.count() == 0 || row < 0 || row >= rows_.count()) return false;
  current_ = row;
  const QVariant state = rows_.value(row, QStringLiteral("State"));
  // A header in any other state, or with a null state, is left alone.
  if (state.isNull() || (state.toInt() != kHeld && state.toInt() != kWaiting)) return false;
  const bool release = state.toInt() == kHeld;
  const QString question = release ? QStringLiteral("\"송신불가\"를 \"송신대기\"로 변환하시겠습니까?")
                                   : QStringLiteral("\"송신대기\"를 \"송신불가\"로 변환하시겠습니까?");
  if (!context_.messages.confirm(question, false)) return false;
  const qint64 id = currentId();
  if (const db::Status s = setBatchState(context_.data.connection(), kind_.tables, id, release ? kWaiting : kHeld); !s) {
    postFailed(s);
    return false;
  }
  log(id, QStringLiteral(" 상태변경"));
  // The state change is already stored and logged, so a failed re-read here is not reported.
  reload(id);
  return true;
}

// Speaks only when a new header was created. The rows already copied stay in it and are counted in
// the message.
void BatchHeaders::copyFailed(qint64 newId, qint64 rows, const QString& what) {
  if (newId >= 0)
    context_.messages.information(
        QStringLiteral("%1 복사가 끝까지 완료되지 못했습니다.\r복사된 %2건의 자료는 송신되지 않도록 \"송신불가\" 상태로 두었습니다.")
            .arg(what)
            .arg(rows));
}

bool BatchHeaders::copy(bool failedOnly) {
  if (!isEnabled(failedOnly ? HeaderCommand::CopyFailed : HeaderCommand::CopyAll)) return false;
  // The copy gets the next business day as its transfer date, and today.
  const CopyOutcome out = copyBatch(context_.data.connection(), context_.messages, kind_, currentId(), failedOnly,
                                    context_.calendar.nextBusinessDay(context_.clock), context_.clock.today());
  selected_.clear();
  // A new header is logged even when the copy stopped partway.
  if (out.newId >= 0) log(out.newId, failedOnly ? QStringLiteral(" 불능복사") : QStringLiteral(" 전체복사"));
  if (!out.status) {
    postFailed(out.status);
    copyFailed(out.newId, out.rows, QStringLiteral("자료"));
  }
  // A failed copy has newId -1, so the current row then clamps to the old index.
  reload(out.newId);
  if (out.replacedBankCodes)
    context_.messages.information(QStringLiteral("은행코드 21,26은 조흥/신한은행 통합으로 88로 자동으로 바뀌었습니다."));
  return out.newId >= 0;
}

bool BatchHeaders::duplicate() {
  if (!isEnabled(HeaderCommand::Duplicate)) return false;
  const QDate today = context_.clock.today();
  // A duplicated template is dated tomorrow, as insert() does for templates.
  const CopyOutcome out = duplicateTemplate(context_.data.connection(), context_.messages, kind_, currentId(), today.addDays(1), today);
  selected_.clear();
  if (out.newId >= 0) log(out.newId, QStringLiteral(" 자료복사"));
  if (!out.status) {
    postFailed(out.status);
    if (out.newId >= 0)
      context_.messages.information(
          QStringLiteral("자료 복사가 끝까지 완료되지 못했습니다.\r그룹 \"이름없음\"에는 복사된 %1건의 자료만 있습니다.").arg(out.rows));
  }
  reload(out.newId);
  return out.newId >= 0;
}

bool BatchHeaders::copyTemplate(qint64 templateId) {
  if (!isEnabled(HeaderCommand::Group)) return false;
  selected_.clear();
  // Creates a batch from the chosen template, dated the next business day.
  const CopyOutcome out = batches::copyTemplate(context_.data.connection(), context_.messages, kind_, templateId,
                                                context_.calendar.nextBusinessDay(context_.clock));
  if (out.newId >= 0) log(out.newId, QStringLiteral(" 그룹복사"));
  if (!out.status) {
    postFailed(out.status);
    copyFailed(out.newId, out.rows, QStringLiteral("그룹 자료"));
  }
  reload(out.newId);
  return out.newId >= 0;
}

bool BatchHeaders::find(const HeaderCriteria& criteria, bool fromFirst, QString* dateFocus) {
  if (!isEnabled(HeaderCommand::Search)) return false;
  bool validFrom = true, validTo = true;
  // Each date is optional, but text that is given must parse. The focus hint goes to the first bad
  // one, from before to.
  const std::optional<QDate> from = searchDate(criteria.from, &validFrom);
  const std::optional<QDate> to = searchDate(criteria.to, &validTo);
  if (!validFrom || !validTo) {
    context_.messages.information(QStringLiteral("검색 조건으로 입력된 일자 데이타가 적합하지 않습니다."));
    if (dateFocus) *dateFocus = validFrom ? QStringLiteral("to") : QStringLiteral("from");
    return false;
  }
  const Condition condition = headerCondition(criteria, from.value_or(QDate()), to.value_or(QDate()));
  db::Status s;
  // "From first" searches from row 0; otherwise it starts just after the current row.
  const int row = findRow(rows_, condition, fromFirst ? 0 : current_ + 1, &s);
  if (!s) {
    postFailed(s);
    return false;
  }
  // reportFound() tells the user when nothing was found. The current row moves only on a hit.
  if (!reportFound(context_.messages, row, fromFirst)) return false;
  current_ = row;
  return true;
}

void BatchHeaders::sort(int order) {
  // An index outside headerSorts is ignored. The current header stays current under the new order.
  if (!isEnabled(HeaderCommand::Sort) || order < 0 || order >= kind_.headerSorts.size()) return;
  order_ = order;
  if (const db::Status s = reload(currentId()); !s) postFailed(s);
}

std::optional<ResultSummary> BatchHeaders::results() {
  if (!isEnabled(HeaderCommand::Results)) return std::nullopt;
  // Null result fields read as 0.
  auto v = [&](const char* f) { return rows_.value(current_, QString::fromLatin1(f)).toLongLong(); };
  ResultSummary r;
  r.lines = {{QStringLiteral("전  체"), v("E1TotNo"), v("E1TotMon")},
             {QStringLiteral("중앙회"), v("E1JunNo"), v("E1JunMon")},
             {QStringLiteral("회원조합"), v("E1JoNo"), v("E1JoMon")},
             {QStringLiteral("타  행"), v("E1SucNo"), v("E1SucMon")},
             {QStringLiteral("이체불능"), v("E1TotNo") - v("E1JunNo") - v("E1JoNo") - v("E1SucNo"),
              v("E1TotMon") - v("E1JunMon") - v("E1JoMon") - v("E1SucMon")}};
  return r;
}

bool BatchHeaders::printList() {
  if (!isEnabled(HeaderCommand::PrintList)) return false;
  // Without a hook, the list cannot be printed and only the notice is shown.
  if (hooks_.printList) return hooks_.printList(*this);
  context_.messages.information(kPrintingUnavailable);
  return false;
}

// detailOrder_ indexes detailSorts. An index out of range gives no ordering fields.
QStringList BatchHeaders::detailOrderFields() const { return kind_.detailSorts.value(detailOrder_).fields; }

bool BatchHeaders::print() {
  if (!isEnabled(HeaderCommand::Print)) return false;
  const TFBPrintOption& o = printOption_;
  // The print reads its own rows of the current header's details, apart from any open detail
  // screen.
  RowSet details(context_.data.connection(), kind_.tables.detail, kind_.tables.detailKey, detailFields(kind_));
  QString condition = kind_.tables.key + QStringLiteral(" = :id");
  // "Transferred" keeps rows with IcheYebu 'Y'. "Failed" keeps all others, and COALESCE makes a
  // null count as not transferred.
  if (o.offersData && o.data == TFBPrintOption::Transferred) condition += QStringLiteral(" AND IcheYebu = 'Y'");
  if (o.offersData && o.data == TFBPrintOption::Failed) condition += QStringLiteral(" AND COALESCE(IcheYebu, '') <> 'Y'");
  details.setCondition(condition, {{QStringLiteral(":id"), currentId()}});
  details.setOrder(detailOrderFields());
  if (const db::Status s = details.reload(); !s) {
    postFailed(s);
    return false;
  }
  // An empty result stops the print only for file output or the list style. Other printer styles
  // still go to the hook.
  if ((o.toFile || o.style == TFBPrintOption::List) && details.count() == 0) {
    context_.messages.information(QStringLiteral("출력할 내용이 없습니다."));
    return false;
  }
  if (!o.toFile) {
    if (hooks_.print) return hooks_.print(*this, details, o);
    context_.messages.information(kPrintingUnavailable);
    return false;
  }
  const QString file = o.fileName.trimmed();
  // Overwriting an existing file needs a Yes; the question defaults to No.
  if (QFileInfo::exists(file) &&
      !context_.messages.confirm(QStringLiteral("파일 \"%1\"가 이미 존재합니다.\r\r덮어 쓰시겠습니까 ?").arg(file), false))
    return false;
  if (!writeFile(details, file)) {
    context_.messages.error(QStringLiteral("파일 저장에 실패했습니다."));
    return false;
  }
  context_.messages.information(QStringLiteral("파일 \"") + file + QStringLiteral("\"에 저장했습니다."));
  return true;
}

bool BatchHeaders::writeFile(RowSet& details, const QString& fileName) {
  if (fileName.isEmpty()) return false;
  CodeNames codes;
  // The code names are loaded fresh for this file. If they fail to load, nothing is written.
  if (!codes.load(context_.data.connection(), kind_)) return false;
  const QList<ExportColumn>& columns = kind_.exportColumns;
  // Written aside and put in place whole: a failure leaves an existing file as it was.
  QSaveFile out(fileName);
  if (!out.open(QIODevice::WriteOnly)) return false;
  bool ok = out.write(exportTitleLine(columns) + "\r\n") >= 0;
  {
    PercentProgress progress(context_.messages, QStringLiteral("파일에 저장중..."), details.count());
    for (int row = 0; ok && row < details.count(); ++row) {
      auto value = [&](const QString& f) { return details.value(row, f); };
      QStringList values;
      // Each column is shown the same way as in the screens, with code names and account
      // formatting.
      for (const ExportColumn& c : columns) values << detailDisplay(c.field, value, codes, context_.accounts);
      ok = out.write(exportLine(columns, values) + "\r\n") >= 0;
      progress.advanceTo(row + 1);
    }
  }
  // The progress object has left its scope, so the wait display can be closed.
  context_.messages.closeWait();
  // A read failure that the row set recorded during the loop also cancels the file.
  ok = ok && details.lastStatus().ok;
  if (!ok) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

}  // namespace batches
