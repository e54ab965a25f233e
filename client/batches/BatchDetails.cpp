/*
 * The logic of one batch's detail screen. It keeps a RowSet of the rows belonging to the header,
 * the current row, a selection, and a mode of browse, insert or edit, with pending_ holding typed
 * values while editing. open() loads the code names, then the rows, then runs the consent test.
 * Every write goes through changed(), which reloads while keeping a row id and tests again.
 * insert() or edit() fill pending_; setValue() and the choose methods change it; save() validates
 * and writes through checkAndStore() and returns to browse. isEnabled() gates each command, and
 * closing() recounts the header.
 */
#include "client/batches/BatchDetails.h"

#include <QSqlRecord>

#include "client/app/ActivityLog.h"
#include "client/app/FirmSettings.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/batches/BatchTables.h"
#include "client/batches/BatchWork.h"
#include "client/batches/DetailView.h"
#include "client/batches/RowOperations.h"
#include "client/consent/ConsentStatus.h"
#include "client/db/TDM1.h"
#include "common/Cp949.h"
#include "common/Messages.h"
#include "common/Texts.h"

namespace batches {
namespace {

// A row whose State is NULL counts as state 0.
int stateOf(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

const QString kWithoutConsent = QStringLiteral("출금동의 등록이 안된 데이타가 발견되었습니다");

}  // namespace

// rows_ and consent_ share the data module's connection, and both are scoped to the same header
// id.
BatchDetails::BatchDetails(BatchContext& context, const BatchKind& kind, DetailOpening opening, int order, BatchHooks hooks)
    : context_(context),
      kind_(kind),
      opening_(std::move(opening)),
      order_(order),
      hooks_(std::move(hooks)),
      rows_(context.data.connection(), kind.tables.detail, kind.tables.detailKey, detailFields(kind)),
      consent_(context.data.connection(), kind, opening_.headerId) {
  // Only rows whose header key equals this batch's header id are loaded.
  rows_.setCondition(kind.tables.key + QStringLiteral(" = :header"), {{QStringLiteral(":header"), opening_.headerId}});
  // The limit as the settings file holds it when the screen is made.
  if (kind.isApartment)
    amountLimit_ =
        FirmSettings(context.settingsFile.isEmpty() ? context.programFolder + QStringLiteral("Firm.ini") : context.settingsFile)
            .apartmentLimit();
}

BatchDetails::~BatchDetails() = default;

// The code names are loaded first because cell display uses them. A failure returns before any
// rows are read.
db::Status BatchDetails::open() {
  if (db::Status s = codes_.load(context_.data.connection(), kind_); !s) return s;
  // Passing -1 keeps no row id, so the current row falls back to the old position clamped into
  // range.
  if (db::Status s = reload(-1); !s) return s;
  testConsent();
  return db::Status::success();
}

db::Status BatchDetails::refresh() { return reload(currentId()); }

// Reloads the rows in the current sort order and places the current row on keepId when it is still
// present. If the reload fails, there is no current row.
db::Status BatchDetails::reload(qint64 keepId) {
  const int oldRow = current_;
  // QList::value gives an empty sort for an order that is out of range.
  rows_.setOrder(kind_.detailSorts.value(order_).fields);
  db::Status s = rows_.reload();
  if (!s) {
    current_ = -1;
    return s;
  }
  current_ = keepId >= 0 ? rows_.rowOf(keepId) : -1;
  // Example: with keepId gone, an old row of 7 and 5 rows, the current row becomes 4. With 0 rows
  // it becomes -1.
  if (current_ < 0) current_ = rows_.count() == 0 ? -1 : std::clamp(oldRow, 0, rows_.count() - 1);
  // The statuses shown follow the rows: one query for the whole batch.
  if (consent_.loaded()) loadConsent();
  return s;
}

void BatchDetails::loadConsent() {
  // A failed lookup only changes the display: every row 미등록, and the warning.
  if (const db::Status s = consent_.load(); !s) context_.log.log(s.text(), true);
  // Once set, the warning line is never cleared here.
  if (consent_.anyFlagged()) statusLine_ = kWithoutConsent;
}

void BatchDetails::changed(qint64 keepId) {
  // A failed reload is reported, and the consent test still runs on what is loaded.
  if (const db::Status s = reload(keepId); !s) postFailed(s);
  testConsent();
}

void BatchDetails::testConsent() {
  if (!offersConsentCheck() || !statusLine_.isEmpty()) return;  // the line, once shown, stays
  db::Status s;
  // s receives any lookup error. When there is no result, the lookup failed.
  const std::optional<bool> missing = consent_.anyWithoutConsent(&s);
  // A lookup that fails says nothing is registered.
  if (!missing || *missing) statusLine_ = kWithoutConsent;
  // The error is logged after the line has already been set.
  if (!s) context_.log.log(s.text(), true);
}

// The consent column comes from consent_. Every other column goes through detailDisplay(), which
// reads fields of the row through the value accessor as it needs them.
QString BatchDetails::cellText(int row, int column) {
  const QString name = kind_.detailColumns.value(column).value;
  if (name == QLatin1String("cStatus")) return consent_.statusName(rows_.id(row));
  auto value = [&](const QString& f) { return rows_.value(row, f); };
  return detailDisplay(name, value, codes_, context_.accounts);
}

// No row is highlighted while a row is being edited.
bool BatchDetails::rowFlagged(int row) const { return !editing() && consent_.flagged(rows_.id(row)); }

void BatchDetails::setCurrentRow(int row) {
  // The current row cannot move while editing, and indexes outside the rows are ignored.
  if (editing() || row < 0 || row >= rows_.count()) return;
  current_ = row;
}

void BatchDetails::setSelectedRows(const QList<int>& rows) {
  selected_ = rows;
  // Sorted so that remove() and changeAmount() collect the row ids in row order.
  std::sort(selected_.begin(), selected_.end());
}

int BatchDetails::rowState() const {
  // 0 when there is no current row. The const_cast lets this const method call RowSet::value.
  return rows_.count() > 0 && current_ >= 0 ? stateOf(const_cast<RowSet&>(rows_).value(current_, QStringLiteral("State"))) : 0;
}

bool BatchDetails::offers(DetailCommand command) const {
  switch (command) {
    // Templates have no failed rows. The sheet export is offered only where the consent check is
    // offered.
    case DetailCommand::FailedRows: return !kind_.isTemplate;
    case DetailCommand::ExportSheet: return offersConsentCheck();
    default: return true;
  }
}

// Example: for a kind with row locks, a current row in state kSent or later is locked. For other
// kinds, the lock comes from how the batch was opened.
bool BatchDetails::isEnabled(DetailCommand command) const {
  if (!offers(command)) return false;
  const bool browse = mode_ == Mode::Browse;
  const bool rows = rows_.count() > 0 && current_ >= 0;
  const int state = rowState();
  // Apartment details follow the current row: what was sent stays as it was sent.
  const bool locked = kind_.rowLocks ? state >= kSent : opening_.readOnly;
  switch (command) {
    case DetailCommand::Continuous: return !locked;
    case DetailCommand::Insert:
    case DetailCommand::Convert: return browse && !locked;
    case DetailCommand::Edit:
    // Even an unlocked row must be below kSent to be edited or to have its amount changed.
    case DetailCommand::ChangeAmount: return browse && rows && !locked && state < kSent;
    case DetailCommand::Delete:
    case DetailCommand::Copy:
    case DetailCommand::SelectAll: return browse && rows && !locked;
    case DetailCommand::Search:
    case DetailCommand::Sort:
    case DetailCommand::ExportSheet: return browse && rows;
    // Failed rows exist only for rows whose state is past kSent.
    case DetailCommand::FailedRows: return browse && rows && state > kSent;
    case DetailCommand::BadAccount:
    case DetailCommand::Close: return browse;
    case DetailCommand::Save:
    case DetailCommand::Cancel: return !browse;
  }
  return false;
}

QString BatchDetails::continuousCaption() const {
  return continuous_ ? QStringLiteral("연속입력") : QStringLiteral("개별입력");
}

// While editing, values come from pending_. Otherwise they come from the current row.
QString BatchDetails::value(const QString& field) {
  if (editing()) {
    auto pending = [&](const QString& f) { return pending_.value(f); };
    // An apartment row's payer number is its 동 and 호, as it will be stored.
    if (field == QLatin1String("NapbuNo") && kind_.isApartment && !kind_.isTemplate)
      return pending_.value(QStringLiteral("Dong")).toString().trimmed() + pending_.value(QStringLiteral("Ho")).toString().trimmed();
    // Display fields are computed from the pending values, so they follow what is being typed.
    if (field == QLatin1String("YebuName") || field == QLatin1String("ResultName") || field == QLatin1String("cNapbuNo"))
      return detailDisplay(field, pending, codes_, context_.accounts);
    const QVariant v = pending_.value(field);
    // Dates are shown as ISO text.
    if (v.typeId() == QMetaType::QDate) return texts::isoDate(v.toDate());
    return plainText(v);
  }
  auto value = [&](const QString& f) { return rows_.value(current_, f); };
  // The account number is shown through the MBankNo display.
  if (field == QLatin1String("BankNo")) return detailDisplay(QStringLiteral("MBankNo"), value, codes_, context_.accounts);
  return detailDisplay(field, value, codes_, context_.accounts);
}

// Returns the text actually kept, so the form can replace what was typed. Example: a Bank field
// given "1a23" keeps "12". Outside editing, and for field types not listed, nothing changes and
// the stored value is returned.
QString BatchDetails::setValue(const QString& field, const QString& text) {
  if (!editing()) return value(field);
  const PanelField* f = kind_.detailField(field);
  if (!f) return value(field);
  QString kept;
  switch (f->type) {
    case PanelField::Bank:
      for (QChar c : text)
        if (c >= u'0' && c <= u'9' && kept.size() < 2) kept += c;
      break;
    case PanelField::Fund: kept = cutText(text, 2, 0); break;
    case PanelField::Text:
    case PanelField::Latin: kept = cutText(text, f->maxChars, f->maxBytes); break;
    default: return value(field);
  }
  pending_.insert(field, kept);
  return kept;
}

void BatchDetails::chooseBank(int index) {
  // Stores the id of the chosen bank. An index outside the list is ignored.
  if (editing() && index >= 0 && index < codes_.banks().size()) pending_.insert(QStringLiteral("BankCode"), codes_.banks()[index].id);
}

void BatchDetails::chooseFund(int index) {
  if (editing() && index >= 0 && index < codes_.funds().size()) pending_.insert(QStringLiteral("Gubun"), codes_.funds()[index].id);
}

void BatchDetails::chooseSalary(int index) {
  // Combo indexes 0 to 2 are stored as 1 to 3, and salaryIndex() maps them back.
  if (editing() && kind_.salary && index >= 0 && index < 3) pending_.insert(QStringLiteral("Salary"), index + 1);
}

int BatchDetails::bankIndex() {
  return codes_.bankIndex(editing() ? pending_.value(QStringLiteral("BankCode")).toString()
                                    : rows_.value(current_, QStringLiteral("BankCode")).toString());
}

int BatchDetails::fundIndex() {
  return codes_.fundIndex(editing() ? pending_.value(QStringLiteral("Gubun")).toString()
                                    : rows_.value(current_, QStringLiteral("Gubun")).toString());
}

int BatchDetails::salaryIndex() {
  const QVariant v = editing() ? pending_.value(QStringLiteral("Salary")) : rows_.value(current_, QStringLiteral("Salary"));
  const int s = v.isNull() ? 0 : v.toInt();
  // Example: stored 2 gives index 1. A null or out-of-range value gives -1, meaning no selection.
  return s >= 1 && s <= 3 ? s - 1 : -1;
}

QString BatchDetails::dateCaption() {
  if (kind_.dateCaption.isEmpty()) return {};
  // A received row shows 처리일자 in place of the kind's date caption.
  return rowState() == kReceived ? QStringLiteral("처리일자") : kind_.dateCaption;
}

// Turning the check off clears the statuses and returns false. Turning it on when already loaded
// returns true without asking. Otherwise the user is asked, with No as the default.
bool BatchDetails::setConsentCheck(bool on) {
  if (!offersConsentCheck()) return false;
  if (!on) {
    consent_.clear();
    return false;
  }
  if (consent_.loaded()) return true;
  if (context_.messages.box(QStringLiteral("출금동의 등록여부를 검사하시겠습니까?"), QStringLiteral("검사"), MsgIcon::Question,
                            MsgButton::Yes | MsgButton::No, MsgButton::No) != MsgButton::Yes)
    return false;
  // The apartment screen ran the batch-wide test first; both screens end with every row looked up.
  testConsent();
  loadConsent();
  return true;
}

// Toggles whether a successful insert opens the next insert at once.
bool BatchDetails::toggleContinuous() {
  if (!isEnabled(DetailCommand::Continuous)) return false;
  continuous_ = !continuous_;
  return true;
}

// Opens an empty row with defaults: the first fund, bank code 11, the header's date, an amount of
// "0", IcheYebu "Z" and the waiting state.
bool BatchDetails::insert() {
  if (!isEnabled(DetailCommand::Insert)) return false;
  pending_.clear();
  selected_.clear();
  pending_.insert(QStringLiteral("Gubun"), codes_.funds().isEmpty() ? QString() : codes_.funds().first().id);
  // A template leaves the salary kind to the user.
  if (kind_.salary && !kind_.isTemplate) pending_.insert(QStringLiteral("Salary"), 1);
  pending_.insert(QStringLiteral("BankCode"), QStringLiteral("11"));
  pending_.insert(QStringLiteral("IcheDate"), opening_.headerDate);
  pending_.insert(QStringLiteral("IcheMoney"), QStringLiteral("0"));
  pending_.insert(QStringLiteral("IcheYebu"), QStringLiteral("Z"));
  pending_.insert(QStringLiteral("State"), kWaiting);
  mode_ = Mode::Insert;
  focus_ = kind_.insertFocus;
  return true;
}

// Copies every detail field of the current row into pending_. checkAndStore's UPDATE finds the row
// by the key value held there.
bool BatchDetails::edit() {
  if (!isEnabled(DetailCommand::Edit)) return false;
  pending_.clear();
  selected_.clear();
  for (const QString& f : detailFields(kind_)) pending_.insert(f, rows_.value(current_, f));
  // The amount is edited as plain text and parsed again by checkAmount().
  pending_.insert(QStringLiteral("IcheMoney"), plainText(pending_.value(QStringLiteral("IcheMoney"))));
  mode_ = Mode::Edit;
  focus_ = kind_.insertFocus;
  return true;
}

// Drops the pending values and moves focus back to the grid.
void BatchDetails::cancel() {
  if (!editing()) return;
  pending_.clear();
  mode_ = Mode::Browse;
  focus_ = kGridFocus;
}

// Always returns false, so checks can return refuse(...) directly. Focus moves to the field at
// fault.
bool BatchDetails::refuse(const QString& message, const QString& field) {
  context_.messages.information(message);
  focus_ = field;
  return false;
}

void BatchDetails::postFailed(const db::Status& status) {
  context_.log.log(status.text(), true);
  // A known failure gets its own message; otherwise the status message is shown as it is.
  context_.messages.error(postFailureMessage(status).value_or(status.message));
}

// Reads the row back after the write, so the log shows stored values. If the read fails, the
// record is empty and the values are blank.
QString BatchDetails::detailLogLine(const QString& action, qint64 id) {
  db::Query q(context_.data.connection(), QStringLiteral("SELECT * FROM %1 WHERE %2 = :id").arg(kind_.tables.detail, kind_.tables.detailKey));
  q.bind(QStringLiteral(":id"), id);
  QSqlRecord record;
  if (q.exec() && q.next()) record = q.raw().record();
  QString line = caption() + action;
  QStringList fields{kind_.tables.key, QStringLiteral("BankCode"), QStringLiteral("BankNo"), QStringLiteral("IcheMoney"),
                     QStringLiteral("Bigo"), QStringLiteral("Gubun"), QStringLiteral("State")};
  if (kind_.isApartment) fields << QStringLiteral("Dong") << QStringLiteral("Ho");
  for (const QString& field : fields) line += QStringLiteral(", ") + field + u' ' + plainText(record.value(field));
  return line;
}

// The columns written by both insert and update. An insert also writes the header key, IcheDate,
// IcheYebu and State.
QStringList BatchDetails::editedFields() const {
  QStringList fields{QStringLiteral("BankCode"), QStringLiteral("BankNo"), QStringLiteral("IcheMoney"), QStringLiteral("Bigo"),
                     QStringLiteral("NapbuNo"),  QStringLiteral("Gubun"),  QStringLiteral("Kita")};
  if (kind_.salary) fields << QStringLiteral("Salary");
  if (kind_.isApartment) fields << QStringLiteral("Dong") << QStringLiteral("Ho");
  return fields;
}

// Example: with a limit of 500000, typing 600000 is refused. A limit of 0 or less means no limit.
// amount is written only when every check passes.
bool BatchDetails::checkAmount(qint64* amount) {
  const std::optional<qint64> typed = texts::parseMoney(pending_.value(QStringLiteral("IcheMoney")).toString());
  if (!typed) return refuse(QStringLiteral("이체금액이 적절하지 않습니다."), QStringLiteral("IcheMoney"));
  if (*typed <= 0) return refuse(QStringLiteral("이체금액은 0보다 큰 금액을 입력해야 합니다."), QStringLiteral("IcheMoney"));
  if (amountLimit_ > 0 && *typed > amountLimit_)
    return refuse(QStringLiteral("이체금액이 한도를 초과했습니다.\r\r최대 이체 한도는 %1원 입니다.").arg(texts::money(amountLimit_)),
                  QStringLiteral("IcheMoney"));
  *amount = *typed;
  return true;
}

// Validates pending_ in order and normalizes it in place, then inserts or updates the row. id
// receives the row written. It returns false after telling the user.
bool BatchDetails::checkAndStore(qint64* id) {
  qint64 amount = 0;
  // Apartments look at the amount first.
  if (kind_.isApartment && !checkAmount(&amount)) return false;
  QString code = pending_.value(QStringLiteral("BankCode")).toString().trimmed();
  // Example: under mergedBanks, code 21 or 26 becomes 88 and the user is told. save() keeps this
  // replacement even when a later check fails.
  if (kind_.mergedBanks && (code == QLatin1String("21") || code == QLatin1String("26"))) {
    code = QStringLiteral("88");
    pending_.insert(QStringLiteral("BankCode"), code);
    context_.messages.information(QStringLiteral("조흥/신한은행 통합으로 신규 신한은행코드[88]로 자동으로 바뀌었습니다."));
  }
  if (code.isEmpty()) return refuse(QStringLiteral("은행명(은행코드) 항목이 누락되었습니다."), QStringLiteral("BankCode"));
  // When code 88 is missing from the bank codes, the message asks for it to be added.
  if (!codes_.hasBank(code))
    return refuse(kind_.mergedBanks && code == QLatin1String("88") ? QStringLiteral("신규 신한은행 코드 [88]을 추가시키기 바랍니다.")
                                                                  : QStringLiteral("은행코드가 적절하지 않습니다."),
                  QStringLiteral("BankCode"));
  const QString account = pending_.value(QStringLiteral("BankNo")).toString().trimmed();
  if (account.isEmpty()) return refuse(QStringLiteral("계좌번호 항목이 누락되었습니다."), QStringLiteral("BankNo"));
  const QString fund = pending_.value(QStringLiteral("Gubun")).toString().trimmed();
  if (fund.isEmpty()) return refuse(QStringLiteral("자금구분 항목이 누락되었습니다."), QStringLiteral("Gubun"));
  if (!codes_.hasFund(fund)) return refuse(QStringLiteral("자금구분이 적절하지 않습니다."), QStringLiteral("Gubun"));
  if (!kind_.isApartment && !checkAmount(&amount)) return false;
  // Text the bank's code page cannot hold would never reach the bank as typed.
  for (const QString& f : editedFields()) {
    const QString text = pending_.value(f).toString();
    // Every edited field must encode in CP949.
    if (!cp949::canEncode(text)) return refuse(cp949::unencodableMessage(text), f);
  }
  // Hyphens are removed before the length check. Example: "123-456-789012-34" stores 14 characters
  // and passes.
  const QString stored = AccountChecks::withoutHyphens(account);
  // The account field holds 15 characters; a longer number would reach the bank cut short.
  if (cp949::byteLength(stored) > 15)
    return refuse(QStringLiteral("계좌번호는 '-'를 빼고 15자리 이내로 입력하십시오."), QStringLiteral("BankNo"));
  // An account that fails the check can still be saved after the user confirms; the default is No.
  if (!context_.accounts.accountValid(code, account) &&
      !context_.messages.confirm(QStringLiteral("계좌번호가 적절하지 않습니다.\r\r그냥 저장하시겠습니까?"), false)) {
    focus_ = QStringLiteral("BankNo");
    return false;
  }
  // The checked, trimmed values replace what was typed, so the write and the log use them.
  pending_.insert(QStringLiteral("BankCode"), code);
  pending_.insert(QStringLiteral("BankNo"), stored);
  pending_.insert(QStringLiteral("Gubun"), fund);
  pending_.insert(QStringLiteral("IcheMoney"), amount);
  if (kind_.isApartment) {
    const QString dong = pending_.value(QStringLiteral("Dong")).toString().trimmed();
    const QString ho = pending_.value(QStringLiteral("Ho")).toString().trimmed();
    pending_.insert(QStringLiteral("Dong"), dong);
    pending_.insert(QStringLiteral("Ho"), ho);
    // The payer number the bank and the consent register know an apartment row by.
    if (!kind_.isTemplate) pending_.insert(QStringLiteral("NapbuNo"), dong + ho);
  }

  db::Connection& c = context_.data.connection();
  const QStringList fields = editedFields();
  db::Params params;
  // Each parameter is named after its column, which both statements depend on.
  for (const QString& f : fields) params.push_back({u':' + f, pending_.value(f)});
  if (mode_ == Mode::Insert) {
    QStringList columns = fields;
    columns << kind_.tables.key << QStringLiteral("IcheDate") << QStringLiteral("IcheYebu") << QStringLiteral("State");
    params.push_back({u':' + kind_.tables.key, opening_.headerId});
    for (const char* f : {"IcheDate", "IcheYebu", "State"})
      params.push_back({u':' + QString::fromLatin1(f), pending_.value(QString::fromLatin1(f))});
    // Example: columns BankCode and BankNo give "(BankCode, BankNo) VALUES (:BankCode, :BankNo)".
    db::Query q(c, QStringLiteral("INSERT INTO %1 (%2) VALUES (:%3)")
                       .arg(kind_.tables.detail, columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :"))));
    q.bind(params);
    if (const db::Status s = q.exec(); !s) {
      postFailed(s);
      return false;
    }
    *id = q.lastInsertId().toLongLong();
    return true;
  }
  QStringList sets;
  for (const QString& f : fields) sets << f + QStringLiteral(" = :") + f;
  // The update finds the row by the key copied into pending_ by edit().
  params.push_back({QStringLiteral(":id"), pending_.value(kind_.tables.detailKey)});
  if (const db::Status s = c.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :id")
                                      .arg(kind_.tables.detail, sets.join(QStringLiteral(", ")), kind_.tables.detailKey),
                                  params);
      !s) {
    postFailed(s);
    return false;
  }
  *id = pending_.value(kind_.tables.detailKey).toLongLong();
  return true;
}

// Snapshots the typed values first, because checkAndStore() rewrites pending_ even when a later
// check fails.
bool BatchDetails::save() {
  if (!isEnabled(DetailCommand::Save)) return false;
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
  changed(id);
  // With continuous entry on, a successful insert opens the next one.
  if (inserted && continuous_) insert();
  return true;
}

// Inserts a copy of the current row at the end of the batch, with the header's date, IcheYebu 'Z'
// and the waiting state. A row in state kNoDetails keeps that state.
bool BatchDetails::copy() {
  if (!isEnabled(DetailCommand::Copy)) return false;
  db::Connection& c = context_.data.connection();
  selected_.clear();
  const BatchTables& t = kind_.tables;
  QString bank = rows_.value(current_, QStringLiteral("BankCode")).toString();
  // Under mergedBanks, bank code 06 is copied as 04.
  if (kind_.mergedBanks && bank == QLatin1String("06")) bank = QStringLiteral("04");
  // The payer's data as it stands; the salary kind too, so that the copy is the same payment.
  QStringList copied{QStringLiteral("Gubun"), QStringLiteral("BankNo"), QStringLiteral("IcheMoney"), QStringLiteral("NapbuNo"),
                     QStringLiteral("Bigo"), QStringLiteral("Kita")};
  if (kind_.salary) copied << QStringLiteral("Salary");
  if (kind_.isApartment) copied << QStringLiteral("Dong") << QStringLiteral("Ho");
  db::Params params{{QStringLiteral(":h"), opening_.headerId},
                    {QStringLiteral(":bank"), bank},
                    {QStringLiteral(":date"), opening_.headerDate},
                    {QStringLiteral(":state"), stateOf(rows_.value(current_, QStringLiteral("State"))) == kNoDetails ? kNoDetails : kWaiting}};
  for (const QString& f : copied) params.push_back({u':' + f, rows_.value(current_, f)});
  db::Status s;
  qint64 id = -1;
  try {
    // DataNo is the number of rows the batch held before the copy. Example: with 3 rows, the copy
    // gets DataNo 3.
    const qint64 count =
        c.scalar(QStringLiteral("SELECT Count(*) FROM %1 WHERE %2 = :h").arg(t.detail, t.key), {{QStringLiteral(":h"), opening_.headerId}})
            .toLongLong();
    params.push_back({QStringLiteral(":data"), count});
    db::Query q(c, QStringLiteral("INSERT INTO %1 (%2, %3, BankCode, IcheDate, IcheYebu, DataNo, State) "
                                  "VALUES (:h, :%4, :bank, :date, 'Z', :data, :state)")
                       .arg(t.detail, t.key, copied.join(QStringLiteral(", ")), copied.join(QStringLiteral(", :"))));
    q.bind(params);
    s = q.exec();
    if (s) id = q.lastInsertId().toLongLong();
  } catch (const db::DbError& e) {
    s = db::Status::failure(e.message());
  }
  if (!s) {
    postFailed(s);
    return false;
  }
  context_.log.log(detailLogLine(QStringLiteral(" 자료복사"), id));
  changed(id);
  return true;
}

// Deletes the selected rows through deleteDetails(). Passing -1 to changed() puts the current row
// back at its old position, clamped to the remaining rows.
bool BatchDetails::remove() {
  if (!isEnabled(DetailCommand::Delete)) return false;
  QList<qint64> ids;
  for (int row : selected_) ids << rows_.id(row);
  RowOpContext op{context_.messages, context_.log, context_.data.connection()};
  const int deleted = deleteDetails(op, kind_.tables, caption(), opening_.headerId, ids, currentId(), rows_.count());
  selected_.clear();
  changed(-1);
  return deleted > 0;
}

// Runs the kind's conversion hook, then reloads while keeping the current row.
bool BatchDetails::convert() {
  if (!isEnabled(DetailCommand::Convert)) return false;
  if (!hooks_.convert) {
    context_.messages.information(QStringLiteral("자료변환 기능은 아직 준비되지 않았습니다."));
    return false;
  }
  const bool added = hooks_.convert(*this);
  changed(currentId());
  // What came from a file is checked against the register at once, when the user agrees.
  if (added && offersConsentCheck() && !consent_.loaded()) setConsentCheck(true);
  return added;
}

bool BatchDetails::exportSheet() {
  if (!isEnabled(DetailCommand::ExportSheet)) return false;
  if (!hooks_.exportSheet) {
    context_.messages.information(QStringLiteral("엑셀로 내보내기는 스프레드시트 기능과 함께 제공될 예정입니다."));
    return false;
  }
  return hooks_.exportSheet(*this, sheetExport());
}

// A separate ConsentCheck is loaded for the sheet and shared with the row function, so statuses
// are there even when the screen's check is off. If the lookup fails, it is logged and the cells
// show the unregistered name.
SheetExport BatchDetails::sheetExport() {
  SheetExport sheet;
  sheet.headings = kind_.sheetHeadings;
  sheet.numberColumns = kind_.sheetNumberColumns;
  sheet.rowCount = rows_.count();
  // The payers' statuses belong in the sheet whether or not the screen shows them.
  auto statuses = std::make_shared<ConsentCheck>(context_.data.connection(), kind_, opening_.headerId);
  if (const db::Status s = statuses->load(); !s) context_.log.log(s.text(), true);
  sheet.row = [this, statuses](int row) {
    QStringList cells;
    auto value = [&](const QString& f) { return rows_.value(row, f); };
    for (const QString& name : kind_.sheetValues) {
      if (name == QLatin1String("cStatus"))
        cells << (statuses->loaded() ? statuses->statusName(rows_.id(row)) : consent::unregisteredName());
      else if (name == QLatin1String("IcheMoney"))
        cells << plainText(value(name));
      else
        cells << detailDisplay(name, value, codes_, context_.accounts);
    }
    return cells;
  };
  return sheet;
}

bool BatchDetails::selectAll() {
  if (!isEnabled(DetailCommand::SelectAll)) return false;
  selected_.clear();
  selected_.reserve(rows_.count());
  for (int i = 0; i < rows_.count(); ++i) selected_ << i;
  return true;
}

// The current row's amount is passed to changeAmount(). The rows are reloaded only when some rows
// changed.
bool BatchDetails::changeAmount() {
  if (!isEnabled(DetailCommand::ChangeAmount)) return false;
  QList<qint64> ids;
  for (int row : selected_) ids << rows_.id(row);
  RowOpContext op{context_.messages, context_.log, context_.data.connection()};
  const int changedRows = batches::changeAmount(op, kind_.tables, caption(), ids, currentId(),
                                                plainText(rows_.value(current_, QStringLiteral("IcheMoney"))));
  selected_.clear();
  if (changedRows > 0) changed(currentId());
  return changedRows > 0;
}

// Returns true even when no bad account is found. The current row moves only to a row that was
// found.
bool BatchDetails::findBadAccount() {
  if (!isEnabled(DetailCommand::BadAccount)) return false;
  const int row = batches::findBadAccount(
      context_.messages, rows_, current_, [this](const QString& code) { return codes_.hasBank(code); }, context_.accounts);
  if (row >= 0) current_ = row;
  return true;
}

// Searches from the first row, or from the row after the current one. reportFound() tells the user
// whether a row was found.
bool BatchDetails::find(const DetailCriteria& criteria, bool fromFirst) {
  if (!isEnabled(DetailCommand::Search)) return false;
  db::Status s;
  const int row = findRow(rows_, detailCondition(context_.data.connection(), kind_, criteria), fromFirst ? 0 : current_ + 1, &s);
  if (!s) {
    postFailed(s);
    return false;
  }
  if (!reportFound(context_.messages, row, fromFirst)) return false;
  current_ = row;
  return true;
}

// An order outside the kind's sorts is ignored. The reload keeps the current row id.
void BatchDetails::sort(int order) {
  if (!isEnabled(DetailCommand::Sort) || order < 0 || order >= kind_.detailSorts.size()) return;
  order_ = order;
  if (const db::Status s = reload(currentId()); !s) postFailed(s);
}

// Cancels any edit first. A batch opened read-only returns without recounting.
bool BatchDetails::closing() {
  cancel();
  if (opening_.readOnly) return true;  // a sent batch is never recounted
  db::Connection& c = context_.data.connection();
  context_.messages.showWait(QStringLiteral("자료 집계 처리 중..."));
  if (kind_.collection) {
    db::Status s;
    const std::optional<int> kinds = waitingFundKinds(c, kind_, opening_.headerId, &s);
    // For collection kinds, more than kMaxFundKinds waiting fund kinds blocks closing. A failed
    // count is logged and closing goes on.
    if (kinds && *kinds > kMaxFundKinds) {
      context_.messages.information(QStringLiteral("한번에 15개 이상의 항목(자금구분)을 전송할 수 없습니다."));
      return false;
    }
    if (!s) context_.log.log(s.text(), true);
  }
  const db::Status s = recount(c, kind_, opening_.headerId);
  context_.messages.closeWait();
  // A failed recount is reported, and the screen still closes.
  if (!s) postFailed(s);
  return true;
}

// Rows whose IcheYebu is not 'Y' are loaded, with NULL counted as not 'Y', in the screen's current
// order.
std::unique_ptr<RowSet> BatchDetails::failedRows() {
  auto rows = std::make_unique<RowSet>(context_.data.connection(), kind_.tables.detail, kind_.tables.detailKey, detailFields(kind_));
  rows->setCondition(kind_.tables.key + QStringLiteral(" = :header AND COALESCE(IcheYebu, '') <> 'Y'"),
                     {{QStringLiteral(":header"), opening_.headerId}});
  rows->setOrder(kind_.detailSorts.value(order_).fields);
  if (const db::Status s = rows->reload(); !s) postFailed(s);
  return rows;
}

// These six titles match, in order, the six display names used by failedRowsCell().
const QStringList& failedRowsTitles() {
  static const QStringList titles{QStringLiteral("은 행 명"),   QStringLiteral("계 좌 번 호"), QStringLiteral("성  명"),
                                  QStringLiteral("납부자 번호"), QStringLiteral("이체 금액"),   QStringLiteral("이체 불능 사유")};
  return titles;
}

QString failedRowsCell(RowSet& rows, int row, int column, const CodeNames& codes, const AccountChecks& accounts) {
  auto value = [&](const QString& f) { return rows.value(row, f); };
  static const char* const names[] = {"BankName", "MBankNo", "Bigo", "NapbuNo", "IcheMoney", "ResultName"};
  // A column outside 0 to 5 gives empty text.
  if (column < 0 || column >= 6) return {};
  return detailDisplay(QString::fromLatin1(names[column]), value, codes, accounts);
}

}  // namespace batches
