/*
 * Implements the generic code tables and the checks the bank codes share. codeTables maps the
 * menu's selectors to tables. The public constructor derives the field rules from whether the
 * table is changeable, while the protected one lets BankCodeEditor pass its own table and rules.
 * On save, RecordEditor calls checkRow, which rejects symbols in the name and an empty code or
 * name, then calls checkMore and widens the code. postFailed and logLine report the outcome.
 */
#include "client/codes/CodeTableEditor.h"

#include "client/app/ActivityLog.h"
#include "client/app/calendar/TextOps.h"
#include "common/Messages.h"

namespace codes {
namespace {

const QString kId = QStringLiteral("Id");
const QString kName = QStringLiteral("Name");

// A zero limit imposes none, since cutText ignores limits that are not positive.
std::vector<FieldRule> codeFields(bool changeable) {
  // The fund kinds take a code of 2 characters and a name of 12; the other tables are only read.
  return {{kId, Entry::Capitals, changeable ? 2 : 4, changeable ? 2 : 4},
          {kName, Entry::Korean, changeable ? 12 : 0, 40}};
}

}  // namespace

const QList<CodeTable>& codeTables() {
  // codeTableFor searches this list linearly by selector. Only CodeV and CodeT are marked
  // changeable.
  static const QList<CodeTable> tables{
      {19, QStringLiteral("CodeV"), true}, {20, QStringLiteral("CodeT"), true}, {5, QStringLiteral("CodeE"), false},
      {6, QStringLiteral("CodeF"), false}, {7, QStringLiteral("CodeG"), false}, {8, QStringLiteral("CodeH"), false},
      {9, QStringLiteral("CodeI"), false}, {10, QStringLiteral("CodeJ"), false}, {11, QStringLiteral("CodeK"), false},
      {15, QStringLiteral("CodeO"), false}, {16, QStringLiteral("CodeP"), false}, {21, QStringLiteral("CodeS"), false}};
  return tables;
}

// The pointer points into the static list, so it stays valid for the life of the program.
const CodeTable* codeTableFor(int selector) {
  for (const CodeTable& t : codeTables())
    if (t.selector == selector) return &t;
  return nullptr;
}

CodeTableEditor::CodeTableEditor(Messages& messages, const ActivityLog& log, db::Connection& connection,
                                 const CodeTable& table, OpenMode mode, QString caption)
    : CodeTableEditor(messages, log, connection, table.table, table.changeable, mode, std::move(caption),
                      codeFields(table.changeable)) {}

CodeTableEditor::CodeTableEditor(Messages& messages, const ActivityLog& log, db::Connection& connection, QString table,
                                 bool changeable, OpenMode mode, QString caption, std::vector<FieldRule> fields)
    : RecordEditor(messages, log, connection, std::move(table), mode, std::move(caption), std::move(fields)),
      tableChangeable_(changeable) {}

QList<GridColumn> CodeTableEditor::columns() const {
  return {{QStringLiteral("코  드"), kId}, {QStringLiteral("내             용"), kName}};
}

void CodeTableEditor::plainMessage(const QString& text) {
  messages_.box(text, QString(), MsgIcon::None, MsgButton::Ok, MsgButton::Ok);
}

bool CodeTableEditor::mayInsert() {
  // With 99 rows already present, Insert is refused. startRow returns before any edit state is
  // set, so the screen stays in browse mode.
  if (rowCount() < kMaxRows) return true;
  messages_.information(QStringLiteral("코드는 99개 이상 입력할 수 없습니다."));
  return false;
}

void CodeTableEditor::started() { setFocus(kId); }

bool CodeTableEditor::checkRow() {
  // The bank prints the name on passbooks and cannot process symbols or blanks in it.
  if (const QString symbols = textops::specialCharacters(pending(kName)); !symbols.isEmpty()) {
    plainMessage(QStringLiteral("코드명에 기호나 특수문자를 사용할수 없습니다.\r\"") + symbols +
                 QStringLiteral("\"과 같은 문자는 사용할수 없습니다. 은행에서 처리가 되지 않습니다"));
    setFocus(kName);
    return false;
  }
  if (pending(kId).isEmpty()) {
    messages_.information(QStringLiteral("코드를 입력하십시오."));
    setFocus(kId);
    return false;
  }
  if (pending(kName).isEmpty()) {
    messages_.information(QStringLiteral("내용(코드명)을 입력하십시오."));
    setFocus(kName);
    return false;
  }
  // This is the hook subclasses use to check further fields; returning false stops the save before
  // anything is padded or posted.
  if (!checkMore()) return false;
  // A code shorter than the Id rule's maxChars goes through textops::zeroPad to that width before
  // post(), so it is stored at full width.
  const int width = rule(kId)->maxChars;
  if (pending(kId).size() < width) setPending(kId, textops::zeroPad(pending(kId), width, false));
  return true;
}

void CodeTableEditor::postFailed(const db::Status& status) {
  // Focus returns to the code in every failure case. A unique-constraint failure is reported as a
  // duplicate code and is not logged; any other failure is logged and its message shown.
  setFocus(kId);
  if (isDuplicate(status)) {
    messages_.information(QStringLiteral("코드가 중복됩니다.\r\r다른 코드를 사용하십시오."));
    return;
  }
  log_.log(status.text(), true);
  messages_.error(status.message);
}

QString CodeTableEditor::logLine(const QString& action, const QHash<QString, QString>& row) const {
  // The keys are upper-case because currentRowValues upper-cases every field name.
  return caption() + u' ' + action + QStringLiteral(", ID ") + row.value(QStringLiteral("ID")) +
         QStringLiteral(", Name ") + row.value(QStringLiteral("NAME"));
}

}  // namespace codes
