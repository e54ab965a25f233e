/*
 * Drives the detail panel of one deposit batch: a RowSet over the Tong2 rows of the opening
 * header, a current row, a selection, and a map of pending fields used while inserting or editing.
 * isEnabled gates every command from the mode, whether a row is current, the read-only flag and
 * the current row's State. Each command writes through SQL or the shared row operations and then
 * reloads, keeping the same detail current where it can. Editing runs insert() or edit(), then
 * setValue and the choose methods fill pending_, then save() validates and stores it, or cancel()
 * drops it. Closing the panel recounts the header unless it was opened read-only.
 */
#include "client/batches/DepositDetails.h"

#include <QSqlRecord>

#include "client/app/ActivityLog.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/batches/BatchTables.h"
#include "client/batches/BatchWork.h"
#include "client/batches/DetailView.h"
#include "client/batches/RowOperations.h"
#include "client/db/TDM1.h"
#include "common/Cp949.h"
#include "common/Messages.h"
#include "common/Texts.h"

namespace batches {
namespace {

// A null amount shows as blank rather than as 0.
QString moneyText(const QVariant& v) { return v.isNull() ? QString() : texts::money(v.toLongLong()); }

// A null State reads as 0.
int stateOf(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

// The fields the panel edits, and their stored names in the insert and update statements.
const QStringList& editedFields() {
  // Bound as :name in both the INSERT and the UPDATE of checkAndStore; the INSERT adds TongID,
  // IcheDate, IcheYebu and State on top of these.
  static const QStringList fields{QStringLiteral("BankCode"), QStringLiteral("BankNo"),  QStringLiteral("IcheMoney"),
                                  QStringLiteral("Bigo"),     QStringLiteral("NapbuNo"), QStringLiteral("Gubun"),
                                  QStringLiteral("Kita"),     QStringLiteral("Salary")};
  return fields;
}

}  // namespace

const QString DepositDetails::kCaption = QStringLiteral("대량입금-이체자료");

DepositDetails::DepositDetails(BatchContext& context, DetailOpening opening, DetailOrder order, DetailConversion conversion)
    : context_(context),
      opening_(std::move(opening)),
      order_(order),
      conversion_(std::move(conversion)),
      rows_(context.data.connection(), QStringLiteral("Tong2"), QStringLiteral("Tong2ID"), depositDetailFields()) {
  // The condition is fixed for the panel's life; the order is set again on every reload.
  rows_.setCondition(QStringLiteral("TongID = :header"), {{QStringLiteral(":header"), opening_.headerId}});
}

DepositDetails::~DepositDetails() = default;

const QStringList& DepositDetails::columnTitles() {
  static const QStringList titles{QStringLiteral("급여구분"), QStringLiteral("은 행 명"),  QStringLiteral("통장인자내역"),
                                  QStringLiteral("성  명"),   QStringLiteral("계 좌 번 호"), QStringLiteral("이체금액"),
                                  QStringLiteral("납부자번호"), QStringLiteral("상  태")};
  return titles;
}

// The code tables are read before the rows so that name columns can resolve codes; if they fail,
// the rows are not read.
db::Status DepositDetails::open() {
  if (db::Status s = codes_.load(context_.data.connection()); !s) return s;
  return reload(-1);
}

db::Status DepositDetails::refresh() { return reload(currentId()); }

// Keeps the detail keepId current when it is still present. Otherwise the old row index is kept,
// clamped into range (old row 7 with 5 rows left becomes 4), or -1 when no rows remain. The order
// is applied again each time, so sort() takes effect here.
db::Status DepositDetails::reload(qint64 keepId) {
  const int oldRow = current_;
  rows_.setOrder(detailOrderFields(order_));
  const db::Status s = rows_.reload();
  if (!s) {
    // A failed reload leaves no current row.
    current_ = -1;
    return s;
  }
  current_ = keepId >= 0 ? rows_.rowOf(keepId) : -1;
  if (current_ < 0) current_ = rows_.count() == 0 ? -1 : std::clamp(oldRow, 0, rows_.count() - 1);
  return s;
}

// Columns follow columnTitles(); the name columns resolve codes through the loaded code tables and
// the account checks.
QString DepositDetails::cellText(int row, int column) {
  auto value = [&](const QString& f) { return rows_.value(row, f); };
  switch (column) {
    case 0: return detailDisplay(QStringLiteral("SalaryName"), value, codes_, context_.accounts);
    case 1: return detailDisplay(QStringLiteral("BankName"), value, codes_, context_.accounts);
    case 2: return detailDisplay(QStringLiteral("GubunName"), value, codes_, context_.accounts);
    case 3: return plainText(value(QStringLiteral("Bigo")));
    case 4: return detailDisplay(QStringLiteral("MBankNo"), value, codes_, context_.accounts);
    case 5: return moneyText(value(QStringLiteral("IcheMoney")));
    case 6: return plainText(value(QStringLiteral("NapbuNo")));
    case 7: return detailDisplay(QStringLiteral("Stat"), value, codes_, context_.accounts);
    default: return {};
  }
}

void DepositDetails::setCurrentRow(int row) {
  // The current row cannot move while a record is being inserted or edited.
  if (editing() || row < 0 || row >= rows_.count()) return;
  current_ = row;
}

void DepositDetails::setSelectedRows(const QList<int>& rows) {
  selected_ = rows;
  // Kept in ascending row order, whatever order the grid reported.
  std::sort(selected_.begin(), selected_.end());
}

bool DepositDetails::isEnabled(DetailCommand command) const {
  const bool browse = mode_ == Mode::Browse;
  const bool rows = rows_.count() > 0 && current_ >= 0;
  const bool ro = opening_.readOnly;
  // The current row's State decides Edit, ChangeAmount and FailedRows; with no current row it
  // counts as 0.
  const int state = rows ? stateOf(const_cast<RowSet&>(rows_).value(current_, QStringLiteral("State"))) : 0;
  switch (command) {
    // Allowed in every mode, so continuous entry can be switched while typing.
    case DetailCommand::Continuous: return !ro;
    case DetailCommand::Insert:
    case DetailCommand::Convert: return browse && !ro;
    case DetailCommand::Edit:
    // A detail at kSent or beyond can no longer be edited or have its amount changed.
    case DetailCommand::ChangeAmount: return browse && rows && !ro && state < kSent;
    case DetailCommand::Delete:
    case DetailCommand::Copy:
    case DetailCommand::SelectAll: return browse && rows && !ro;
    case DetailCommand::Search:
    case DetailCommand::Sort: return browse && rows;
    // Failed rows are offered only when the current row's state is beyond kSent.
    case DetailCommand::FailedRows: return browse && rows && state > kSent;
    case DetailCommand::BadAccount:
    case DetailCommand::Close: return browse;
    case DetailCommand::Save:
    case DetailCommand::Cancel: return !browse;
  }
  return false;
}

QString DepositDetails::continuousCaption() const {
  return continuous_ ? QStringLiteral("연속입력") : QStringLiteral("개별입력");
}

// While editing, fields show the pending text, and only YebuName and ResultName go through
// detailDisplay. In browse mode BankNo shows as the formatted MBankNo and IcheMoney as money text.
QString DepositDetails::value(const QString& field) {
  if (editing()) {
    auto pending = [&](const QString& f) { return pending_.value(f); };
    if (field == QLatin1String("YebuName") || field == QLatin1String("ResultName"))
      return detailDisplay(field, pending, codes_, context_.accounts);
    return plainText(pending_.value(field));
  }
  auto value = [&](const QString& f) { return rows_.value(current_, f); };
  if (field == QLatin1String("BankNo")) return detailDisplay(QStringLiteral("MBankNo"), value, codes_, context_.accounts);
  if (field == QLatin1String("IcheMoney")) return moneyText(value(field));
  return detailDisplay(field, value, codes_, context_.accounts);
}

// Returns the text actually kept so that the editor can show the cut version; fields not handled
// here cannot be typed into and answer with their current value.
QString DepositDetails::setValue(const QString& field, const QString& text) {
  if (!editing()) return value(field);
  QString kept;
  if (field == QLatin1String("BankCode")) {
    // Only digits are kept, at most two: "1a23" becomes "12".
    for (QChar c : text)
      if (c >= u'0' && c <= u'9' && kept.size() < 2) kept += c;
  } else if (field == QLatin1String("BankNo")) {
    kept = cutText(text, 20, 0);
  } else if (field == QLatin1String("IcheMoney")) {
    kept = cutText(text, 20, 0);
  } else if (field == QLatin1String("Bigo")) {
    kept = cutText(text, 0, 20);
  } else if (field == QLatin1String("NapbuNo")) {
    kept = cutText(text, 0, 24);
  } else if (field == QLatin1String("Gubun")) {
    kept = cutText(text, 2, 0);
  } else if (field == QLatin1String("Kita")) {
    kept = cutText(text, 12, 20);  // the field takes at most 12 characters
  } else {
    return value(field);
  }
  pending_.insert(field, kept);
  return kept;
}

void DepositDetails::chooseBank(int index) {
  if (editing() && index >= 0 && index < codes_.banks().size()) pending_.insert(QStringLiteral("BankCode"), codes_.banks()[index].id);
}

void DepositDetails::chooseFund(int index) {
  if (editing() && index >= 0 && index < codes_.funds().size()) pending_.insert(QStringLiteral("Gubun"), codes_.funds()[index].id);
}

void DepositDetails::chooseSalary(int index) {
  // Combo indices 0 to 2 are stored as salary kinds 1 to 3; salaryIndex() maps them back.
  if (editing() && index >= 0 && index < 3) pending_.insert(QStringLiteral("Salary"), index + 1);
}

int DepositDetails::bankIndex() {
  return codes_.bankIndex(editing() ? pending_.value(QStringLiteral("BankCode")).toString()
                                    : rows_.value(current_, QStringLiteral("BankCode")).toString());
}

int DepositDetails::fundIndex() {
  return codes_.fundIndex(editing() ? pending_.value(QStringLiteral("Gubun")).toString()
                                    : rows_.value(current_, QStringLiteral("Gubun")).toString());
}

int DepositDetails::salaryIndex() {
  const QVariant v = editing() ? pending_.value(QStringLiteral("Salary")) : rows_.value(current_, QStringLiteral("Salary"));
  const int s = v.isNull() ? 0 : v.toInt();
  // Anything outside 1 to 3, null included, shows no selection.
  return s >= 1 && s <= 3 ? s - 1 : -1;
}

QString DepositDetails::dateCaption() {
  const int state = current_ >= 0 ? stateOf(rows_.value(current_, QStringLiteral("State"))) : 0;
  // A received detail labels its date as the processing date; every other state labels it as the
  // deposit date.
  return state == kReceived ? QStringLiteral("처리일자") : QStringLiteral("입금일자");
}

bool DepositDetails::toggleContinuous() {
  if (!isEnabled(DetailCommand::Continuous)) return false;
  continuous_ = !continuous_;
  return true;
}

// Defaults: the first fund kind (empty when there is none), salary kind 1, bank 11, the header's
// date, amount 0, flag Z and the waiting state. The selection is dropped.
bool DepositDetails::insert() {
  if (!isEnabled(DetailCommand::Insert)) return false;
  pending_.clear();
  selected_.clear();
  pending_.insert(QStringLiteral("Gubun"), codes_.funds().isEmpty() ? QString() : codes_.funds().first().id);
  pending_.insert(QStringLiteral("Salary"), 1);
  pending_.insert(QStringLiteral("BankCode"), QStringLiteral("11"));
  pending_.insert(QStringLiteral("IcheDate"), opening_.headerDate);
  pending_.insert(QStringLiteral("IcheMoney"), QStringLiteral("0"));
  pending_.insert(QStringLiteral("IcheYebu"), QStringLiteral("Z"));
  pending_.insert(QStringLiteral("State"), kWaiting);
  mode_ = Mode::Insert;
  focus_ = QStringLiteral("BankCode");
  return true;
}

bool DepositDetails::edit() {
  if (!isEnabled(DetailCommand::Edit)) return false;
  pending_.clear();
  selected_.clear();
  // Copies every field of the current row; the amount goes back to plain text so that it can be
  // edited and parsed again.
  for (const QString& f : depositDetailFields()) pending_.insert(f, rows_.value(current_, f));
  pending_.insert(QStringLiteral("IcheMoney"), plainText(pending_.value(QStringLiteral("IcheMoney"))));
  mode_ = Mode::Edit;
  focus_ = QStringLiteral("BankCode");
  return true;
}

void DepositDetails::cancel() {
  if (!editing()) return;
  pending_.clear();
  mode_ = Mode::Browse;
  focus_ = kGridFocus;
}

// Shows the message, moves focus to the field and returns false, so that a check can end with
// return refuse(...).
bool DepositDetails::refuse(const QString& message, const QString& field) {
  context_.messages.information(message);
  focus_ = field;
  return false;
}

void DepositDetails::postFailed(const db::Status& status) {
  context_.log.log(status.text(), true);
  context_.messages.error(postFailureMessage(status).value_or(status.message));
}

// Reads the stored row back by id, so the log shows what the database holds; if that read fails,
// the record stays empty and no field has a value.
QString DepositDetails::detailLogLine(const QString& action, qint64 id) {
  db::Query q(context_.data.connection(), QStringLiteral("SELECT * FROM Tong2 WHERE Tong2ID = :id"));
  q.bind(QStringLiteral(":id"), id);
  QSqlRecord record;
  if (q.exec() && q.next()) record = q.raw().record();
  QString line = caption() + action;
  for (const char* f : {"TongID", "BankCode", "BankNo", "IcheMoney", "Bigo", "Gubun", "State"}) {
    const QString field = QString::fromLatin1(f);
    line += QStringLiteral(", ") + field + u' ' + plainText(record.value(field));
  }
  return line;
}

// Checks run in a fixed order and stop at the first failure: bank code, account, fund kind,
// amount, code-page text, account length, then account validity, which the user may accept anyway.
// Only then are the pending values normalised and the row inserted or updated; *id is set only on
// success.
bool DepositDetails::checkAndStore(qint64* id) {
  QString code = pending_.value(QStringLiteral("BankCode")).toString().trimmed();
  // 21 and 26 are replaced by 88 before any check, and the user is told.
  if (code == QLatin1String("21") || code == QLatin1String("26")) {
    code = QStringLiteral("88");
    pending_.insert(QStringLiteral("BankCode"), code);
    context_.messages.information(QStringLiteral("조흥/신한은행 통합으로 신규 신한은행코드[88]로 자동으로 바뀌었습니다."));
  }
  if (code.isEmpty()) return refuse(QStringLiteral("은행명(은행코드) 항목이 누락되었습니다."), QStringLiteral("BankCode"));
  // A code outside the kind's offered range is refused; for 88 the message asks that the code be
  // added to the bank table.
  if (!codes_.hasBank(code))
    return refuse(code == QLatin1String("88") ? QStringLiteral("신규 신한은행 코드 [88]을 추가시키기 바랍니다.")
                                              : QStringLiteral("은행코드가 적절하지 않습니다."),
                  QStringLiteral("BankCode"));
  const QString account = pending_.value(QStringLiteral("BankNo")).toString().trimmed();
  if (account.isEmpty()) return refuse(QStringLiteral("계좌번호 항목이 누락되었습니다."), QStringLiteral("BankNo"));
  const QString fund = pending_.value(QStringLiteral("Gubun")).toString().trimmed();
  if (fund.isEmpty()) return refuse(QStringLiteral("자금구분 항목이 누락되었습니다."), QStringLiteral("Gubun"));
  if (!codes_.hasFund(fund)) return refuse(QStringLiteral("자금구분이 적절하지 않습니다."), QStringLiteral("Gubun"));
  // Text that cannot be read as money is refused here; zero and negative amounts are refused on
  // the next line.
  const std::optional<qint64> amount = texts::parseMoney(pending_.value(QStringLiteral("IcheMoney")).toString());
  if (!amount) return refuse(QStringLiteral("이체금액이 적절하지 않습니다."), QStringLiteral("IcheMoney"));
  if (*amount <= 0) return refuse(QStringLiteral("이체금액은 0보다 큰 금액을 입력해야 합니다."), QStringLiteral("IcheMoney"));
  // Text the bank's code page cannot hold would never reach the bank as typed.
  for (const char* f : {"BankNo", "Bigo", "NapbuNo", "Kita"}) {
    const QString text = pending_.value(QString::fromLatin1(f)).toString();
    if (!cp949::canEncode(text)) return refuse(cp949::unencodableMessage(text), QString::fromLatin1(f));
  }
  // Hyphens are removed before the length is counted in CP949 bytes: "123-456-789012" is stored as
  // "123456789012", 12 bytes, and passes.
  const QString stored = AccountChecks::withoutHyphens(account);
  // The account field holds 15 characters; a longer number would reach the bank cut short.
  if (cp949::byteLength(stored) > 15)
    return refuse(QStringLiteral("계좌번호는 '-'를 빼고 15자리 이내로 입력하십시오."), QStringLiteral("BankNo"));
  // A failed account check only warns. confirm defaults to No, and declining keeps the panel in
  // edit mode on the account field.
  if (!context_.accounts.accountValid(code, account) &&
      !context_.messages.confirm(QStringLiteral("계좌번호가 적절하지 않습니다.\r\r그냥 저장하시겠습니까?"), false)) {
    focus_ = QStringLiteral("BankNo");
    return false;
  }
  // The trimmed code and fund, the hyphen-free account and the parsed amount replace what was
  // typed; save() restores the typed text if storing fails.
  pending_.insert(QStringLiteral("BankCode"), code);
  pending_.insert(QStringLiteral("BankNo"), stored);
  pending_.insert(QStringLiteral("Gubun"), fund);
  pending_.insert(QStringLiteral("IcheMoney"), *amount);

  db::Connection& c = context_.data.connection();
  db::Params params;
  for (const QString& f : editedFields()) params.push_back({u':' + f, pending_.value(f)});
  if (mode_ == Mode::Insert) {
    params.push_back({QStringLiteral(":TongID"), opening_.headerId});
    for (const char* f : {"IcheDate", "IcheYebu", "State"})
      params.push_back({u':' + QString::fromLatin1(f), pending_.value(QString::fromLatin1(f))});
    db::Query q(c, QStringLiteral("INSERT INTO Tong2 (TongID, BankCode, BankNo, IcheDate, IcheMoney, IcheYebu, NapbuNo, State, Bigo, "
                                  "Gubun, Kita, Salary) VALUES (:TongID, :BankCode, :BankNo, :IcheDate, :IcheMoney, :IcheYebu, "
                                  ":NapbuNo, :State, :Bigo, :Gubun, :Kita, :Salary)"));
    q.bind(params);
    // On success the new Tong2ID is taken from the insert.
    if (const db::Status s = q.exec(); !s) {
      postFailed(s);
      return false;
    }
    *id = q.lastInsertId().toLongLong();
    return true;
  }
  // An edit updates the row by its own Tong2ID; IcheDate, IcheYebu and State keep their stored
  // values.
  params.push_back({QStringLiteral(":id"), pending_.value(QStringLiteral("Tong2ID"))});
  if (const db::Status s = c.exec(QStringLiteral("UPDATE Tong2 SET BankCode = :BankCode, BankNo = :BankNo, IcheMoney = :IcheMoney, "
                                                 "Bigo = :Bigo, NapbuNo = :NapbuNo, Gubun = :Gubun, Kita = :Kita, Salary = :Salary "
                                                 "WHERE Tong2ID = :id"),
                                  params);
      !s) {
    postFailed(s);
    return false;
  }
  *id = pending_.value(QStringLiteral("Tong2ID")).toLongLong();
  return true;
}

bool DepositDetails::save() {
  if (!isEnabled(DetailCommand::Save)) return false;
  // A snapshot of the typed values, restored on failure so that the normalisation done inside
  // checkAndStore does not show in the editor.
  const QHash<QString, QVariant> typed = pending_;
  qint64 id = -1;
  if (!checkAndStore(&id)) {
    // The fields stay as typed (a replaced bank code stays replaced).
    const QString code = pending_.value(QStringLiteral("BankCode")).toString();
    pending_ = typed;
    pending_.insert(QStringLiteral("BankCode"), code);
    return false;
  }
  const bool inserted = mode_ == Mode::Insert;
  context_.log.log(detailLogLine(inserted ? QStringLiteral(" 자료입력") : QStringLiteral(" 자료수정"), id));
  pending_.clear();
  mode_ = Mode::Browse;
  focus_ = kGridFocus;
  // A failed reload is reported, but the save still counts as done because the row is already
  // stored.
  if (const db::Status s = reload(id); !s) postFailed(s);
  // In continuous mode a successful insert opens the next blank record at once.
  if (inserted && continuous_) insert();
  return true;
}

bool DepositDetails::copy() {
  if (!isEnabled(DetailCommand::Copy)) return false;
  db::Connection& c = context_.data.connection();
  selected_.clear();
  auto src = [&](const char* f) { return rows_.value(current_, QString::fromLatin1(f)); };
  QString bank = src("BankCode").toString();
  // A copy writes bank code 06 as 04; every other code is copied as it is.
  if (bank == QLatin1String("06")) bank = QStringLiteral("04");
  db::Status s;
  qint64 id = -1;
  try {
    // The copy's DataNo is the detail count before the insert: a header with 5 details gives the
    // copy DataNo 5.
    const qint64 count =
        c.scalar(QStringLiteral("SELECT Count(*) FROM Tong2 WHERE TongID = :h"), {{QStringLiteral(":h"), opening_.headerId}}).toLongLong();
    db::Query q(c, QStringLiteral("INSERT INTO Tong2 (TongID, Gubun, BankNo, IcheMoney, NapbuNo, Bigo, Kita, Salary, BankCode, IcheDate, "
                                  "IcheYebu, DataNo, State) VALUES (:h, :gubun, :no, :money, :napbu, :bigo, :kita, :salary, :bank, "
                                  ":date, 'Z', :data, :state)"));
    // The copy takes the header's date and flag Z. It waits to be sent unless the source is in
    // kNoDetails, in which case it stays in kNoDetails.
    q.bind({{QStringLiteral(":h"), opening_.headerId},
            {QStringLiteral(":gubun"), src("Gubun")},
            {QStringLiteral(":no"), src("BankNo")},
            {QStringLiteral(":money"), src("IcheMoney")},
            {QStringLiteral(":napbu"), src("NapbuNo")},
            {QStringLiteral(":bigo"), src("Bigo")},
            {QStringLiteral(":kita"), src("Kita")},
            {QStringLiteral(":salary"), src("Salary")},
            {QStringLiteral(":bank"), bank},
            {QStringLiteral(":date"), opening_.headerDate},
            {QStringLiteral(":data"), count},
            {QStringLiteral(":state"), stateOf(src("State")) == kNoDetails ? kNoDetails : kWaiting}});
    s = q.exec();
    if (s) id = q.lastInsertId().toLongLong();
  } catch (const db::DbError& e) {
    // An error thrown by scalar or by the insert becomes a failed status and is reported like any
    // other failure.
    s = db::Status::failure(e.message());
  }
  if (!s) {
    postFailed(s);
    return false;
  }
  context_.log.log(detailLogLine(QStringLiteral(" 자료복사"), id));
  if (const db::Status r = reload(id); !r) postFailed(r);
  return true;
}

bool DepositDetails::remove() {
  if (!isEnabled(DetailCommand::Delete)) return false;
  QList<qint64> ids;
  // The selected rows go to deleteDetails as ids, together with the current id and the row count.
  for (int row : selected_) ids << rows_.id(row);
  RowOpContext op{context_.messages, context_.log, context_.data.connection()};
  const int deleted =
      deleteDetails(op, BatchTables::deposit(), caption(), opening_.headerId, ids, currentId(), rows_.count());
  selected_.clear();
  // Reloaded with no kept id because the current detail may be gone; the old index is clamped
  // instead.
  if (const db::Status s = reload(-1); !s) postFailed(s);
  return deleted > 0;
}

bool DepositDetails::convert() {
  if (!isEnabled(DetailCommand::Convert)) return false;
  // Without a conversion function the command only says that it is not ready.
  if (!conversion_) {
    context_.messages.information(QStringLiteral("자료변환 기능은 아직 준비되지 않았습니다."));
    return false;
  }
  // The conversion's result is returned, but the rows are reloaded either way.
  const bool added = conversion_(*this);
  if (const db::Status s = reload(currentId()); !s) postFailed(s);
  return added;
}

bool DepositDetails::selectAll() {
  if (!isEnabled(DetailCommand::SelectAll)) return false;
  selected_.clear();
  selected_.reserve(rows_.count());
  for (int i = 0; i < rows_.count(); ++i) selected_ << i;
  return true;
}

bool DepositDetails::changeAmount() {
  if (!isEnabled(DetailCommand::ChangeAmount)) return false;
  QList<qint64> ids;
  for (int row : selected_) ids << rows_.id(row);
  RowOpContext op{context_.messages, context_.log, context_.data.connection()};
  // The current row's amount goes to the shared operation as plain text.
  const int changed = batches::changeAmount(op, BatchTables::deposit(), caption(), ids, currentId(),
                                            plainText(rows_.value(current_, QStringLiteral("IcheMoney"))));
  selected_.clear();
  // Reloaded only when some amount changed.
  if (changed > 0)
    if (const db::Status s = reload(currentId()); !s) postFailed(s);
  return changed > 0;
}

bool DepositDetails::findBadAccount() {
  if (!isEnabled(DetailCommand::BadAccount)) return false;
  const int row = batches::findBadAccount(
      context_.messages, rows_, current_, [this](const QString& code) { return codes_.hasBank(code); }, context_.accounts);
  if (row >= 0) current_ = row;
  return true;
}

bool DepositDetails::find(const DetailCriteria& criteria, bool fromFirst) {
  if (!isEnabled(DetailCommand::Search)) return false;
  db::Status s;
  // Starts at the row after the current one unless fromFirst is set, so repeating a search moves
  // on down the list.
  const int row = findRow(rows_, detailCondition(context_.data.connection(), criteria), fromFirst ? 0 : current_ + 1, &s);
  if (!s) {
    postFailed(s);
    return false;
  }
  if (row < 0) {
    context_.messages.information(fromFirst ? QStringLiteral("조건에 해당하는 자료가 없습니다.")
                                            : QStringLiteral("더이상 조건에 해당하는 자료가 없습니다."));
    return false;
  }
  current_ = row;
  return true;
}

void DepositDetails::sort(DetailOrder order) {
  if (!isEnabled(DetailCommand::Sort)) return;
  order_ = order;
  if (const db::Status s = reload(currentId()); !s) postFailed(s);
}

void DepositDetails::closing() {
  // Any unsaved edit is dropped first.
  cancel();
  if (opening_.readOnly) return;  // a sent batch is never recounted
  // The wait window is shown only for the recount and is closed before any failure is reported.
  context_.messages.showWait(QStringLiteral("자료 집계 처리 중..."));
  const db::Status s = recount(context_.data.connection(), BatchTables::deposit(), opening_.headerId);
  context_.messages.closeWait();
  if (!s) postFailed(s);
}

// A separate row set over this header's details whose IcheYebu is anything but Y, null included,
// in the panel's current order. A failed load is reported, and the set is still returned.
std::unique_ptr<RowSet> DepositDetails::failedRows() {
  auto rows = std::make_unique<RowSet>(context_.data.connection(), QStringLiteral("Tong2"), QStringLiteral("Tong2ID"),
                                       depositDetailFields());
  rows->setCondition(QStringLiteral("TongID = :header AND COALESCE(IcheYebu, '') <> 'Y'"),
                     {{QStringLiteral(":header"), opening_.headerId}});
  rows->setOrder(detailOrderFields(order_));
  if (const db::Status s = rows->reload(); !s) postFailed(s);
  return rows;
}

// Titles of the failed-rows grid, in the column order of failedRowsCell.
const QStringList& failedRowsTitles() {
  static const QStringList titles{QStringLiteral("은 행 명"),   QStringLiteral("계 좌 번 호"), QStringLiteral("성  명"),
                                  QStringLiteral("납부자 번호"), QStringLiteral("이체 금액"),   QStringLiteral("이체 불능 사유")};
  return titles;
}

// The text of one cell of the failed-rows grid; column 5 shows the result name resolved through
// the code tables.
QString failedRowsCell(RowSet& rows, int row, int column, const CodeNames& codes, const AccountChecks& accounts) {
  auto value = [&](const QString& f) { return rows.value(row, f); };
  switch (column) {
    case 0: return detailDisplay(QStringLiteral("BankName"), value, codes, accounts);
    case 1: return detailDisplay(QStringLiteral("MBankNo"), value, codes, accounts);
    case 2: return plainText(value(QStringLiteral("Bigo")));
    case 3: return plainText(value(QStringLiteral("NapbuNo")));
    case 4: return moneyText(value(QStringLiteral("IcheMoney")));
    case 5: return detailDisplay(QStringLiteral("ResultName"), value, codes, accounts);
    default: return {};
  }
}

}  // namespace batches
