/*
 * Holds the state of one layout dialog. Stored layouts come from LayoutStore, and the current one
 * is copied into texts that the user edits: the name, the record length, and a start and length
 * per grid row. Up to five records of the chosen file, cut at the typed record length, feed the
 * sample pane and each row's content. Browse mode gates the list commands; insert and edit modes
 * allow only Save and Cancel. Save turns the texts back into positions, stores the layout, reloads
 * the list and reselects it. Convert ends with accepted_ set, after the text preview or the
 * workbook dialog.
 */
#include "client/import/LayoutEditor.h"

#include <QDir>
#include <QFileInfo>

#include "client/batches/BatchTables.h"
#include "client/import/TextPreview.h"
#include "common/Choosers.h"
#include "common/Cp949.h"
#include "common/Messages.h"

namespace imports {
namespace {

// The number of records read from the chosen file for the sample pane, and so the pane's longest
// list of record lines.
constexpr int kSampleRecords = 5;
// Bytes, not characters: setName cuts the name to this many with batches::cutText.
constexpr int kNameBytes = 20;
// The record length keeps at most this many digits; setCell keeps one character more than this in
// a start or length cell.
constexpr int kLengthDigits = 5;

bool isWorkbookName(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx");
}

// Keeps the digits in order and drops everything else, up to `most` of them; e.g. "1,2a34567" with
// most 5 gives "12345".
QString digitsOnly(const QString& text, int most) {
  QString out;
  for (QChar c : text)
    if (c >= u'0' && c <= u'9' && out.size() < most) out += c;
  return out;
}

QString unreadable(const QString& path, const QString& why) {
  return QStringLiteral("파일 \"%1\"을 읽을 수 없습니다.\r%2").arg(QDir::toNativeSeparators(path), why);
}

}  // namespace

LayoutEditor::LayoutEditor(const LayoutKind& kind, db::Connection& connection, LayoutEditorServices services)
    : kind_(kind), connection_(connection), services_(std::move(services)) {
  // One Row per field of the kind, so a row's index is also the layout's field index and the index
  // into kind_.labels.
  rows_.resize(kind_.rows());
}

QStringList LayoutEditor::columnTitles() {
  return {QStringLiteral(" "), QStringLiteral("시작"), QStringLiteral("크기"), QStringLiteral("내      용")};
}

QStringList LayoutEditor::salaryNames() { return {QStringLiteral("급   여"), QStringLiteral("비급여"), QStringLiteral("정부지원")}; }

db::Status LayoutEditor::open() {
  LayoutStore store(connection_, kind_);
  // The load status is returned, but the grid is filled either way from whatever layouts_ then
  // holds.
  const db::Status st = store.load(&layouts_);
  current_ = -1;
  selectLayout(0);
  return st;
}

QStringList LayoutEditor::layoutNames() const {
  QStringList names;
  for (const Layout& l : layouts_) names << l.name;
  return names;
}

void LayoutEditor::selectLayout(int index) {
  if (editing()) return;
  // An out-of-range index falls back to the first layout, or to -1 when the list is empty;
  // layout() then yields a default Layout through QList::value.
  current_ = index >= 0 && index < layouts_.size() ? index : (layouts_.isEmpty() ? -1 : 0);
  fill(layout());
}

void LayoutEditor::fill(const Layout& layout) {
  name_ = layout.name;
  recordLength_ = QString::number(layout.recordLength);
  for (int r = 0; r < rows_.size(); ++r) {
    rows_[r].start = QString::number(layout.field(r).start);
    rows_[r].length = QString::number(layout.field(r).length);
  }
  // The old highlight may lie outside the new layout's fields. The sample is reread because the
  // record length may have changed.
  highlight_ = {0, 0};
  loadSample();
}

void LayoutEditor::loadSample() {
  // A non-number record length (negative) is read as 0. sampleLength_ remembers the length used,
  // so setRecordLength can skip needless rereads.
  const int length = std::max(0, typedPosition(recordLength_));
  samples_.clear();
  sampleLines_.clear();
  sampleLength_ = length;
  sampleError_.clear();
  if (!file_.isEmpty()) {
    // On a read failure samples_ stays empty and the reason is left in sampleError_ for
    // chooseFile.
    if (std::optional<QList<QByteArray>> records = sampleRecords(file_, length, kSampleRecords, &sampleError_))
      samples_ = *records;
  }
  for (const QByteArray& record : samples_) sampleLines_ << sampleLine(record, kind_.sampleWidth);
  refreshContents();
}

QString LayoutEditor::contentOf(int start, int length) const {
  // A negative value means the text was not a number and shows the error text; 0 means unset and
  // shows nothing. Positions are 1-based bytes of the first sample record.
  if (start < 0 || length < 0) return valueError();
  if (samples_.isEmpty() || start < 1 || length < 1) return QString();
  return cp949::decodeLossy(RecordCut(samples_.first()).field(start, length));
}

void LayoutEditor::refreshContents() {
  for (Row& row : rows_) row.content = contentOf(typedPosition(row.start), typedPosition(row.length));
}

QString LayoutEditor::setName(const QString& text) {
  if (editing()) name_ = batches::cutText(text, 0, kNameBytes);
  return name_;
}

void LayoutEditor::setRecordLength(const QString& text) {
  if (!editing()) return;
  recordLength_ = digitsOnly(text, kLengthDigits);
  // The sample is cut into records of the new length at once.
  if (std::max(0, typedPosition(recordLength_)) != sampleLength_) loadSample();
}

QString LayoutEditor::cell(int row, int column) const {
  if (row < 0 || row >= rows_.size()) return QString();
  switch (column) {
    // Labels are numbered from 1 in front of the kind's label text.
    case Label: return QStringLiteral("%1 %2").arg(row + 1).arg(kind_.labels[row]);
    case Start: return rows_[row].start;
    case Length: return rows_[row].length;
    default: return rows_[row].content;
  }
}

bool LayoutEditor::cellEditable(int row, int column) const {
  return editing() && row >= 0 && row < rows_.size() && (column == Start || column == Length);
}

void LayoutEditor::setCell(int row, int column, const QString& text) {
  if (!cellEditable(row, column)) return;
  (column == Start ? rows_[row].start : rows_[row].length) = text.trimmed().left(kLengthDigits + 1);
}

void LayoutEditor::setCurrentRow(int row) {
  if (row >= 0 && row < rows_.size()) row_ = row;
}

void LayoutEditor::evaluate(int row) {
  if (row < 0 || row >= rows_.size()) return;
  Row& r = rows_[row];
  int start = typedPosition(r.start), length = typedPosition(r.length);
  highlight_ = {0, 0};
  if (start < 0 || length < 0) {
    r.content = valueError();
    return;
  }
  if (samples_.isEmpty() || start < 1 || length < 1) {
    r.content = QString();
    return;
  }
  // Kept within the first record as the pane shows it.
  const SampleLine& first = sampleLines_.first();
  // The last entry of byteOf is where the first record's line ends, in bytes.
  const int end = first.byteOf.last();
  if (start > end) start = end;
  if (start + length - 1 > end) length = end - start + 1;
  if (start != typedPosition(r.start)) r.start = QString::number(start);
  if (length != typedPosition(r.length)) r.length = QString::number(length);
  r.content = contentOf(start, length);
  highlight_ = first.charsOf(start, length);
}

std::pair<int, int> LayoutEditor::nextCell(int row, int column, int rows) {
  if (column == Start) return {row, Length};
  // E.g. with 7 rows, Enter in (6, Length) goes to (0, Start).
  return {rows > 0 ? (row + 1) % rows : 0, Start};
}

QStringList LayoutEditor::sampleText() const {
  int width = kind_.sampleWidth;
  // The ruler widens to the longest record line, so it spans every shown byte.
  for (const SampleLine& line : sampleLines_) width = std::max(width, static_cast<int>(line.byteOf.last()));
  QStringList lines = rulerLines(width);
  // A file that was read but yielded no records still shows one blank line under the ruler.
  if (sampleLines_.isEmpty() && !file_.isEmpty()) lines << QString(kind_.sampleWidth, u' ');
  for (const SampleLine& line : sampleLines_) lines << line.text;
  return lines;
}

bool LayoutEditor::selectSample(int firstChar, int count) {
  if (!editing() || sampleLines_.isEmpty() || count < 1) return false;
  const SampleLine& first = sampleLines_.first();
  // byteOf has one entry more than the line has characters.
  const int chars = static_cast<int>(first.byteOf.size()) - 1;
  if (firstChar < 0 || firstChar >= chars) return false;
  // The count is clipped to the line's end; e.g. 10 characters, firstChar 8 and count 5 take 2.
  // bytesOf then turns the characters into a byte start and length.
  const auto [start, length] = first.bytesOf(firstChar, std::min(count, chars - firstChar));
  rows_[row_].start = QString::number(start);
  rows_[row_].length = QString::number(length);
  evaluate(row_);
  return true;
}

bool LayoutEditor::isEnabled(LayoutCommand command) const {
  // While editing, only Save and Cancel are enabled. In browse mode Edit, Delete and Convert need
  // a current layout, and FundCodes depends on the kind.
  if (editing()) return command == LayoutCommand::Save || command == LayoutCommand::Cancel;
  switch (command) {
    case LayoutCommand::Edit:
    case LayoutCommand::Delete:
    case LayoutCommand::Convert: return current_ >= 0;
    case LayoutCommand::FundCodes: return kind_.fundCodes;
    case LayoutCommand::Save:
    case LayoutCommand::Cancel: return false;
    default: return true;
  }
}

// Always returns false, so callers can return its result directly.
bool LayoutEditor::refuse(const QString& message, const QString& focus) {
  services_.messages.information(message);
  focus_ = focus;
  return false;
}

bool LayoutEditor::insert() {
  if (!isEnabled(LayoutCommand::Insert)) return false;
  mode_ = Mode::Insert;
  // One empty field per row. current_ is left as it was, so a cancel refills from the layout that
  // was current before.
  Layout blank;
  blank.fields = QList<FieldPos>(kind_.rows());
  fill(blank);
  focus_ = QStringLiteral("name");
  return true;
}

bool LayoutEditor::edit() {
  if (!isEnabled(LayoutCommand::Edit)) return false;
  mode_ = Mode::Edit;
  focus_ = QStringLiteral("name");
  return true;
}

bool LayoutEditor::save() {
  if (!isEnabled(LayoutCommand::Save)) return false;
  Layout layout;
  layout.name = name_.trimmed();
  if (layout.name.isEmpty()) return refuse(QStringLiteral("필수항목이 누락되었습니다."), QStringLiteral("name"));
  if (!cp949::canEncode(layout.name)) return refuse(cp949::unencodableMessage(layout.name), QStringLiteral("name"));
  // A negative record length is stored as 0; the field texts go through storedPosition as they
  // stand.
  layout.recordLength = std::max(0, storedPosition(recordLength_));
  for (const Row& row : rows_) layout.fields.append({storedPosition(row.start), storedPosition(row.length)});
  // The previous name is empty on insert; on edit it lets the store tell renaming a layout from
  // clashing with another one.
  const QString previous = mode_ == Mode::Edit ? layouts_.value(current_).name : QString();
  LayoutStore store(connection_, kind_);
  db::Status status;
  switch (store.save(layout, previous, &status)) {
    case LayoutStore::Saved::Duplicate: return refuse(QStringLiteral("자료명칭이 중복됩니다."), QStringLiteral("name"));
    case LayoutStore::Saved::Failed: return refuse(QStringLiteral("필수항목이 누락되었습니다."), QStringLiteral("name"));
    case LayoutStore::Saved::Ok: break;
  }
  mode_ = Mode::Browse;
  // A failed reload is reported, but the save still counts as done.
  if (const db::Status st = store.load(&layouts_); !st) services_.messages.error(st.message);
  // If the saved name is not found in the reloaded list, indexOf gives -1 and selectLayout falls
  // back to the first layout.
  current_ = static_cast<int>(layoutNames().indexOf(layout.name));
  // mode_ is set to Browse first, since selectLayout does nothing while editing; cancel follows
  // the same order to discard the typed texts.
  selectLayout(current_);
  focus_ = QStringLiteral("list");
  return true;
}

void LayoutEditor::cancel() {
  if (!isEnabled(LayoutCommand::Cancel)) return;
  mode_ = Mode::Browse;
  selectLayout(current_);
  focus_ = QStringLiteral("list");
}

bool LayoutEditor::remove() {
  if (!isEnabled(LayoutCommand::Delete)) return false;
  if (!services_.messages.confirm(QStringLiteral("선택된 설정 내역을 삭제하시겠습니까?"), false)) return false;
  LayoutStore store(connection_, kind_);
  if (const db::Status st = store.remove(layout().name); !st) {
    services_.messages.error(st.message);
    return false;
  }
  const int was = current_;
  if (const db::Status st = store.load(&layouts_); !st) services_.messages.error(st.message);
  current_ = -1;
  // Keeps the same position in the list; deleting the last layout selects the new last one, and an
  // empty list gives -1.
  selectLayout(std::min(was, static_cast<int>(layouts_.size()) - 1));
  return true;
}

bool LayoutEditor::chooseFile() {
  if (!isEnabled(LayoutCommand::ChooseFile)) return false;
  // The choice starts in the folder of the previous file when there is one.
  const QString folder = file_.isEmpty() ? services_.startFolder : QFileInfo(file_).absolutePath();
  const QString chosen = services_.choosers.openFile(QStringLiteral("화일선택"), folder, kind_.fileFilter);
  if (chosen.isEmpty()) return false;
  if (kind_.workbooks && isWorkbookName(chosen)) {
    // A workbook bypasses the text sample: the workbook dialog applies it and marks the dialog
    // accepted at once.
    if (!services_.workbook || !services_.workbook(chosen)) return false;
    file_ = chosen;
    accepted_ = acceptedWorkbook_ = true;
    return true;
  }
  QString used = chosen;
  if (kind_.payrollFiles && services_.prepareFile) used = services_.prepareFile(chosen);
  file_ = used;  // a failed payroll conversion leaves no file chosen
  loadSample();
  // An unreadable file is dropped and the sample reloaded empty, so no stale records remain.
  if (!sampleError_.isEmpty()) {
    services_.messages.error(unreadable(file_, sampleError_));
    file_.clear();
    loadSample();
  }
  return !file_.isEmpty();
}

bool LayoutEditor::convert() {
  if (!isEnabled(LayoutCommand::Convert)) return false;
  // Only kinds with a salary kind require one of the three salary names to be chosen.
  if (kind_.salary && (salary_ < 0 || salary_ > 2)) {
    services_.messages.box(QStringLiteral("급여구분을 선택하세요"), QString(), MsgIcon::None, MsgButton::Ok, MsgButton::Ok);
    return false;
  }
  if (file_.isEmpty() && !chooseFile()) return false;
  // Set by the workbook path in chooseFile, so no text preview follows.
  if (accepted_) return true;
  QString error;
  const std::optional<ImportGrid> grid = textPreviewGrid(file_, kind_, layout(), &error);
  if (!grid) {
    services_.messages.error(unreadable(file_, error));
    return false;
  }
  // A missing preview callback, or the user declining it, leaves the dialog open and unaccepted.
  if (!services_.preview || !services_.preview(*grid)) return false;
  accepted_ = true;
  return true;
}

void LayoutEditor::showFundCodes() {
  if (isEnabled(LayoutCommand::FundCodes) && services_.fundCodes) services_.fundCodes();
}

}  // namespace imports
