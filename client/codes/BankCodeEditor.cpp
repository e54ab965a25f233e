/*
 * Adapts the code-table editor to the BankCode table: its own field rules and five grid columns, a
 * confirmation before every edit and delete, and a required message version. derive() keeps the
 * version and the two consent flags consistent. RecordEditor::setValue calls derive after storing
 * each field, so these rules run on every change the user makes while editing. checkMore runs from
 * the base checkRow after the empty-field checks.
 */
#include "client/codes/BankCodeEditor.h"

#include "common/Messages.h"

namespace codes {
namespace {

std::vector<FieldRule> bankFields() {
  return {{QStringLiteral("Id"), Entry::Capitals, 2, 2},
          {QStringLiteral("Name"), Entry::LettersAndDigits, 12, 40},
          {BankCodeEditor::kSendVersion, Entry::Choice, 1, 1},
          {BankCodeEditor::kMoneyLaw, Entry::Flag},
          {BankCodeEditor::kJuminCheck, Entry::Flag}};
}

const QString kOne = QStringLiteral("1");
const QString kZero = QStringLiteral("0");

}  // namespace

const QStringList& BankCodeEditor::sendVersionItems() {
  static const QStringList items{QStringLiteral("전금법전(0)"), QStringLiteral("전금법후(1)")};
  return items;
}

const QString BankCodeEditor::kRestoredNote =
    QStringLiteral("※ 은행코드 10~15의 전금법 설정은 프로그램을 시작할 때마다 기본값으로 복원됩니다.");

BankCodeEditor::BankCodeEditor(Messages& messages, const ActivityLog& log, db::Connection& connection, OpenMode mode,
                               QString caption)
    : CodeTableEditor(messages, log, connection, QStringLiteral("BankCode"), true, mode, std::move(caption),
                      bankFields()) {}

QList<GridColumn> BankCodeEditor::columns() const {
  return {{QStringLiteral("코  드"), QStringLiteral("Id")},
          {QStringLiteral("내         용"), QStringLiteral("Name")},
          {QStringLiteral("은행전문"), kSendVersion},
          {QStringLiteral("출금동의신청"), kMoneyLaw},
          {QStringLiteral("주민번호"), kJuminCheck}};
}

QString BankCodeEditor::cellText(int row, int column) {
  // Both flag columns count as on only when the stored text is "1". Columns 3 and 4 show a word
  // when on and nothing when off; every other column falls through to the base text.
  const bool on = rowValue(row, columns().value(column).field) == kOne;
  if (column == 3) return on ? QStringLiteral("적용") : QString();
  if (column == 4) return on ? QStringLiteral("검사") : QString();
  return CodeTableEditor::cellText(row, column);
}

int BankCodeEditor::sendVersionIndex() const {
  const QString v = value(kSendVersion).trimmed();
  if (v == kZero) return 0;
  if (v == kOne) return 1;
  // Stored "0" and "1" map to their item. An empty value shows item 0 while browsing but gives -1
  // while editing, so a new row shows no choice until one is picked. Any other stored value also
  // gives -1.
  return v.isEmpty() && !editing() ? 0 : -1;
}

bool BankCodeEditor::mayEdit() {
  return messages_.confirm(
      QStringLiteral("은행코드를 수정하면 처리가 정상적으로 수행되지 않을 수도 있습니다.\r\r수정하시겠습니까 ?"), false);
}

bool BankCodeEditor::mayDelete() {
  return messages_.confirm(
      QStringLiteral("은행코드를 삭제하면 처리가 정상적으로 수행되지 않을 수도 있습니다.\r\r삭제하시겠습니까 ?"), false);
}

bool BankCodeEditor::checkMore() {
  const QString v = pending(kSendVersion);
  // A new row starts with an empty version, because startRow gives every non-flag field empty
  // text, so saving fails here until a version is chosen.
  if (v == kZero || v == kOne) return true;
  plainMessage(QStringLiteral("은행송신전문 선택하세요 "));
  setFocus(kSendVersion);
  return false;
}

void BankCodeEditor::derive(const QString& field) {
  // Example: choosing version "0" sets both flags to "0", and a value that is neither "0" nor "1"
  // is cleared. Choosing "1" leaves the flags as they are.
  if (field == kSendVersion) {
    // Before the law: no consent exchange, so neither check applies.
    if (pending(kSendVersion) != kOne) {
      if (pending(kSendVersion) != kZero) setPending(kSendVersion, QString());
      else {
        setPending(kMoneyLaw, kZero);
        setPending(kJuminCheck, kZero);
      }
    }
    return;
  }
  // Turning JuminCheck on also turns MoneyLaw on. Setting either flag, on or off, forces the
  // version to "1".
  if (field == kJuminCheck && pending(kJuminCheck) == kOne) setPending(kMoneyLaw, kOne);
  if (field == kMoneyLaw || field == kJuminCheck) setPending(kSendVersion, kOne);
}

}  // namespace codes
