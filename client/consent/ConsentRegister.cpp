/*
 * Drives the consent register's screen over one RowSet of the register table, a current row index
 * and a sorted list of selected grid rows. open() must run first: it loads the bank names,
 * institutions, rows and status counts that display and checks rely on. Each command first asks
 * isEnabled(), and after any database change it calls reload(), which reruns the query with the
 * current filter and order, followed by refreshCounts(). In edit and insert mode every panel value
 * lives in pending_ until save() runs checkAndStore(), which writes the row with a single INSERT
 * or UPDATE. Rows in status 1 or 5 are locked: edit, remove and the UPDATE itself refuse them.
 * Database failures are logged and shown through postFailed().
 */
#include "client/consent/ConsentRegister.h"

#include <QSet>
#include <QSqlRecord>

#include "client/app/ActivityLog.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/batches/BatchSearch.h"
#include "client/batches/BatchTables.h"
#include "client/batches/BatchHeaders.h"
#include "client/batches/RowOperations.h"
#include "client/consent/ConsentStatus.h"
#include "client/db/TDM1.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "common/Texts.h"

namespace consent {
namespace {

// The fields the panel edits.
const QStringList& editedFields() {
  // edit() copies exactly these fields into pending_, and value() answers them from pending_ while
  // editing.
  static const QStringList fields{QStringLiteral("Bankcd"),  QStringLiteral("Bankno"),  QStringLiteral("NAME"),
                                  QStringLiteral("Giganid"), QStringLiteral("JuminNO"), QStringLiteral("NapbuNO")};
  return fields;
}

// The columns of the ORDER BY for each order; None breaks out of the switch and gets the primary
// key's order.
QStringList orderFields(RegisterOrder order) {
  switch (order) {
    case RegisterOrder::None: break;
    case RegisterOrder::Account: return {QStringLiteral("Status"), QStringLiteral("Bankcd"), QStringLiteral("Bankno")};
    case RegisterOrder::StatusSendDate: return {QStringLiteral("Status"), QStringLiteral("Senddate")};
  }
  // The primary key's order.
  return {QStringLiteral("Giganid"), QStringLiteral("Bankcd"), QStringLiteral("Bankno"), QStringLiteral("NapbuNO")};
}

// RequestDate gets its own handling everywhere, because pending_ holds it as a QDateTime, or as
// raw text when it did not parse.
const QString kRequestDate = QStringLiteral("RequestDate");

}  // namespace

// rows_ is only configured here; no query runs until reload().
ConsentRegister::ConsentRegister(RegisterContext& context, RegisterSpreadsheet spreadsheet)
    : context_(context),
      spreadsheet_(std::move(spreadsheet)),
      rows_(context.data.connection(), QString::fromLatin1(kRegisterTable), QString::fromLatin1(kRowKey), registerFields()) {}

ConsentRegister::~ConsentRegister() = default;

const QStringList& ConsentRegister::columnTitles() {
  static const QStringList titles{QStringLiteral("상태"),      QStringLiteral("성  명"),     QStringLiteral("기관코드"),
                                  QStringLiteral("은 행 명"),  QStringLiteral("계 좌 번 호"), QStringLiteral("납부자번호"),
                                  QStringLiteral("주민번호"),  QStringLiteral("송신일"),     QStringLiteral("수신일"),
                                  QStringLiteral("오류코드")};
  return titles;
}

// Banks and institutions load before the rows because the grid's display and the checks use them.
// The first failing step's status is returned and the later steps are skipped.
db::Status ConsentRegister::open() {
  db::Connection& c = context_.data.connection();
  if (db::Status s = banks_.load(c); !s) return s;
  if (db::Status s = readInstitutions(c, &institutions_); !s) return s;
  // Called with current_ still -1, so a nonempty result clamps -1 to row 0 and an empty one leaves
  // -1.
  if (db::Status s = reload(-1); !s) return s;
  return readStatusCounts(c, &counts_);
}

// Keeps the row with keepId when it is still among the results; otherwise keeps the old index,
// clamped to the new count. Example: the old row was 7, the id is gone and 5 rows remain, so
// std::clamp(7, 0, 4) makes row 4 current.
db::Status ConsentRegister::reload(qint64 keepId) {
  const int oldRow = current_;
  // The status is bound as a parameter; -1 means no condition at all.
  if (filter_ >= 0)
    rows_.setCondition(QStringLiteral("Status = :status"), {{QStringLiteral(":status"), filter_}});
  else
    rows_.setCondition(QString(), {});
  rows_.setOrder(orderFields(order_));
  const db::Status s = rows_.reload();
  // After a failed query there is no cursor and no selection, so no command acts on stale indexes.
  if (!s) {
    current_ = -1;
    selected_.clear();
    return s;
  }
  current_ = keepId >= 0 ? rows_.rowOf(keepId) : -1;
  if (current_ < 0) current_ = rows_.count() == 0 ? -1 : std::clamp(oldRow, 0, rows_.count() - 1);
  return s;
}

void ConsentRegister::refreshCounts() {
  // A failure here is reported, not returned; the counts keep their last values.
  if (const db::Status s = readStatusCounts(context_.data.connection(), &counts_); !s) postFailed(s);
}

QString ConsentRegister::cellText(int row, int column) {
  auto value = [&](const QString& f) { return rows_.value(row, f); };
  // One entry per title in columnTitles(), in the same order (ten each), mapped through
  // registerDisplay.
  static const char* const shown[] = {"cStatus", "NAME",    "Giganid", "cBankName", "MBankNo",
                                      "NapbuNO", "JuminNO", "SendDay", "ReceiveDay", "cResultCD"};
  // A column outside the table gives empty text.
  if (column < 0 || column >= static_cast<int>(std::size(shown))) return {};
  return registerDisplay(QString::fromLatin1(shown[column]), value, banks_, context_.accounts);
}

void ConsentRegister::setCurrentRow(int row) {
  // While editing, the cursor stays on the row whose values fill pending_; an out-of-range row is
  // ignored too.
  if (editing() || row < 0 || row >= rows_.count()) return;
  current_ = row;
}

void ConsentRegister::setSelectedRows(const QList<int>& rows) {
  selected_ = rows;
  // Kept ascending, so selectedIds() lists ids in grid order.
  std::sort(selected_.begin(), selected_.end());
}

QString ConsentRegister::selectionText() const {
  return QStringLiteral("선택갯수:[%1]/[%2]").arg(selected_.size()).arg(rows_.count());
}

bool ConsentRegister::isEnabled(RegisterCommand command) const {
  // Continuous is always allowed; commands that act on existing rows also need a current row; Save
  // and Cancel exist only while editing.
  const bool browse = mode_ == Mode::Browse;
  const bool rows = rows_.count() > 0 && current_ >= 0;
  switch (command) {
    case RegisterCommand::Continuous: return true;
    case RegisterCommand::Insert:
    case RegisterCommand::Import:
    case RegisterCommand::Filter:
    case RegisterCommand::Close: return browse;
    case RegisterCommand::Edit:
    case RegisterCommand::Delete:
    case RegisterCommand::Export:
    case RegisterCommand::Search:
    case RegisterCommand::FailedRows:
    case RegisterCommand::Sort:
    case RegisterCommand::RequestCancellation:
    case RegisterCommand::RequestRegistration:
    case RegisterCommand::SelectAll:
    case RegisterCommand::ResetWaiting: return browse && rows;
    case RegisterCommand::Save:
    case RegisterCommand::Cancel: return !browse;
  }
  return false;
}

QString ConsentRegister::continuousCaption() const {
  return continuous_ ? QStringLiteral("연속입력") : QStringLiteral("개별입력");
}

QString ConsentRegister::value(const QString& field) {
  // Always shows the fixed text, whatever the row holds.
  if (field == QLatin1String("Autoichedate")) return QStringLiteral("사용안함(기본:0)");
  if (editing()) {
    // A parsed date shows as an ISO date; text that did not parse shows as it was typed.
    if (field == kRequestDate) {
      const QVariant v = pending_.value(kRequestDate);
      return v.typeId() == QMetaType::QDateTime ? texts::isoDate(v.toDateTime().date()) : v.toString();
    }
    if (editedFields().contains(field)) return batches::plainText(pending_.value(field));
    // A new row has not been anywhere yet.
    if (inserting()) return field == QLatin1String("cStatus") ? statusName(0) : QString();
  }
  auto value = [&](const QString& f) { return rows_.value(current_, f); };
  // With no current row every field is empty.
  if (current_ < 0) return {};
  // These panel fields are shown through display fields of other names: the account with the
  // bank's hyphens and the three dates as days.
  if (field == QLatin1String("Bankno")) return registerDisplay(QStringLiteral("MBankNo"), value, banks_, context_.accounts);
  if (field == kRequestDate) return registerDisplay(QStringLiteral("RequestDay"), value, banks_, context_.accounts);
  if (field == QLatin1String("Senddate")) return registerDisplay(QStringLiteral("SendDay"), value, banks_, context_.accounts);
  if (field == QLatin1String("Receivedate")) return registerDisplay(QStringLiteral("ReceiveDay"), value, banks_, context_.accounts);
  return registerDisplay(field, value, banks_, context_.accounts);
}

QString ConsentRegister::setValue(const QString& field, const QString& text) {
  // Outside editing nothing is stored; returning the shown value lets the panel put it back.
  if (!editing()) return value(field);
  QString kept;
  if (field == QLatin1String("Bankcd")) {
    // Keeps only the first two digits. Example: "0a81x3" keeps '0' and '8', skips 'a', and stops
    // adding at two, giving "08".
    for (QChar c : text)
      if (c >= u'0' && c <= u'9' && kept.size() < 2) kept += c;
  } else if (field == QLatin1String("NAME")) {
    kept = batches::cutText(text, 0, 20);
  } else if (field == QLatin1String("Bankno") || field == QLatin1String("JuminNO") || field == QLatin1String("NapbuNO") ||
             field == QLatin1String("Giganid")) {
    // Kept as typed (within reason); the save says what is wrong with it.
    kept = text.left(20);
  } else if (field == kRequestDate) {
    // A parsed date is stored as midnight of that day; otherwise the raw text is kept, which
    // checkAndStore refuses because it is not a QDateTime.
    bool valid = false;
    const std::optional<QDate> date = batches::searchDate(text, &valid);
    pending_.insert(kRequestDate, date ? QVariant(QDateTime(*date, QTime(0, 0))) : QVariant(text));
    return text;
  } else {
    // Every other field is read-only here and answers its current value.
    return value(field);
  }
  pending_.insert(field, kept);
  return kept;
}

// The entry's distance from the start of institutions_ is its index in the combo box; no match
// gives -1.
int ConsentRegister::institutionIndex() {
  const QString code = editing() ? pending_.value(QStringLiteral("Giganid")).toString()
                                 : rows_.value(current_, QStringLiteral("Giganid")).toString();
  const InstitutionEntry* e = institutionFor(institutions_, code);
  return e ? static_cast<int>(e - institutions_.constData()) : -1;
}

void ConsentRegister::chooseInstitution(int index) {
  // Out-of-range indexes and calls outside editing are ignored.
  if (editing() && index >= 0 && index < institutions_.size())
    pending_.insert(QStringLiteral("Giganid"), institutions_[index].code);
}

int ConsentRegister::bankIndex() {
  return banks_.bankIndex(editing() ? pending_.value(QStringLiteral("Bankcd")).toString()
                                    : rows_.value(current_, QStringLiteral("Bankcd")).toString());
}

void ConsentRegister::chooseBank(int index) {
  if (editing() && index >= 0 && index < banks_.banks().size())
    pending_.insert(QStringLiteral("Bankcd"), banks_.banks()[index].id);
}

bool ConsentRegister::toggleContinuous() {
  if (!isEnabled(RegisterCommand::Continuous)) return false;
  continuous_ = !continuous_;
  return true;
}

// Maps the sorted grid rows to their rowids, in ascending grid order.
QList<qint64> ConsentRegister::selectedIds() const {
  QList<qint64> ids;
  ids.reserve(selected_.size());
  for (int row : selected_) ids << rows_.id(row);
  return ids;
}

// Looks up, in chunks, which of the ids have status 1 or 5, then names the first such row in the
// order of ids. Empty ids give false without a query.
bool ConsentRegister::lockedAmong(const QList<qint64>& ids) {
  if (ids.isEmpty()) return false;
  QHash<qint64, QString> names;
  const batches::ChunkRun run = batches::runChunks(
      context_.data.connection(), QStringLiteral("SELECT rowid, NAME FROM TongRegister WHERE Status IN (1, 5) AND rowid IN (%1)"), ids,
      {}, nullptr, [&names](db::Query& q) { names.insert(q.value(0).toLongLong(), q.value(1).toString()); });
  if (!run.status) {
    postFailed(run.status);
    // A failed lookup counts as locked, so the caller stops.
    return true;
  }
  for (qint64 id : ids)
    if (names.contains(id)) {
      context_.messages.information(names.value(id) + QStringLiteral(":상태가 '등록중/해지중' 데이타 입니다."));
      return true;
    }
  return false;
}

bool ConsentRegister::insert() {
  // A new row changes none of the rows with the bank, so the row lock does not hold it back
  // (the grid's selection follows the cursor, which may well rest on such a row).
  if (!isEnabled(RegisterCommand::Insert)) return false;
  // Without an institution no row could pass the checks, so insert mode is not entered.
  if (institutions_.isEmpty()) {
    // Every row belongs to a withdrawal or apartment institution: without one nothing can be saved.
    context_.messages.information(QStringLiteral("환경설정의 이용자설정에서 기관코드을 등록하신 후 작업하십시오."));
    return false;
  }
  // Continuous entry keeps the institution of the row just saved: a list is usually entered
  // for one institution.
  const QVariant institution = continuous_ ? pending_.value(QStringLiteral("Giganid")) : QVariant();
  pending_.clear();
  selected_.clear();
  // Without continuous entry, or with no previous value, the institution starts empty.
  pending_.insert(QStringLiteral("Giganid"), institution.isNull() ? QString() : institution.toString());
  // The request date defaults to the clock's current time.
  pending_.insert(kRequestDate, context_.clock.now());
  mode_ = Mode::Insert;
  focus_ = QStringLiteral("Bankcd");
  return true;
}

bool ConsentRegister::edit() {
  if (!isEnabled(RegisterCommand::Edit)) return false;
  // Locks are checked on the selected rows, or only on the current row when nothing is selected.
  if (lockedAmong(selected_.isEmpty() ? QList<qint64>{currentId()} : selectedIds())) return false;
  pending_.clear();
  selected_.clear();
  // Values are copied as plain text; an unparsable RequestDate becomes an empty string, which the
  // save then refuses.
  for (const QString& f : editedFields()) pending_.insert(f, batches::plainText(rows_.value(current_, f)));
  const QDateTime requested = texts::fromIsoTimestamp(batches::plainText(rows_.value(current_, kRequestDate)));
  pending_.insert(kRequestDate, requested.isValid() ? QVariant(requested) : QVariant(QString()));
  // The rowid is remembered so the UPDATE targets this row even if the grid changes meanwhile.
  pending_.insert(QStringLiteral("rowid"), currentId());
  mode_ = Mode::Edit;
  focus_ = QStringLiteral("Bankcd");
  return true;
}

void ConsentRegister::cancel() {
  if (!editing()) return;
  pending_.clear();
  mode_ = Mode::Browse;
  focus_ = kGridFocus;
}

// Always returns false, so a check can return it directly as its refusal.
bool ConsentRegister::refuse(const QString& message, const QString& field) {
  context_.messages.information(message);
  focus_ = field;
  return false;
}

void ConsentRegister::postFailed(const db::Status& status) {
  context_.log.log(status.text(), true);
  // The mapped message is shown when postFailureMessage has one; otherwise the status's own
  // message.
  context_.messages.error(batches::postFailureMessage(status).value_or(status.message));
}

// Reads the stored row again, so the log shows what was actually written; a missing row logs every
// field empty.
QString ConsentRegister::rowLogLine(const QString& action, qint64 id) {
  db::Query q(context_.data.connection(), QStringLiteral("SELECT * FROM TongRegister WHERE rowid = :id"));
  q.bind(QStringLiteral(":id"), id);
  QSqlRecord record;
  if (q.exec() && q.next()) record = q.raw().record();
  QString line = caption() + action;
  for (const char* f : {"Giganid", "Bankcd", "Bankno", "NapbuNO", "NAME", "Status"}) {
    const QString field = QString::fromLatin1(f);
    line += QStringLiteral(", ") + field + u' ' + batches::plainText(record.value(field));
  }
  return line;
}

// Checks run in this order: checkRow, the request date, the account with a confirm that defaults
// to no, then a duplicate key on insert only. Any refusal sets the focus and returns false before
// anything is written.
bool ConsentRegister::checkAndStore(qint64* id) {
  auto text = [&](const char* f) { return pending_.value(QString::fromLatin1(f)).toString(); };
  const RowInput row{text("Bankcd"), text("Bankno"), text("NAME"), text("Giganid"), text("JuminNO"), text("NapbuNO")};
  if (const std::optional<Refusal> refusal = checkRow(row, banks_, institutions_)) return refuse(refusal->message, refusal->field);
  const QVariant requested = pending_.value(kRequestDate);
  if (requested.typeId() != QMetaType::QDateTime)
    return refuse(QStringLiteral("신청일자(고객)가 적절하지 않습니다."), kRequestDate);
  const RegisterKey key = keyOf(row);
  if (!context_.accounts.accountValid(key.bank, key.account) &&
      !context_.messages.confirm(QStringLiteral("계좌번호가 적절하지 않습니다.\r\r그냥 저장하시겠습니까?"), false)) {
    focus_ = QStringLiteral("Bankno");
    return false;
  }
  db::Connection& c = context_.data.connection();
  if (mode_ == Mode::Insert) {
    db::Status s;
    // A duplicate is refused before s is looked at; s is checked only when no row was found.
    if (rowExists(c, key, &s))
      return refuse(caption() + QStringLiteral("[자료변환-중복 데이타 발견]") + QStringLiteral("\n\r") + QStringLiteral("기관:") +
                        key.institution + QStringLiteral(",은행:") + key.bank + QStringLiteral(",계좌:") + key.account +
                        QStringLiteral(",납부자:") + key.payer,
                    QStringLiteral("Bankno"));
    if (!s) {
      postFailed(s);
      return false;
    }
  }
  // One parameter list serves both the INSERT and the UPDATE; the name and resident number are
  // trimmed.
  const db::Params params{{QStringLiteral(":gigan"), key.institution},
                          {QStringLiteral(":bank"), key.bank},
                          {QStringLiteral(":no"), key.account},
                          {QStringLiteral(":payer"), key.payer},
                          {QStringLiteral(":name"), row.name.trimmed()},
                          {QStringLiteral(":requested"), requested},
                          {QStringLiteral(":jumin"), row.residentNumber.trimmed()},
                          {QStringLiteral(":display"), displayAccount(key.account)}};
  if (mode_ == Mode::Insert) {
    // A new row starts in status 0, with Autoichedate 0 and CheckJumin 1.
    db::Query q(c, QStringLiteral("INSERT INTO TongRegister (Giganid, Bankcd, Bankno, NapbuNO, Status, NAME, Autoichedate, RequestDate, "
                                  "CheckJumin, JuminNO, DisplayBankno) VALUES (:gigan, :bank, :no, :payer, 0, :name, 0, :requested, "
                                  "1, :jumin, :display)"));
    q.bind(params);
    if (const db::Status s = q.exec(); !s) {
      postFailed(s);
      return false;
    }
    *id = q.lastInsertId().toLongLong();
    return true;
  }
  *id = pending_.value(QStringLiteral("rowid")).toLongLong();
  db::Params update = params;
  update.push_back({QStringLiteral(":id"), *id});
  // A row sent meanwhile (the console may run in between) is not changed behind the bank's back.
  db::Query q(c, QStringLiteral("UPDATE TongRegister SET Giganid = :gigan, Bankcd = :bank, Bankno = :no, NapbuNO = :payer, NAME = :name, "
                                "Autoichedate = 0, RequestDate = :requested, CheckJumin = 1, JuminNO = :jumin, "
                                "DisplayBankno = :display WHERE rowid = :id AND COALESCE(Status, -1) NOT IN (1, 5)"));
  q.bind(update);
  if (const db::Status s = q.exec(); !s) {
    postFailed(s);
    return false;
  }
  // Zero rows changed means the row became locked or was removed since edit(); pending_ stays, so
  // the edit mode remains.
  if (q.rowsAffected() != 1)
    return refuse(row.name + QStringLiteral(":상태가 '등록중/해지중' 데이타 입니다."), kGridFocus);
  return true;
}

// Stores the row, logs it, returns to browse mode, and reloads with the saved id current.
// Continuous inserts then start the next row at once.
bool ConsentRegister::save() {
  if (!isEnabled(RegisterCommand::Save)) return false;
  qint64 id = -1;
  if (!checkAndStore(&id)) return false;
  const bool inserted = mode_ == Mode::Insert;
  context_.log.log(rowLogLine(inserted ? QStringLiteral(" 자료입력") : QStringLiteral(" 자료수정"), id));
  // Taken before pending_ is cleared so a continuous insert can start with it.
  const QVariant institution = pending_.value(QStringLiteral("Giganid"));
  pending_.clear();
  mode_ = Mode::Browse;
  focus_ = kGridFocus;
  // The row is stored at this point, so a failed reload is reported but the save still returns
  // true.
  if (const db::Status s = reload(id); !s) postFailed(s);
  refreshCounts();
  if (inserted && continuous_) {
    pending_.insert(QStringLiteral("Giganid"), institution);
    // Mode is Browse again here, so insert() is enabled and starts the next row.
    insert();
  }
  return true;
}

bool ConsentRegister::remove() {
  if (!isEnabled(RegisterCommand::Delete)) return false;
  // Empty when nothing is selected; the lock check then falls back to the current row.
  const QList<qint64> ids = selectedIds();
  // A request with the bank keeps its row until the bank has answered it.
  if (lockedAmong(ids.isEmpty() ? QList<qint64>{currentId()} : ids)) return false;
  batches::RowOpContext op{context_.messages, context_.log, context_.data.connection()};
  const batches::BatchTables table{QString(), QString::fromLatin1(kRegisterTable), QString::fromLatin1(kRowKey),
                                   QString::fromLatin1(kRowKey), QString(), QString()};
  // Returns true only when at least one row was deleted.
  const int deleted = batches::deleteDetails(op, table, caption(), -1, ids, currentId(), rows_.count());
  selected_.clear();
  if (const db::Status s = reload(-1); !s) postFailed(s);
  refreshCounts();
  return deleted > 0;
}

bool ConsentRegister::statusAction(StatusAction action) {
  // Register and Cancel map to their request commands; every other action maps to ResetWaiting.
  const RegisterCommand command = action == StatusAction::Register ? RegisterCommand::RequestRegistration
                                  : action == StatusAction::Cancel ? RegisterCommand::RequestCancellation
                                                                   : RegisterCommand::ResetWaiting;
  if (!isEnabled(command)) return false;
  // Only the selected rows are passed; the current row alone is not added.
  const int changed = runStatusAction(context_, action, selectedIds());
  // Nothing is reloaded when no row changed.
  if (changed > 0) {
    if (const db::Status s = reload(currentId()); !s) postFailed(s);
    refreshCounts();
  }
  return changed > 0;
}

bool ConsentRegister::toggleSelectAll() {
  if (!isEnabled(RegisterCommand::SelectAll)) return false;
  // With every row selected this clears; otherwise it selects all. Example: 3 of 5 rows selected
  // gives rows 0 to 4.
  if (selected_.size() == rows_.count()) {
    selected_.clear();
    return true;
  }
  selected_.clear();
  selected_.reserve(rows_.count());
  for (int i = 0; i < rows_.count(); ++i) selected_ << i;
  return true;
}

bool ConsentRegister::find(const RegisterCriteria& criteria, bool fromFirst) {
  if (!isEnabled(RegisterCommand::Search)) return false;
  batches::Condition condition;
  QStringList parts;
  // An empty value adds nothing; each filled one adds "field = :mark". Example: name and payer
  // give "NAME = :s_name AND NapbuNO = :s_payer".
  auto equal = [&](const QString& field, const QString& mark, const QString& value) {
    if (value.isEmpty()) return;
    parts << field + QStringLiteral(" = ") + mark;
    condition.params.push_back({mark, value});
  };
  equal(QStringLiteral("NAME"), QStringLiteral(":s_name"), criteria.name.trimmed());
  equal(QStringLiteral("JuminNO"), QStringLiteral(":s_jumin"), criteria.residentNumber.trimmed());
  equal(QStringLiteral("Bankno"), QStringLiteral(":s_acct"), storedAccount(criteria.account));
  equal(QStringLiteral("NapbuNO"), QStringLiteral(":s_payer"), storedPayer(criteria.payer));
  condition.sql = parts.join(QStringLiteral(" AND "));
  db::Status s;
  // Searches from the first row, or from the row after the current one to find the next match.
  const int row = batches::findRow(rows_, condition, fromFirst ? 0 : current_ + 1, &s);
  if (!s) {
    postFailed(s);
    return false;
  }
  // reportFound tells the user about a miss; the current row moves only on a find.
  if (!batches::reportFound(context_.messages, row, fromFirst)) return false;
  current_ = row;
  return true;
}

void ConsentRegister::sort(RegisterOrder order) {
  if (!isEnabled(RegisterCommand::Sort)) return;
  order_ = order;
  selected_.clear();
  if (const db::Status s = reload(currentId()); !s) postFailed(s);
}

void ConsentRegister::setStatusFilter(int status) {
  if (!isEnabled(RegisterCommand::Filter)) return;
  // Any status outside 0 to kStatusCount - 1 means every row (-1).
  filter_ = status >= 0 && status < kStatusCount ? status : -1;
  selected_.clear();
  if (const db::Status s = reload(currentId()); !s) postFailed(s);
  refreshCounts();
}

QString ConsentRegister::statusItemText(int status) const {
  // A status outside the range shows a count of 0.
  const qint64 n = status >= 0 && status < kStatusCount ? counts_.byStatus[static_cast<size_t>(status)] : 0;
  return statusName(status) + QStringLiteral("(%1)").arg(n);
}

QString ConsentRegister::allItemText() const { return QStringLiteral("전체(%1)").arg(counts_.all); }

bool ConsentRegister::importWorkbook() {
  if (!isEnabled(RegisterCommand::Import)) return false;
  // An import function that is not plugged in gives a message instead of an import.
  if (!spreadsheet_.importRows) {
    context_.messages.information(QStringLiteral("데이타 읽기는 엑셀(스프레드시트) 기능과 함께 제공됩니다."));
    return false;
  }
  return spreadsheet_.importRows(*this);
}

bool ConsentRegister::exportList() {
  if (!isEnabled(RegisterCommand::Export)) return false;
  if (!spreadsheet_.exportList) {
    context_.messages.information(QStringLiteral("엑셀로 내보내기는 엑셀(스프레드시트) 기능과 함께 제공됩니다."));
    return false;
  }
  return spreadsheet_.exportList(*this);
}

ImportOutcome ConsentRegister::importRows(const QList<QStringList>& grid, const QString& layoutName,
                                          const QList<int>& rowNumbers) {
  // A pending edit is discarded before the rows are added.
  cancel();
  const ImportOutcome outcome = importRegisterRows(context_, grid, rowNumbers, layoutName, caption(), banks_, institutions_);
  // The grid is reloaded only when rows were appended.
  if (outcome.appended > 0) {
    if (const db::Status s = reload(currentId()); !s) postFailed(s);
    refreshCounts();
  }
  return outcome;
}

// given also counts the row whose callback returned false. Example: a stop on the third row gives
// 3.
int ConsentRegister::forEachExportRow(const std::function<bool(const QStringList& cells)>& row) {
  int given = 0;
  for (int r = 0; r < rows_.count(); ++r) {
    ++given;
    if (!row(exportCells([&](const QString& f) { return rows_.value(r, f); }, banks_, context_.accounts))) break;
  }
  return given;
}

// A separate RowSet, so the grid's rows_, cursor and selection are left alone. It is returned even
// after a failed reload, which is only reported.
std::unique_ptr<batches::RowSet> ConsentRegister::failedRows() {
  auto rows = std::make_unique<batches::RowSet>(context_.data.connection(), QString::fromLatin1(kRegisterTable),
                                                QString::fromLatin1(kRowKey), registerFields());
  rows->setCondition(QStringLiteral("Status IN (3, 7)"), {});
  rows->setOrder(orderFields(order_));
  if (const db::Status s = rows->reload(); !s) postFailed(s);
  return rows;
}

const QStringList& ConsentRegister::failedRowsTitles() {
  static const QStringList titles{QStringLiteral("상태"),       QStringLiteral("은 행 명"),    QStringLiteral("계 좌 번 호"),
                                  QStringLiteral("성  명"),     QStringLiteral("납부자 번호"), QStringLiteral("불능 사유")};
  return titles;
}

QString ConsentRegister::failedRowsCell(batches::RowSet& rows, int row, int column) {
  auto value = [&](const QString& f) { return rows.value(row, f); };
  // One entry per title in failedRowsTitles(), in the same order (six each).
  static const char* const shown[] = {"cStatus", "cBankName", "MBankNo", "NAME", "NapbuNO", "cResultCD"};
  if (column < 0 || column >= static_cast<int>(std::size(shown))) return {};
  return registerDisplay(QString::fromLatin1(shown[column]), value, banks_, context_.accounts);
}

}  // namespace consent
