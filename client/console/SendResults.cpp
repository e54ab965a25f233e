/*
 * Reads the delivery list file (RptEDI, in any case) from the result folder and shows its
 * fixed-width records as grid rows, with a detail panel for the current row. load splits the file
 * into raw lines kept in lines_, builds rows_ that point back into them by index, and fills the
 * detail. record() parses a row's line again whenever it is asked. work() and receiverName() look
 * institutions up in UserCode, and work() caches its answers per document name until the next
 * load. Visible changes end in notify(), which calls changed when it is set.
 */
#include "client/console/SendResults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "client/app/AppNames.h"
#include "client/app/Folders.h"
#include "client/app/calendar/AccountChecks.h"
#include "client/app/calendar/InputChecks.h"
#include "client/app/utilities/TesselApi.h"
#include "client/db/Sql.h"
#include "common/FixedField.h"
#include "common/Messages.h"

namespace console {
namespace {

const QString kListName = QStringLiteral("RptEDI");
const QString kFetchHint =
    QStringLiteral("\r\r가장 최신의 송신 결과 내역을 조회하시려면 \"재수신\" 버튼을 눌러 재수신하시기 바랍니다.\r");
// A receive time that formats to exactly this text is shown as an empty cell.
const QString kEmptyReceiveTime = QStringLiteral("1990-01-01  00:00");

// A time field YYMMDDhhmm: the date by the short-date rule, the time from hhmm and "00". A text
// that gives no time (a damaged record) reads as 00:00:00 rather than stopping the whole list.
QDateTime recordTime(const QString& field) {
  // E.g. "2405171030" takes its date from "240517" and its time from "103000".
  const QDate date = inputs::shortDate(field.left(6));
  const std::optional<QTime> time = inputs::time(field.mid(6, 4) + QStringLiteral("00"));
  return QDateTime(date, time.value_or(QTime(0, 0)));
}

qint32 wholeNumber(const QString& text) {
  bool ok = false;
  const int n = text.toInt(&ok);
  // Text that is not a whole number, including one too large for int, reads as 0.
  return ok ? n : 0;
}

QString number(qint64 n) { return QLocale(QLocale::English).toString(n); }

}  // namespace

TResultRecord readResultRecord(const QByteArray& line) {
  // Positions counted from 1 as the list's layout gives them: 4-11 name, 12-17 form, 21-30
  // receiver, 32-41 send time, 43-52 receive time, 54-58 count, 60-71 size, 74-329 error.
  TResultRecord r;
  // These offsets count from 0, one less than the positions in the comment above.
  r.docName = fixed::trimmed(line, 3, 8);
  r.text = fixed::trimmed(line, 11, 6) == QStringLiteral("텍스트");
  r.receiverId = fixed::trimmed(line, 20, 10);
  r.sendTime = recordTime(fixed::trimmed(line, 31, 10));
  r.receiveTime = recordTime(fixed::trimmed(line, 42, 10));
  r.count = wholeNumber(fixed::trimmed(line, 53, 5));
  r.size = wholeNumber(fixed::trimmed(line, 59, 12));
  r.error = fixed::trimmed(line, 73, 256);
  return r;
}

bool isSupportTransfer(const QString& docName) {
  // Only the third to fifth characters decide, ignoring case, e.g. "ABzip001" counts.
  const QString kind = docName.mid(2, 3).toUpper();
  return kind == QLatin1String("ZIP") || kind == QLatin1String("TXT");
}

std::optional<int> dataCount(const TResultRecord& record, int recordLength) {
  // Needs a text record of a kind with a positive record length and a size of at least two
  // records. E.g. size 1000 with length 200 gives 1000/200 - 2 = 3.
  if (!record.text || isSupportTransfer(record.docName) || recordLength <= 0 || record.size < 2 * recordLength)
    return std::nullopt;
  return record.size / recordLength - 2;
}

QString resultStatus(const TResultRecord& record) {
  return record.error.isEmpty() ? QStringLiteral("정 상") : QStringLiteral("오 류");
}

QString resultTimeText(const QDateTime& time) { return time.toString(QStringLiteral("yyyy-MM-dd  HH:mm")); }

QString receiveTimeText(const TResultRecord& record) {
  const QString text = resultTimeText(record.receiveTime);
  return text == kEmptyReceiveTime ? QString() : text;
}

const QString SendResultView::kCaption = QStringLiteral("송신 결과 조회");
const QString SendResultView::kTitle = QStringLiteral("최근 송신 내역 :");

const QStringList& SendResultView::columnTitles() {
  static const QStringList titles{QStringLiteral("정보명"),      QStringLiteral("수신자 ID"), QStringLiteral("송 신 시 각"),
                                  QStringLiteral("수 신 시 각"), QStringLiteral("건 수"),     QStringLiteral("상 태")};
  return titles;
}

// rows_ always holds at least this placeholder row. Its line -1 carries no record, so the grid and
// countLabel have a first row even before any load.
SendResultView::SendResultView(Services services) : s_(std::move(services)) { rows_.append(Row{-1, {}}); }

void SendResultView::notify() {
  if (changed) changed();
}

QString SendResultView::listFile() const {
  const QDir folder(s_.folders.result);
  for (const QString& name : folder.entryList(QDir::Files))
    if (name.compare(kListName, Qt::CaseInsensitive) == 0) return folder.filePath(name);
  return {};
}

void SendResultView::load(bool closingMessage) {
  const QString path = listFile();
  // When there is no list, or it cannot be opened, the rows shown before are left as they were.
  if (path.isEmpty()) {
    s_.messages.information(QStringLiteral("현재 수신되어 있는 송신 결과 파일이 없습니다.") + kFetchHint);
    return;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    s_.messages.error(QStringLiteral("송신 결과 파일 \"%1\"을 읽을 수 없습니다.").arg(QDir::toNativeSeparators(path)));
    return;
  }
  const QByteArray content = file.readAll();
  // The message names the file's modification time, not the clock.
  const QDateTime stamp = QFileInfo(file).lastModified();
  file.close();

  // Lines end with CR LF, LF or CR; a last line without an end counts too.
  lines_.clear();
  qsizetype at = 0;
  while (at < content.size()) {
    qsizetype end = at;
    while (end < content.size() && content[end] != '\r' && content[end] != '\n') ++end;
    lines_.append(content.mid(at, end - at));
    // A CR directly followed by LF ends one line, not two. E.g. "A\r\nB" gives "A" and "B", while
    // "A\r\rB" gives "A", "" and "B".
    if (end < content.size() && content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n') ++end;
    at = end + 1;
  }

  // Rows, cache, current row and detail are all reset before the first notify, so the screen first
  // shows an empty grid.
  rows_ = {Row{-1, {}}};
  works_.clear();  // the institutions may have changed since
  current_ = 0;
  detail_ = {};
  notify();
  for (int i = 0; i < lines_.size(); ++i) {
    const TResultRecord r = readResultRecord(lines_[i]);
    // A row whose name is empty is taken over by the next record.
    if (!rows_.last().cells.value(0).isEmpty()) rows_.append(Row{});
    const std::optional<int> count = dataCount(r, work(r.docName).recordLength);
    // The count cell is filled only when the size is positive and dataCount gives a value.
    rows_.last() = Row{i,
                       {r.docName, r.receiverId, resultTimeText(r.sendTime), receiveTimeText(r),
                        r.size > 0 && count ? number(*count) : QString(), resultStatus(r)}};
    notify();
  }
  fillDetail();
  const QString time = stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  message_ = QStringLiteral("%1 현재 송신결과 내역").arg(time);
  notify();
  if (closingMessage)
    s_.messages.information(QStringLiteral("이 자료는 %1 현재의 송신 결과 내역입니다.").arg(time) + kFetchHint);
}

bool SendResultView::reReceive() {
  // Only a positive result from the library reloads the list, and that reload shows no closing
  // message.
  if (s_.api.resultReceiveNoDlg(app::kApplicationName) > 0) {
    load(false);
    return true;
  }
  s_.messages.information(QStringLiteral("수신한 송신 결과 파일이 없습니다.") + kFetchHint);
  return false;
}

QString SendResultView::cellText(int row, int column) const {
  if (row < 0 || row >= rows_.size()) return {};
  return rows_[row].cells.value(column);
}

void SendResultView::setCurrentRow(int row) {
  if (row < 0 || row >= rows_.size()) return;
  current_ = row;
  fillDetail();
  notify();
}

QString SendResultView::countLabel() const {
  // The first row is checked because the placeholder keeps an empty name until a record fills it.
  if (rows_.first().cells.value(0).isEmpty()) return QStringLiteral("자료 없음");
  return QStringLiteral("%1 / %2").arg(current_ + 1).arg(rows_.size());
}

std::optional<TResultRecord> SendResultView::record(int row) const {
  if (row < 0 || row >= rows_.size() || rows_[row].line < 0) return std::nullopt;
  return readResultRecord(lines_[rows_[row].line]);
}

void SendResultView::fillDetail() {
  // The detail is cleared first, so a row without a record shows an empty detail rather than the
  // previous row's.
  detail_ = {};
  const std::optional<TResultRecord> r = record(current_);
  if (!r) return;
  detail_.work = work(r->docName).text;
  detail_.receiverId = r->receiverId;
  detail_.receiverName = receiverName(r->receiverId);
  detail_.count = number(r->count);
  if (const std::optional<int> count = dataCount(*r, work(r->docName).recordLength)) detail_.dataCount = number(*count);
  if (r->size > 0) detail_.size = number(r->size);
  detail_.result = r->error.isEmpty() ? QStringLiteral("정상 처리") : r->error;
}

std::optional<QStringList> SendResultView::institution(const QString& field, const QString& value,
                                                       const QStringList& wanted) const {
  // An empty name or ID names no institution, even one whose field was left empty.
  if (value.isEmpty()) return std::nullopt;
  // The column list and the field are placed into the query text, and only the value is bound.
  // With several matches, the lowest Rec wins.
  db::Query q(s_.connection, QStringLiteral("SELECT %1 FROM UserCode WHERE %2 = :value ORDER BY Rec LIMIT 1")
                                 .arg(wanted.join(QStringLiteral(", ")), field));
  q.bind(QStringLiteral(":value"), value);
  // A failed query throws db::DbError to the caller instead of reading as "not found".
  if (const db::Status s = q.exec(); !s) throw db::DbError(s.text());
  if (!q.next()) return std::nullopt;
  QStringList out;
  for (int i = 0; i < wanted.size(); ++i) out << q.value(i).toString();
  return out;
}

const SendResultView::Work& SendResultView::work(const QString& docName) const {
  // Results are cached per document name, unknown names included, so each name costs at most one
  // round of lookups until load() clears the cache.
  if (const auto it = works_.constFind(docName); it != works_.constEnd()) return *it;
  // The client's own transfer documents have records of 198 bytes and CR LF.
  constexpr int kTransferRecord = 200;
  Work w;
  auto account = [this](const QString& stored) {
    const QString plain = AccountChecks::withoutHyphens(stored);
    // Without an accounts service, the account is shown as stored, minus its hyphens.
    return s_.accounts ? s_.accounts->accountDisplay(QStringLiteral("11"), plain) : plain;
  };
  const QString kind = docName.mid(2, 3);
  // The two support kinds need no database. After them, TONGOUT, TONG2OUT and APOUT are tried in
  // turn, and the first matching institution decides.
  if (kind == QLatin1String("ZIP")) {
    w.text = QStringLiteral("DB 자료보내기 (장애처리용)");
  } else if (kind == QLatin1String("TXT")) {
    w.text = QStringLiteral("파일 보내기 (장애처리용)");
  } else if (const auto i = institution(QStringLiteral("TONGOUT"), docName,
                                        {QStringLiteral("Name"), QStringLiteral("TOID"), QStringLiteral("BankNoT1")})) {
    w = {QStringLiteral("대량입금 (%1, %2, %3)").arg(i->at(0), i->at(1), account(i->at(2))), kTransferRecord};
  } else if (const auto i = institution(QStringLiteral("TONG2OUT"), docName,
                                        {QStringLiteral("Name"), QStringLiteral("TOID2"), QStringLiteral("BankNoT2")})) {
    w = {QStringLiteral("대량출금 (%1, %2, %3)").arg(i->at(0), i->at(1), account(i->at(2))), kTransferRecord};
  } else if (const auto i = institution(QStringLiteral("APOUT"), docName, {QStringLiteral("Name"), QStringLiteral("APID")})) {
    w = {QStringLiteral("아파트뱅킹 (%1, %2)").arg(i->at(0), i->at(1)), kTransferRecord};
  } else {
    w.text = QStringLiteral("알수없음 (해당 정보명이 등록되어 있지 않음)");
  }
  return *works_.insert(docName, w);
}

QString SendResultView::receiverName(const QString& receiverId) const {
  if (receiverId.left(5) == QLatin1String("ZENLO") || receiverId.left(4) == QLatin1String("HELP"))
    return QStringLiteral("통합Orin텔레콤 HELP-DESK");
  // An ID found in any of the three bank-code columns gives the same name.
  for (const char* field : {"TOBCODE", "TO2BCODE", "APBCODE"})
    if (institution(QString::fromLatin1(field), receiverId, {QStringLiteral("Name")})) return QStringLiteral("가온 전산부");
  return QStringLiteral("일반 이용자");
}

}  // namespace console
