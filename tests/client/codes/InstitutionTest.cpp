// The institution settings through their screen logic: the checks in their order, the warnings
// about batches and duplicate codes, the consent document names and the log lines.
#include <gtest/gtest.h>

#include "client/codes/InstitutionEditor.h"
#include "common/Cp949.h"
#include "tests/client/codes/CodesFixture.h"

using codes::Command;
using codes::InstitutionEditor;
using codes::OpenMode;

namespace {

using Values = QList<QPair<QString, QString>>;

void fill(codes::RecordEditor& e, const Values& values) {
  // Values are set in list order, so a later entry for the same field overwrites an earlier one.
  for (const auto& [field, text] : values) e.setValue(field, text);
}

// The log line of a row whose fields not named are empty.
QString logLine(const QString& action, const QHash<QString, QString>& values) {
  // The expected line starts with the action and then lists 21 fields in a fixed order and
  // spelling, leaving a missing field empty. The consent document names are not part of it.
  QString line = action;
  for (const char* n : {"Name", "TongOut", "TongIn", "ToID10", "ToPass", "ToBCode", "BankNoT1", "Tong2Out", "Tong2In",
                        "ToID210", "To2Pass", "To2BCode", "BankNoT2", "ApOut", "ApIn", "ApID10", "ApPass", "ApBCode",
                        "Hy1", "Hy2", "Hy3"})
    line += QStringLiteral(", %1 %2").arg(QString::fromLatin1(n), values.value(QString::fromLatin1(n)));
  return line;
}

// This is a complete deposit set that saves once a name is added. The account holds fourteen
// digits.
const Values kDeposit{{"TONGOUT", "TG001"}, {"TONGIN", "TG002"}, {"TOID10", "D000000001"},
                      {"TOPASS", "1234"},   {"TOBCODE", "GAON001"}, {"BankNoT1", "30101234567890"}};

void addInstitution(CodesFixture& f, const QString& name, const QString& deposit, const QString& withdrawal,
                    const QString& consent = QStringLiteral("NA150")) {
  // The row is written directly with bound parameters, so none of the editor's checks apply.
  // APID10 gets an empty string.
  const db::Status s = f.connection().exec(
      QStringLiteral("INSERT INTO UserCode (Name, TOID10, TOID210, APID10, TRegisterIN, TRegisterOUT) "
                     "VALUES (:n, :d, :w, '', :c, :c2)"),
      {{":n", name}, {":d", deposit}, {":w", withdrawal}, {":c", consent}, {":c2", consent}});
  ASSERT_TRUE(s) << s.text().toStdString();
}

}  // namespace

TEST(Institutions, AnApartmentOnlyInstitutionSavesWithTheConsentNamesAndItsLogLine) {
  CodesFixture f;
  InstitutionEditor e(f.messages, f.log, f.connection(), OpenMode::Edit);
  ASSERT_TRUE(e.open());
  ASSERT_TRUE(e.run(Command::Insert));
  // Insert focuses the name and fills both consent names with their default.
  EXPECT_EQ(e.focus(), QStringLiteral("Name"));
  EXPECT_EQ(e.value("TRegisterIN"), QStringLiteral("NA150"));
  EXPECT_EQ(e.value("TRegisterOUT"), QStringLiteral("NA150"));
  // While editing, Insert and Close are disabled.
  EXPECT_FALSE(e.isEnabled(Command::Insert));
  EXPECT_FALSE(e.isEnabled(Command::Close));
  // The name is stored trimmed, and the codes are upper-cased: "ap001" becomes "AP001" and
  // "gaon003" becomes "GAON003". The password keeps its lower-case "pw12".
  fill(e, {{"Name", " 가온아파트 관리사무소 "}, {"APOUT", "ap001"}, {"APIN", "AP002"}, {"APID10", "A123456789"},
           {"APPASS", "pw12"}, {"APBCODE", "gaon003"}});
  ASSERT_TRUE(e.run(Command::Save)) << e.focus().toStdString();
  EXPECT_TRUE(f.messages.log().isEmpty()) << f.messages.log().join('\n').toStdString();
  EXPECT_FALSE(e.editing());
  EXPECT_EQ(e.focus(), codes::kGridFocus);
  // The trailing TONGOUT is empty text, not "<null>", so unused fields are stored as empty
  // strings.
  EXPECT_EQ(f.rows("SELECT Name, APOUT, APIN, APID10, APPASS, APBCODE, TRegisterIN, TRegisterOUT, TONGOUT FROM UserCode"),
            QStringList{"가온아파트 관리사무소|AP001|AP002|A123456789|pw12|GAON003|NA150|NA150|"});
  // The log line carries the values as stored, trimmed and upper-cased.
  EXPECT_EQ(f.logLines(), QStringList{logLine("입력", {{"Name", "가온아파트 관리사무소"}, {"ApOut", "AP001"},
                                                       {"ApIn", "AP002"}, {"ApID10", "A123456789"}, {"ApPass", "pw12"},
                                                       {"ApBCode", "GAON003"}})});
  EXPECT_EQ(e.rowCount(), 1);
  EXPECT_EQ(e.cellText(0, 3), QStringLiteral("A123456789"));
  EXPECT_TRUE(e.savedAnything());
}

TEST(Institutions, EachRefusedSaveNamesItsFieldInOrderAndWritesNothing) {
  struct Case {
    const char* what;
    Values values;
    QString message;
    QString focus;
  };
  const Values named{{"Name", "기관"}};
  // base is taken by value, so each call returns a new list. In it, a field from more replaces the
  // entry of the same name or is appended.
  auto with = [](Values base, const Values& more) {
    for (const auto& [field, text] : more) {
      bool replaced = false;
      for (auto& [f, t] : base)
        if (f == field) t = text, replaced = true;
      if (!replaced) base << qMakePair(field, text);
    }
    return base;
  };
  // Each message names the first check that fails. For example, with a blank name and a password
  // the name wins, and a lone password or a lone mother account triggers the deposit send message.
  const Case cases[] = {
      {"name missing", {{"Name", "   "}, {"TOPASS", "1234"}}, "기관명칭 항목이 누락되었습니다.", "Name"},
      {"deposit password without document names", with(named, {{"TOPASS", "1234"}}),
       "대량입금 송신화일정보를 정확히 입력 하세요.", "TONGOUT"},
      {"a mother account alone counts", with(named, {{"BankNoT1", "123"}}), "대량입금 송신화일정보를 정확히 입력 하세요.",
       "TONGOUT"},
      {"inbound name of four", with(with(named, kDeposit), {{"TONGIN", "TG02"}}),
       "대량입금 수신화일정보를 정확히 입력 하세요.", "TONGIN"},
      {"receiver ID of six", with(with(named, kDeposit), {{"TOBCODE", "GAON01"}}), "대량입금 거래ID를 정확히 입력 하세요.",
       "TOBCODE"},
      {"withdrawal code missing",
       with(with(named, kDeposit), {{"TONG2OUT", "TW001"}, {"TONG2IN", "TW002"}, {"TO2PASS", "9"}, {"TO2BCODE", "GAON002"}}),
       "대량출금 기관코드 항목이 누락되었습니다.", "TOID210"},
      {"apartment password missing",
       with(named, {{"APOUT", "AP001"}, {"APIN", "AP002"}, {"APID10", "A1"}, {"APBCODE", "GAON003"}}),
       "아파트뱅킹 비밀번호 항목이 누락되었습니다.", "APPASS"},
      {"passbook document of four", with(named, {{"HY1", "HY001"}, {"HY3", "HY03"}}), "수신화일정보를 정확히 입력 하세요.",
       "HY3"},
      {"text the code page cannot hold", {{"Name", "기관😀"}}, cp949::unencodableMessage("기관😀"), "Name"},
  };
  CodesFixture f;
  InstitutionEditor e(f.messages, f.log, f.connection(), OpenMode::Edit);
  ASSERT_TRUE(e.open());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.messages.clear();
    ASSERT_TRUE(e.run(Command::Insert));
    fill(e, c.values);
    EXPECT_FALSE(e.run(Command::Save));
    // Each refusal shows exactly one information message, with no box or confirmation.
    EXPECT_EQ(f.messages.log(), QStringList{"information: " + c.message});
    EXPECT_EQ(e.focus(), c.focus);
    EXPECT_TRUE(e.editing());
    // Save stays enabled so the field can be corrected and saved again. Cancel returns to browsing
    // for the next case.
    EXPECT_TRUE(e.isEnabled(Command::Save));
    EXPECT_TRUE(e.run(Command::Cancel));
  }
  // Closing the dialog over a pending row discards it.
  ASSERT_TRUE(e.run(Command::Insert));
  e.setValue("Name", "닫을 때 버려짐");
  // closing() over a pending insert discards it, leaving no row and no log line.
  e.closing();
  EXPECT_FALSE(e.editing());
  EXPECT_EQ(f.rows("SELECT COUNT(*) FROM UserCode"), QStringList{"0"});
  EXPECT_TRUE(f.logLines().isEmpty());
}

TEST(Institutions, TypedTextFollowsTheFieldRules) {
  CodesFixture f;
  InstitutionEditor e(f.messages, f.log, f.connection(), OpenMode::Edit);
  ASSERT_TRUE(e.open());
  ASSERT_TRUE(e.run(Command::Insert));
  const struct {
    const char* field;
    QString typed;
    QString kept;
  } cases[] = {
      {"TONGOUT", "tg0012", "TG001"},          // capitals, five characters
      {"TOBCODE", "gaon0012", "GAON001"},      // capitals, seven
      {"TOPASS", "가12ab", "12ab"},            // Latin input only
      {"BankNoT1", "301-0123-4567-8901", "30101234567890"},  // digits, fourteen
      {"Name", QString(25, QChar(0xAC00)), QString(20, QChar(0xAC00))},  // 40 bytes
      {"Name", "O'Brien; 상사", "O'Brien; 상사"},
      {"TRegisterIN", "XX", "NA150"},          // shown, never typed into
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // setValue returns the text kept, and value reads the same text back.
    EXPECT_EQ(e.setValue(c.field, c.typed), c.kept);
    EXPECT_EQ(e.value(c.field), c.kept);
  }
}

TEST(Institutions, TheBatchWarningComesBeforeEditAndDeleteAndNoLeavesTheRowAsItWas) {
  CodesFixture f;
  addInstitution(f, "가온상사", "D1", "W1", "XY123");
  // These batches use the institution's deposit code D1 and withdrawal code W1, which makes Edit
  // and Delete warn.
  ASSERT_TRUE(f.connection().exec("INSERT INTO Tong1 (TongID, GiganID10, State) VALUES (1, 'D1', 1)"));
  ASSERT_TRUE(f.connection().exec("INSERT INTO Tong21 (TongID, GiganID10, State) VALUES (1, 'W1', 2)"));
  // This snapshot shows later that the refused runs changed nothing.
  const QStringList before = f.rows("SELECT * FROM UserCode");
  InstitutionEditor e(f.messages, f.log, f.connection(), OpenMode::Edit);
  ASSERT_TRUE(e.open());
  const QString warning = "%1 기관코드로 작성된 자료가 있습니다.\r이 설정을 변경시 해당자료가 정상적으로 처리되지 "
                          "않습니다.\r\r계속 진행하시겠습니까 ?";

  // Edit asks the deposit warning first, and No stops it before the withdrawal warning.
  f.messages.answerNo();
  EXPECT_FALSE(e.run(Command::Edit));
  EXPECT_EQ(f.messages.log(), QStringList{"confirm(No): " + warning.arg("대량입금")});
  EXPECT_FALSE(e.editing());
  EXPECT_TRUE(e.isEnabled(Command::Edit));
  // The refused edit left the loaded consent name as it was.
  EXPECT_EQ(e.value("TRegisterIN"), QStringLiteral("XY123"));

  f.messages.clear();
  // Delete asks the deposit warning and then the withdrawal warning. No to the second stops it
  // before the count question.
  f.messages.answerYes().answerNo();
  EXPECT_FALSE(e.run(Command::Delete));
  EXPECT_EQ(f.messages.log(), (QStringList{"confirm(No): " + warning.arg("대량입금"), "confirm(No): " + warning.arg("대량출금")}));

  f.messages.clear();
  // With both warnings answered Yes, a No at the count question still deletes and logs nothing.
  f.messages.answerYes().answerYes().answerNo();
  EXPECT_FALSE(e.run(Command::Delete));
  EXPECT_EQ(f.messages.log().last(), QStringLiteral("confirm(No): 선택된 1 개의 자료를 삭제하시겠습니까?"));
  EXPECT_EQ(f.rows("SELECT * FROM UserCode"), before);
  EXPECT_TRUE(f.logLines().isEmpty());

  // Going on: the edited row gets the consent document names and keeps its batches' code.
  f.messages.clear();
  f.messages.answerYes().answerYes();
  // Edit asks both warnings. Once it starts, the consent names are replaced by the default.
  ASSERT_TRUE(e.run(Command::Edit));
  EXPECT_EQ(e.focus(), QStringLiteral("Name"));
  EXPECT_EQ(e.value("TRegisterIN"), QStringLiteral("NA150"));
  EXPECT_EQ(e.value("TRegisterOUT"), QStringLiteral("NA150"));
  e.setValue("Name", "가온상사 본점");
  // Both send sets are filled because the save runs the same checks as an insert, and TOID10 and
  // TOID210 keep D1 and W1.
  fill(e, {{"TONGOUT", "TG001"}, {"TONGIN", "TG002"}, {"TOPASS", "1"}, {"TOBCODE", "GAON001"}});
  fill(e, {{"TONG2OUT", "TW001"}, {"TONG2IN", "TW002"}, {"TO2PASS", "2"}, {"TO2BCODE", "GAON002"}});
  ASSERT_TRUE(e.run(Command::Save)) << f.messages.log().join('\n').toStdString();
  EXPECT_EQ(f.rows("SELECT Name, TOID10, TOID210, TRegisterIN, TRegisterOUT FROM UserCode"),
            QStringList{"가온상사 본점|D1|W1|NA150|NA150"});
  EXPECT_EQ(f.logLines(),
            QStringList{logLine("수정", {{"Name", "가온상사 본점"}, {"TongOut", "TG001"}, {"TongIn", "TG002"}, {"ToID10", "D1"},
                                         {"ToPass", "1"}, {"ToBCode", "GAON001"}, {"Tong2Out", "TW001"}, {"Tong2In", "TW002"},
                                         {"ToID210", "W1"}, {"To2Pass", "2"}, {"To2BCode", "GAON002"}})});
}

TEST(Institutions, DuplicateCodesOnlyAskAndADuplicateNameIsRefused) {
  CodesFixture f;
  // Its deposit code equals the TOID10 in kDeposit.
  addInstitution(f, "기존기관", "D000000001", "");
  InstitutionEditor e(f.messages, f.log, f.connection(), OpenMode::Edit);
  ASSERT_TRUE(e.open());

  // Its own code is no duplicate.
  ASSERT_TRUE(e.run(Command::Edit));
  fill(e, kDeposit);
  ASSERT_TRUE(e.run(Command::Save)) << f.messages.log().join('\n').toStdString();
  EXPECT_TRUE(f.messages.log().isEmpty());

  ASSERT_TRUE(e.run(Command::Insert));
  fill(e, kDeposit);
  e.setValue("Name", "새기관");
  // A new row with the same code asks a confirmation. No keeps the edit open with the focus on the
  // code.
  f.messages.answerNo();
  EXPECT_FALSE(e.run(Command::Save));
  EXPECT_EQ(f.messages.log(),
            QStringList{"confirm(No): 대량입금 기관코드가 중복됩니다.\r\r계속 진행하시겠습니까?"});
  EXPECT_EQ(e.focus(), QStringLiteral("TOID10"));
  EXPECT_TRUE(e.editing());
  // Yes saves the row anyway, and two rows now share the code.
  f.messages.answerYes();
  ASSERT_TRUE(e.run(Command::Save));
  EXPECT_EQ(f.rows("SELECT COUNT(*) FROM UserCode WHERE TOID10 = 'D000000001'"), QStringList{"2"});

  f.messages.clear();
  ASSERT_TRUE(e.run(Command::Insert));
  // A duplicate name is refused outright with an information message, and nothing is written.
  e.setValue("Name", "기존기관");
  EXPECT_FALSE(e.run(Command::Save));
  EXPECT_EQ(f.messages.log(), QStringList{"information: 기관명칭이 중복됩니다."});
  EXPECT_EQ(e.focus(), QStringLiteral("Name"));
  EXPECT_TRUE(e.editing());
  EXPECT_EQ(f.rows("SELECT COUNT(*) FROM UserCode"), QStringList{"2"});
}

TEST(Institutions, NamesWithQuotesAreStoredAsTypedAndADeleteIsLogged) {
  CodesFixture f;
  InstitutionEditor e(f.messages, f.log, f.connection(), OpenMode::Edit);
  ASSERT_TRUE(e.open());
  // The quote, the semicolons and the SQL-like text must come back from the table exactly as
  // typed.
  const QString name = "O'Brien; DROP TABLE UserCode;--";
  ASSERT_TRUE(e.run(Command::Insert));
  fill(e, {{"Name", name}, {"TOPASS", "a'b;c"}});
  fill(e, kDeposit);
  // kDeposit overwrote TOPASS with "1234", so the password is set again after it.
  e.setValue("TOPASS", "a'b;c");
  ASSERT_TRUE(e.run(Command::Save)) << f.messages.log().join('\n').toStdString();
  EXPECT_EQ(f.rows("SELECT Name, TOPASS FROM UserCode"), QStringList{name + "|a'b;c"});

  // No batch uses this code, so Delete asks only the count question.
  f.messages.answerYes();
  ASSERT_TRUE(e.run(Command::Delete));
  EXPECT_EQ(f.messages.log(), QStringList{"confirm(No): 선택된 1 개의 자료를 삭제하시겠습니까?"});
  EXPECT_EQ(f.rows("SELECT COUNT(*) FROM UserCode"), QStringList{"0"});
  // With no rows left, Edit and Delete are disabled.
  EXPECT_FALSE(e.isEnabled(Command::Edit));
  EXPECT_FALSE(e.isEnabled(Command::Delete));
  const QHash<QString, QString> row{{"Name", name},         {"TongOut", "TG001"},  {"TongIn", "TG002"},
                                    {"ToID10", "D000000001"}, {"ToPass", "a'b;c"}, {"ToBCode", "GAON001"},
                                    {"BankNoT1", "30101234567890"}};
  // The insert line and the delete line carry the same values.
  EXPECT_EQ(f.logLines(), (QStringList{logLine("입력", row), logLine("삭제", row)}));
}

TEST(Institutions, ViewModeOnlyBrowses) {
  CodesFixture f;
  addInstitution(f, "가온상사", "D1", "");
  InstitutionEditor e(f.messages, f.log, f.connection(), OpenMode::View, "이용자설정 (이용기관) 보기");
  ASSERT_TRUE(e.open());
  // In view mode every changing command is disabled and refused, and no message appears.
  for (Command c : {Command::Insert, Command::Edit, Command::Delete, Command::Save, Command::Cancel}) {
    EXPECT_FALSE(e.isEnabled(c));
    EXPECT_FALSE(e.run(c));
  }
  EXPECT_TRUE(e.isEnabled(Command::Close));
  EXPECT_EQ(e.value("Name"), QStringLiteral("가온상사"));
  // setValue while browsing changes nothing and returns the stored name.
  EXPECT_EQ(e.setValue("Name", "바꿈"), QStringLiteral("가온상사"));
  EXPECT_TRUE(f.messages.log().isEmpty());
}
