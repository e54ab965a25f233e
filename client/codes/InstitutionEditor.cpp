/*
 * Edits the UserCode table, one row per institution, on top of RecordEditor. institutionFields
 * builds the rules group by group: for each of three business kinds its document names, code,
 * password and receiver ID, plus a mother account for two of them; then three receive documents
 * and two consent documents. groups() names the same fields for the panel and for checkRow.
 * codeKinds ties each kind's code field to the batch table that stores it. Before an edit or
 * delete the editor warns about batches made with the row's codes. On save it checks every group
 * holding any value, the HY lengths, and codes another row already uses.
 */
#include "client/codes/InstitutionEditor.h"

#include "client/app/ActivityLog.h"
#include "common/Messages.h"

namespace codes {
namespace {

const QString kName = QStringLiteral("Name");

std::vector<FieldRule> institutionFields() {
  std::vector<FieldRule> f{{kName, Entry::Korean, 0, 40}};
  // Each helper appends one rule to f by reference, so the rules end up in the order of the calls
  // below.
  auto documentName = [&](const char* n) { f.push_back({QString::fromLatin1(n), Entry::Capitals, 5, 5}); };
  auto code = [&](const char* n) { f.push_back({QString::fromLatin1(n), Entry::Latin, 10, 10}); };
  auto password = [&](const char* n) { f.push_back({QString::fromLatin1(n), Entry::Latin, 8, 8, false, true}); };
  auto receiver = [&](const char* n) { f.push_back({QString::fromLatin1(n), Entry::Capitals, 7, 7}); };
  auto account = [&](const char* n) { f.push_back({QString::fromLatin1(n), Entry::Digits, 14, 14}); };
  // The built-in comma operator evaluates left to right, so these rules are appended in the
  // written order.
  documentName("TONGOUT"), documentName("TONGIN"), code("TOID10"), password("TOPASS"), receiver("TOBCODE");
  account("BankNoT1");
  documentName("TONG2OUT"), documentName("TONG2IN"), code("TOID210"), password("TO2PASS"), receiver("TO2BCODE");
  account("BankNoT2");
  documentName("APOUT"), documentName("APIN"), code("APID10"), password("APPASS"), receiver("APBCODE");
  documentName("HY1"), documentName("HY2"), documentName("HY3");
  f.push_back({QStringLiteral("TRegisterOUT"), Entry::Capitals, 5, 5, true});
  f.push_back({QStringLiteral("TRegisterIN"), Entry::Capitals, 5, 5, true});
  return f;
}

struct CodeKind {
  QString field;  // the institution code of the kind
  QString batches;  // the batch headers made with it
  QString name;   // as the messages say it
};

// This order is the order in which batchWarning asks and checkRow looks for shared codes.
const QList<CodeKind>& codeKinds() {
  static const QList<CodeKind> kinds{{QStringLiteral("TOID10"), QStringLiteral("Tong1"), QStringLiteral("대량입금")},
                                     {QStringLiteral("TOID210"), QStringLiteral("Tong21"), QStringLiteral("대량출금")},
                                     {QStringLiteral("APID10"), QStringLiteral("Apt1"), QStringLiteral("아파트뱅킹")}};
  return kinds;
}

}  // namespace

const QList<InstitutionGroup>& InstitutionEditor::groups() {
  // Only entries 0 to 2 carry code fields and are checked by checkGroup. An empty name marks a
  // field the group lacks; checkGroup skips it when deciding whether the group is filled.
  static const QList<InstitutionGroup> g{
      {QStringLiteral("대량입금"), QStringLiteral("TONGOUT"), QStringLiteral("TONGIN"), QStringLiteral("TOID10"),
       QStringLiteral("TOPASS"), QStringLiteral("TOBCODE"), QStringLiteral("BankNoT1")},
      {QStringLiteral("대량출금"), QStringLiteral("TONG2OUT"), QStringLiteral("TONG2IN"), QStringLiteral("TOID210"),
       QStringLiteral("TO2PASS"), QStringLiteral("TO2BCODE"), QStringLiteral("BankNoT2")},
      {QStringLiteral("아파트뱅킹"), QStringLiteral("APOUT"), QStringLiteral("APIN"), QStringLiteral("APID10"),
       QStringLiteral("APPASS"), QStringLiteral("APBCODE"), QString()},
      {QStringLiteral("CMS 자금수납"), QString(), QStringLiteral("HY1"), QString(), QString(), QString(), QString()},
      {QStringLiteral("CMS 받을어음"), QString(), QStringLiteral("HY2"), QString(), QString(), QString(), QString()},
      {QStringLiteral("통장거래내역"), QString(), QStringLiteral("HY3"), QString(), QString(), QString(), QString()},
      {QStringLiteral("출금동의신청"), QStringLiteral("TRegisterOUT"), QStringLiteral("TRegisterIN"), QString(), QString(),
       QString(), QString()},
  };
  return g;
}

InstitutionEditor::InstitutionEditor(Messages& messages, const ActivityLog& log, db::Connection& connection,
                                     OpenMode mode, QString caption)
    : RecordEditor(messages, log, connection, QStringLiteral("UserCode"), mode, std::move(caption), institutionFields()) {}

QList<GridColumn> InstitutionEditor::columns() const {
  return {{QStringLiteral("기 관 명 칭"), kName},
          {QStringLiteral("대량입금 기관코드"), QStringLiteral("TOID10")},
          {QStringLiteral("대량출금 기관코드"), QStringLiteral("TOID210")},
          {QStringLiteral("아파트뱅킹 기관코드"), QStringLiteral("APID10")}};
}

bool InstitutionEditor::batchWarning() {
  // mayEdit and mayDelete run before startRow, so value() reads the stored row here. For each kind
  // with a code, the batch table name is put into the SQL with arg (a table name cannot be bound),
  // while the code itself is bound. Each kind that has batches gets one confirmation, and
  // declining any of them stops the command.
  for (const CodeKind& kind : codeKinds()) {
    const QString code = value(kind.field).trimmed();
    if (code.isEmpty()) continue;
    const qint64 count =
        connection_
            .scalar(QStringLiteral("SELECT Count(*) Cnt FROM %1 WHERE GiganID10 = :code").arg(kind.batches),
                    {{QStringLiteral(":code"), code}})
            .toLongLong();
    if (count == 0) continue;
    if (!messages_.confirm(QStringLiteral("%1 기관코드로 작성된 자료가 있습니다.\r이 설정을 변경시 해당자료가 정상적으로 "
                                          "처리되지 않습니다.\r\r계속 진행하시겠습니까 ?")
                               .arg(kind.name),
                           false))
      return false;
  }
  return true;
}

bool InstitutionEditor::mayEdit() { return batchWarning(); }
bool InstitutionEditor::mayDelete() { return batchWarning(); }

void InstitutionEditor::started() {
  // started() runs at the end of startRow for edits as well as inserts, so an edited row also gets
  // both consent document names reset to kConsentDocument.
  setPending(QStringLiteral("TRegisterIN"), QString::fromLatin1(kConsentDocument));
  setPending(QStringLiteral("TRegisterOUT"), QString::fromLatin1(kConsentDocument));
  setFocus(kName);
}

bool InstitutionEditor::checkGroup(const InstitutionGroup& g, const QString& kind) {
  const QStringList all{g.outbound, g.inbound, g.code, g.password, g.receiver, g.account};
  bool filled = false;
  // A group counts as filled if any of its named fields has pending text; empty field names are
  // skipped.
  for (const QString& f : all)
    if (!f.isEmpty() && !pending(f).isEmpty()) filled = true;
  if (!filled) return true;  // the institution does not take part in this kind of business
  struct Check {
    QString field;
    int length;  // exact length; 0: must not be empty
    QString message;
  };
  // The checks run in order and stop at the first failure, focusing that field. Example: an
  // outbound name "AB12" has length 4, not 5, so the first message shows. The account field is not
  // checked here.
  const Check checks[] = {{g.outbound, 5, kind + QStringLiteral(" 송신화일정보를 정확히 입력 하세요.")},
                          {g.inbound, 5, kind + QStringLiteral(" 수신화일정보를 정확히 입력 하세요.")},
                          {g.code, 0, kind + QStringLiteral(" 기관코드 항목이 누락되었습니다.")},
                          {g.password, 0, kind + QStringLiteral(" 비밀번호 항목이 누락되었습니다.")},
                          {g.receiver, 7, kind + QStringLiteral(" 거래ID를 정확히 입력 하세요.")}};
  for (const Check& c : checks) {
    const QString v = pending(c.field);
    // Length 0 means only that the field must not be empty; any other length must match exactly.
    if (c.length == 0 ? v.isEmpty() : v.size() != c.length) {
      messages_.information(c.message);
      setFocus(c.field);
      return false;
    }
  }
  return true;
}

bool InstitutionEditor::checkRow() {
  if (pending(kName).isEmpty()) {
    messages_.information(QStringLiteral("기관명칭 항목이 누락되었습니다."));
    setFocus(kName);
    return false;
  }
  // Each group's label becomes the prefix of its messages.
  for (int i = 0; i < 3; ++i)
    if (!checkGroup(groups()[i], groups()[i].label)) return false;
  for (const char* f : {"HY1", "HY2", "HY3"}) {
    const QString v = pending(QString::fromLatin1(f));
    // The HY fields are optional, but when given must be exactly 5 characters.
    if (!v.isEmpty() && v.size() != 5) {
      messages_.information(QStringLiteral("수신화일정보를 정확히 입력 하세요."));
      setFocus(QString::fromLatin1(f));
      return false;
    }
  }
  // A code another institution already uses only asks: the user may mean it.
  const qint64 own = inserting() ? -1 : currentRowValues().value(QStringLiteral("REC")).toLongLong();
  for (const CodeKind& kind : codeKinds()) {
    const QString code = pending(kind.field);
    if (code.isEmpty()) continue;
    // The column name is put in with arg. TRIM on the stored value keeps surrounding blanks from
    // hiding a match, and LIMIT 1 is enough because only existence matters. An invalid or null
    // result means no other row uses the code.
    const QVariant other = connection_.scalar(
        QStringLiteral("SELECT Rec FROM UserCode WHERE TRIM(%1) = :code AND Rec <> :rec LIMIT 1").arg(kind.field),
        {{QStringLiteral(":code"), code}, {QStringLiteral(":rec"), own}});
    if (!other.isValid() || other.isNull()) continue;
    // Declining focuses the code and stops the save; accepting moves on to the next kind, so a row
    // can end up sharing a code.
    if (!messages_.confirm(kind.name + QStringLiteral(" 기관코드가 중복됩니다.\r\r계속 진행하시겠습니까?"), false)) {
      setFocus(kind.field);
      return false;
    }
  }
  return true;
}

void InstitutionEditor::postFailed(const db::Status& status) {
  // A unique-constraint failure is reported as a duplicate name; any other failure is logged with
  // the status text and shown as a general message.
  setFocus(kName);
  if (isDuplicate(status)) {
    messages_.information(QStringLiteral("기관명칭이 중복됩니다."));
    return;
  }
  log_.log(status.text(), true);
  messages_.information(QStringLiteral("입력한 내용이 불충분합니다."));
}

QString InstitutionEditor::logLine(const QString& action, const QHash<QString, QString>& row) const {
  // The names are written in this order and looked up upper-cased, to match the keys of
  // currentRowValues.
  static const char* const names[] = {"Name",    "TongOut", "TongIn",   "ToID10",  "ToPass",   "ToBCode", "BankNoT1",
                                      "Tong2Out", "Tong2In", "ToID210",  "To2Pass", "To2BCode", "BankNoT2", "ApOut",
                                      "ApIn",    "ApID10",  "ApPass",   "ApBCode", "Hy1",      "Hy2",     "Hy3"};
  QString line = action;
  for (const char* n : names) {
    const QString name = QString::fromLatin1(n);
    line += QStringLiteral(", ") + name + u' ' + row.value(name.toUpper());
  }
  return line;
}

}  // namespace codes
